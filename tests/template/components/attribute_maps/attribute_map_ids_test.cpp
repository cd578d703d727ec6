// The identifier sets of the attribute-map data sets.
#include "template/components/attribute_maps.h"
#include "tests/template/components/attribute_maps/maps_fixture.h"

namespace vutest {
namespace {

// Collects the identifiers of small CSV data sets into a host map and checks which keys end up in
// it. The tests read them back through keys(), which walks the map in insertion order. SetUp
// creates the map, and a test that collects twice clears it in between, so that the second result
// stands alone.
class IdSetTest : public AttributeMapTest {
 protected:
  // Keys of the set, in the order they were added.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    host::Iterator it;
    int32_t count = 0;
    EXPECT_TRUE(ids_.count(count).ok());
    // An empty map has no first entry to move to, so the iterator is not touched.
    if (count == 0) return out;
    EXPECT_TRUE(ids_.iterate(it).ok());
    EXPECT_TRUE(it.first().ok());
    for (int32_t i = 0; i < count; ++i) {
      // first() already stands on the first key, so four keys take three calls of next().
      if (i > 0) {
        EXPECT_TRUE(it.next().ok());
      }
      host::Value key;
      EXPECT_TRUE(it.key(key).ok());
      out.emplace_back(host::atom_text(key.as_atom()));
    }
    return out;
  }
  void SetUp() override { ASSERT_TRUE(host::Map::create(ids_).ok()); }
  void TearDown() override {
    (void)ids_.reset();
    // The base teardown comes last, after the map has been released.
    AttributeMapTest::TearDown();
  }
  host::Map ids_;
};

TEST_F(IdSetTest, EachIdentifierOnceWithLeadingBlanksKeptAndBlanksSkipped) {
  // Six rows give four keys: the second A and the blank row add nothing, and D loses its trailing
  // blanks.
  DataSetHandle* map = open_data("m", "value,id\n1,A\n2,A\n3,B\n4,\n5,\"  C\"\n6,D  \n");
  EXPECT_EQ(attrmap_collect_ids(nullptr, map, state_, ids_).code(), 0);
  EXPECT_EQ(keys(), (std::vector<std::string>{"A", "B", "  C", "D"}));
  // The pass ended: the writers read the data set again from its first row.
  EXPECT_TRUE(ids_.clear().ok());
  EXPECT_EQ(attrmap_collect_ids(nullptr, map, state_, ids_).code(), 0);
  EXPECT_EQ(keys().size(), 4u);
}

TEST_F(IdSetTest, OnlyAColumnNamedIdIsTheIdentifier) {
  EXPECT_EQ(attrmap_collect_ids(nullptr, open_data("m", "iD,x\nA,1\n"), state_, ids_).code(), 0);
  EXPECT_EQ(keys(), std::vector<std::string>{"A"});
  EXPECT_TRUE(ids_.clear().ok());
  // No ID column (which the data-set check reports): an empty set.
  EXPECT_TRUE(attrmap_collect_ids(nullptr, open_data("n", "IDX,VALUE\nA,1\n"), state_, ids_).ok());
  // IDX merely begins with ID, so its value A must not be collected.
  EXPECT_TRUE(keys().empty());
  EXPECT_TRUE(messages().empty());
}

TEST_F(IdSetTest, NumericIdentifiersMatchNoStatementText) {
  EXPECT_EQ(attrmap_collect_ids(nullptr, open_data("m", "ID\n1\n2\n"), state_, ids_).code(), 0);
  const std::vector<std::string> found = keys();
  // Both numbers are still collected, but not under the plain text "1".
  EXPECT_EQ(found.size(), 2u);
  for (const std::string& key : found) EXPECT_NE(key, "1");
}

TEST_F(IdSetTest, EveryFailingHostCallLeavesNothingBehind) {
  walk_sections(
      [&] {
        (void)ids_.reset();
        // SetUp has already made a map, hence the reset before a new one is created.
        ASSERT_TRUE(host::Map::create(ids_).ok());
      },
      [&] { (void)attrmap_collect_ids(nullptr, open_data("m", "ID\nA\nB\n"), state_, ids_); },
      [&](const std::string&) { (void)ids_.reset(); });
}

}  // namespace
}  // namespace vutest
