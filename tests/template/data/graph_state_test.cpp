/*
 * Checks the run record's release, the map of dynamic values, the numbering of statement flags and
 * the widening of axis extents. The first two work on host objects and so use the fixture with its
 * emulated host; the flag and extent tests need only plain values.
 */
#include "template/graph_state.h"
#include "tests/template/data/fixture.h"

namespace vutest {
namespace {

class GraphStateTest : public RunRecordTest {};

TEST_F(GraphStateTest, ReleaseFreesEveryCollectionAndStream) {
  ASSERT_TRUE(host::Map::create(state_.legend_names).ok());
  ASSERT_TRUE(
      state_.legend_names.add(host::Value::atom(host::make_atom("a")), host::Value::text("<Empty>")).ok());
  ASSERT_TRUE(host::List::create(state_.class_values_num).ok());
  ASSERT_TRUE(host::MemoryStream::create(state_.axis_opts_x).ok());
  ASSERT_TRUE(host::Map::create(state_.group_values).ok());
  // The list is created in place in the vector and then also entered in the map, so the release
  // has to cope with two holders of one list.
  state_.group_value_lists.emplace_back();
  ASSERT_TRUE(host::List::create(state_.group_value_lists.back()).ok());
  ASSERT_TRUE(state_.group_values
                  .add(host::Value::atom(host::make_atom("g")),
                       host::Value::object(state_.group_value_lists.back().get()))
                  .ok());
  state_.sort_keys = {-2, 4};
  state_.sort_key_count = 2;
  state_.refused_symbols = {std::string(300, 'D')};  // longer than any fixed field
  ASSERT_TRUE(graph_state_release(state_).ok());
  EXPECT_FALSE(state_.legend_names);
  EXPECT_EQ(state_.sort_key_count, 0);
  EXPECT_TRUE(state_.refused_symbols.empty());
  // Releases the record a second time, which must succeed on one already emptied.
  end_clean();
}

TEST_F(GraphStateTest, DynamicValueMapHoldsNamesAndTexts) {
  DynamicValueMap map;
  EXPECT_FALSE(map);
  ASSERT_TRUE(map.create().ok());
  ASSERT_TRUE(map.add(host::make_atom("TITLE1_1"), host::make_atom("Sales for #byval1")).ok());
  ASSERT_TRUE(map.add(host::make_atom("TITLE2_1"), host::make_atom("Sales for #byval1")).ok());
  int32_t count = 0;
  ASSERT_TRUE(map.values.count(count).ok());
  EXPECT_EQ(count, 2);  // the same text under two names
  host::Value text;
  bool found = false;
  ASSERT_TRUE(map.values.get(host::Value::atom(host::make_atom("TITLE2_1")), text, found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(host::atom_text(text.as_atom()), "Sales for #byval1");
  ASSERT_TRUE(map.values.reset().ok());
}

TEST(GraphStateFlags, FlagNumberSelectsByteAndMask) {
  GraphState state;
  state.set_flag(55);
  state.set_flag(7);
  // Flags count from the high bit of each byte: 55 is byte 55 / 8 = 6 with mask 0x80 >> 7 = 0x01,
  // and 56 opens byte 7 with 0x80.
  EXPECT_EQ(state.stmt_flags[6], 0x01);
  EXPECT_EQ(state.stmt_flags[0], 0x01);
  EXPECT_TRUE(state.flag(55));
  EXPECT_FALSE(state.flag(54));
  state.set_flag(56);
  EXPECT_EQ(state.stmt_flags[7], 0x80);
  state.set_flag(55, false);
  EXPECT_EQ(state.stmt_flags[6], 0x00);
}

TEST(AxisExtentsTest, ResetAndWiden) {
  AxisExtents e;
  e.reset();
  EXPECT_TRUE(e.empty(kRoleX));
  // Role bits can be combined, so the 3 reaches x and y2. The later -1 moves only the x minimum,
  // and y stays empty.
  e.widen(kRoleX | kRoleY2, 3);
  e.widen(kRoleX, -1);
  EXPECT_EQ(e.x_min, -1);
  EXPECT_EQ(e.x_max, 3);
  EXPECT_EQ(e.y2_min, 3);
  EXPECT_TRUE(e.empty(kRoleY));
  EXPECT_TRUE(is_missing_value(module_missing_value()));
}

}  // namespace
}  // namespace vutest
