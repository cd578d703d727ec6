/*
 * These tests check how a DataView splits a parsed CSV table into BY groups. A signed key list
 * goes in through set_by, and each next_group call then moves to the following run of rows with
 * equal keys, or returns false at the end. A key is a variable's position counted from 1, negative
 * for descending order. Group bounds are row indexes counted from 0 with the end excluded, whereas
 * ByOrderError counts observations from 1.
 */
#include "data/data_error.h"
#include "data/data_library.h"
#include "data/data_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace emu {
namespace {

DataSet parse(const std::string& csv) { return parse_data_set("class", csv, "class.csv"); }

// Group boundaries [begin, end) of every BY group, in order.
std::vector<std::pair<std::uint64_t, std::uint64_t>> groups_of(DataView& view) {
  // Needs set_by first and uses the groups up: the view is left at its end.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> groups;
  while (view.next_group()) groups.emplace_back(view.group_begin(), view.group_end());
  return groups;
}

using Groups = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

TEST(ByGroupTest, GroupsAreRunsOfEqualKeys) {
  const auto data = parse("Sex,Age\nF,10\nF,12\nM,10\nM,10\nM,11\n");
  DataView view(data);
  view.set_by(ByList::from_signed(std::vector<std::int32_t>{1}));
  EXPECT_EQ(groups_of(view), (Groups{{0, 2}, {2, 5}}));
  // A new set_by starts again from the first row. With Age as second key the F rows split, while
  // the two rows M,10 stay together as {2, 4}.
  view.set_by(ByList::from_signed(std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(groups_of(view), (Groups{{0, 1}, {1, 2}, {2, 4}, {4, 5}}));
  EXPECT_FALSE(view.next_group());  // stays at the end
}

TEST(ByGroupTest, DescendingKeysAndMissingLowest) {
  const auto data = parse("g,x\na,3\na,.\nb,5\nb,2\nb,\n");
  DataView view(data);
  // Missing ranks below every number, so under a descending key it must come last within its g,
  // whether written as "." or as an empty field.
  view.set_by(ByList::from_signed(std::vector<std::int32_t>{1, -2}));
  EXPECT_EQ(groups_of(view), (Groups{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}));
}

struct OrderCase {
  const char* what;
  const char* csv;
  std::vector<std::int32_t> keys;
  const char* variable;
  // Counted from 1, the first row that breaks the order: 12, 11, 10 read ascending fails at 2, not
  // 3.
  std::uint64_t observation;
};

TEST(ByGroupTest, InputOutOfOrderNamesVariableAndObservation) {
  const OrderCase cases[] = {
      {"ascending text", "Sex\nF\nM\nF\n", {1}, "Sex", 3},
      {"descending number read ascending", "Age\n12\n11\n10\n", {1}, "Age", 2},
      {"ascending number read descending", "Age\n10\n11\n", {-1}, "Age", 2},
      {"second key within the first", "Sex,Age\nF,12\nF,10\nM,1\n", {1, 2}, "Age", 2},
      {"missing after a value", "x\n1\n.\n", {1}, "x", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto data = parse(c.csv);
    DataView view(data);
    // Stands outside the try because a wrong order is found only while stepping through the
    // groups.
    view.set_by(ByList::from_signed(c.keys));
    try {
      while (view.next_group()) {
      }
      ADD_FAILURE() << "no error";
    } catch (const ByOrderError& e) {
      EXPECT_EQ(e.variable(), c.variable);
      EXPECT_EQ(e.observation(), c.observation);
      EXPECT_NE(std::string(e.what()).find(c.variable), std::string::npos);
    }
  }
}

TEST(ByGroupTest, NotsortedTakesRunsInDataOrder) {
  const auto data = parse("Sex\nF\nM\nM\nF\n");
  DataView view(data);
  // With the second argument true, the later F row forms its own group instead of raising an order
  // error.
  view.set_by(ByList::from_signed(std::vector<std::int32_t>{1}, true));
  EXPECT_EQ(groups_of(view), (Groups{{0, 1}, {1, 3}, {3, 4}}));
}

TEST(ByGroupTest, PassReadsTheGroupAndRewindsReturn) {
  const auto data = parse("Sex,Id\nF,1\nF,2\nM,3\nM,4\nM,5\n");
  DataView view(data);
  view.set_by(ByList::from_signed(std::vector<std::int32_t>{1}));
  auto read_ids = [&] {
    std::vector<double> ids;
    // The cursor must advance before fast_row can tell whether there is a row; the loop ends at
    // the group's end.
    for (view.cursor_next(); view.fast_row(); view.cursor_next())
      ids.push_back(data.number(view.fetched_index(), 2));
    return ids;
  };
  ASSERT_TRUE(view.next_group());
  ASSERT_TRUE(view.next_group());
  EXPECT_EQ(read_ids(), (std::vector<double>{3, 4, 5}));
  view.rewind(RewindMode::GroupStart);
  EXPECT_EQ(read_ids(), (std::vector<double>{3, 4, 5}));
  // This rewind also drops the group limits: all five rows are read, and next_group then begins
  // again with the F group.
  view.rewind(RewindMode::FirstObservation);
  EXPECT_EQ(read_ids(), (std::vector<double>{1, 2, 3, 4, 5}));
  ASSERT_TRUE(view.next_group());
  EXPECT_EQ(read_ids(), (std::vector<double>{1, 2}));
}

TEST(ByGroupTest, ByLineAndTitleSubstitution) {
  const std::string sidecar = R"({"variables": {"Height": {"format": "6.1"}}})";
  const auto data =
      parse_data_set("class", "Sex,Height\nF,1.55\nM,1.8\n", "class.csv", &sidecar, "class.json");
  DataView view(data);
  view.set_by(ByList::from_signed(std::vector<std::int32_t>{1, -2}, true));
  EXPECT_EQ(view.by_line(), "");
  ASSERT_TRUE(view.next_group());
  EXPECT_EQ(view.by_line(), "Sex=F, Height=1.6");

  // References match in any case. Those with no number, or a number beyond the two keys, stay as
  // typed.
  std::string title = "Group #byval1 (#BYVAR2) of #BYLINE #BYVAL9 #x #BYVAL";
  EXPECT_TRUE(view.substitute_by_references(title));
  EXPECT_EQ(title, "Group F (Height) of Sex=F, Height=1.6 #BYVAL9 #x #BYVAL");

  std::string plain = "No references";
  EXPECT_FALSE(view.substitute_by_references(plain));

  char buffer[12] = "At #BYLINE";
  // Length goes in as the text's size and comes back as the result's. The expanded line is cut to
  // the 12 bytes of the buffer, leaving no room for a terminator.
  std::size_t length = 10;
  EXPECT_TRUE(view.substitute_by_references(buffer, sizeof buffer, length));
  EXPECT_EQ(std::string(buffer, length), "At Sex=F, He");
}

TEST(ByGroupTest, BadByVariableIsRejected) {
  const auto data = parse("a\n1\n");
  DataView view(data);
  EXPECT_THROW(view.set_by(ByList::from_signed(std::vector<std::int32_t>{2})), std::invalid_argument);
  EXPECT_THROW(view.set_by(ByList::from_signed(std::vector<std::int32_t>{0})), std::invalid_argument);
}

}  // namespace
}  // namespace emu
