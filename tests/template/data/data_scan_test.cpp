/*
 * Scans small CSV inputs with data_scan_extents_and_values and checks what the scan leaves in
 * state_ and extents_. A test opens an input, sets response roles or category and group variables
 * on the run record, then scans with a mode that asks for extents, for distinct values or for
 * both. Extents are read straight from their fields, while collected values come back through the
 * fixture's numbers and texts. The input must be opened before the scan, because open_input is
 * what stores it in state_.input_data.
 */
#include <cmath>

#include "host/dataset.h"
#include "template/data/data_scan.h"
#include "tests/template/data/fixture.h"

namespace vutest {
namespace {

class DataScanTest : public RunRecordTest {};

TEST_F(DataScanTest, ExtentsPerRoleSkipMissingValues) {
  open_input("d", "x,y,w\n1,10,5\n4,.,6\n-2,30,.\n3,-5,7\n");
  add_response("x", kRoleX);
  // Two role bits on one variable make each y value count for both axes: 10, 30 and -5 give -5 to
  // 30 on y and on y2.
  add_response("y", kRoleY | kRoleY2);
  add_response("w", kRoleX2);
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanExtents).ok());
  EXPECT_EQ(extents_.x_min, -2);
  EXPECT_EQ(extents_.x_max, 4);
  EXPECT_EQ(extents_.y_min, -5);
  EXPECT_EQ(extents_.y_max, 30);
  EXPECT_EQ(extents_.y2_min, -5);
  EXPECT_EQ(extents_.y2_max, 30);
  EXPECT_EQ(extents_.x2_min, 5);
  EXPECT_EQ(extents_.x2_max, 7);
  EXPECT_EQ(extents_.obs_count, 4);  // rows with missing values count too
  EXPECT_EQ(extents_.by_group_count, 1);
}

TEST_F(DataScanTest, RoleWithoutValuesKeepsItsResetValue) {
  open_input("d", "y\n.\n.\n");
  add_response("y", kRoleY);
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanBoth).ok());
  EXPECT_TRUE(extents_.empty(kRoleY));
  // The minimum starts at the largest value and the maximum at its negative, so a first real value
  // would replace both. With two missing rows neither moves.
  EXPECT_EQ(extents_.y_min, AxisExtents::kLargest);
  EXPECT_EQ(extents_.y_max, -AxisExtents::kLargest);
}

TEST_F(DataScanTest, CountsByGroupsAndRows) {
  DataSetHandle* input = open_input("d", "g,y\n1,1\n1,2\n1,3\n2,4\n2,5\n2,6\n");
  std::string error;
  // The rows are already grouped by g, three with 1 and three with 2. That gives two BY groups,
  // while obs_count runs on across them to 6.
  ASSERT_TRUE(emu::set_by_list(input, {{"g", false}}, false, &error)) << error;
  add_response("y", kRoleY);
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanExtents).ok());
  EXPECT_EQ(extents_.by_group_count, 2);
  EXPECT_EQ(extents_.obs_count, 6);
  EXPECT_EQ(extents_.y_max, 6);
}

TEST_F(DataScanTest, StackedExtentsAreWidenedNotReset) {
  open_input("d", "y\n2\n3\n");
  add_response("y", kRoleY);
  extents_.reset();
  // Both bounds lie outside the data's 2 to 3, so a scan that reset the extents would end with 2
  // and 3 instead of -1 and 50.
  extents_.widen(kRoleY, 50);
  extents_.widen(kRoleY, -1);
  state_.has_stacked_bars = 1;
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanExtents).ok());
  EXPECT_EQ(extents_.y_min, -1);
  EXPECT_EQ(extents_.y_max, 50);
}

TEST_F(DataScanTest, NumericCategoryValuesInFirstSeenOrder) {
  open_input("d", "c\n3\n1\n3\n.\n2\n1\n.\n");
  // The category is given by column number, where the first column is 1, and by name.
  state_.category_var = 1;
  state_.class_var_name = host::make_atom("c");
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanGroupValues).ok());
  ASSERT_TRUE(state_.class_values_num);
  // The variable's type decides which list is filled; a numeric category leaves the text list
  // uncreated.
  EXPECT_FALSE(state_.class_values_text);
  std::vector<double> values = numbers(state_.class_values_num);
  ASSERT_EQ(values.size(), 4u);  // one missing value, collected like any other
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(values[1], 1);
  EXPECT_TRUE(is_missing_value(values[2]));
  EXPECT_EQ(values[3], 2);
}

TEST_F(DataScanTest, FormattedNumericCategoryKeepsFirstNumberPerText) {
  // Format F1. shows 1.2 and 1.4 both as "1".
  open_input("d", "c\n1.2\n2.2\n1.4\n2.4\n", R"({"variables": {"c": {"format": "F1."}}})");
  state_.category_var = 1;
  state_.class_var_name = host::make_atom("c");
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanGroupValues).ok());
  // Duplicates are judged by the formatted text but the raw number is stored: 1.4 shows as "1"
  // like 1.2, and 2.4 as "2" like 2.2, so the later two are dropped.
  EXPECT_EQ(numbers(state_.class_values_num), (std::vector<double>{1.2, 2.2}));
  EXPECT_EQ(state_.class_format_width, 1);
  EXPECT_NE(state_.class_format.word, nullptr);
}

TEST_F(DataScanTest, CharacterCategoryValuesDeduplicated) {
  // The longest value, "long", gives c a length of four, which is why the two empty fields come
  // back as one value of four blanks.
  open_input("d", "c,n\nb,1\na,2\nb,3\n,4\nlong,5\n,6\n");
  state_.category_var = 1;
  state_.class_var_name = host::make_atom("c");
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanGroupValues).ok());
  // Trailing blanks are cut; the blank value is kept once at the variable's full length.
  EXPECT_EQ(texts(state_.class_values_text), (std::vector<std::string>{"b", "a", "    ", "long"}));
}

TEST_F(DataScanTest, ManyDistinctValuesEachKeptOnce) {
  // More values than the seen-sets hold at first, each twice, in a scrambled order.
  std::string csv = "n,t\n";
  std::vector<double> expected_numbers;
  std::vector<std::string> expected_texts;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 600; ++i) {
      // 7919 and 600 share no factor, so i from 0 to 599 yields each number below 600 once: 0,
      // 119, 238 and so on. The largest product, 599 * 7919, still fits an int.
      const int v = (i * 7919) % 600;
      csv += std::to_string(v) + ",k" + std::to_string(v) + "\n";
      // The second pass repeats the first in the same order, so it adds rows but no new expected
      // values.
      if (pass == 0) {
        expected_numbers.push_back(v);
        expected_texts.push_back("k" + std::to_string(v));
      }
    }
  }
  open_input("d", csv);
  state_.category_var = 1;
  state_.class_var_name = host::make_atom("n");
  // With t as a group variable, one scan has to collect a numeric category and a text group side
  // by side.
  state_.group_map_vars = text_list({"t"});
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanGroupValues).ok());
  EXPECT_EQ(numbers(state_.class_values_num), expected_numbers);
  EXPECT_EQ(extents_.obs_count, 1200);
  host::Value list;
  bool found = false;
  ASSERT_TRUE(state_.group_values.get(host::Value::atom(host::make_atom("t")), list, found).ok());
  ASSERT_TRUE(found);
  host::List values;
  // The list is only borrowed from the map, so it is detached after reading and the local handle
  // does not release it.
  ASSERT_TRUE(values.adopt(list.as_object(), host::ReleaseStyle::plain).ok());
  std::vector<std::string> got = texts(values);
  (void)values.detach();
  ASSERT_EQ(got.size(), expected_texts.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // Group texts are padded to the variable's length, here that of "k599", so "k5" arrives with
    // two trailing blanks that must go before comparing.
    std::string trimmed = got[i];
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    EXPECT_EQ(trimmed, expected_texts[i]);
  }
}

TEST_F(DataScanTest, LongCharacterCategoryValuesKeptWhole) {
  // The two values differ only in their 300th character, so comparing or storing a shortened text
  // would merge them. The third row repeats a and must add nothing.
  const std::string a(300, 'a'), b = std::string(299, 'a') + "b";
  open_input("d", "c\n" + a + "\n" + b + "\n" + a + "\n");
  state_.category_var = 1;
  state_.class_var_name = host::make_atom("c");
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanGroupValues).ok());
  EXPECT_EQ(texts(state_.class_values_text), (std::vector<std::string>{a, b}));
}

TEST_F(DataScanTest, FormattedCharacterCategoryKeepsRawValueOfFirstText) {
  open_input("d", "c\nab\nac\nb\nax\n", R"({"variables": {"c": {"format": "$1."}}})");
  state_.category_var = 1;
  state_.class_var_name = host::make_atom("c");
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanGroupValues).ok());
  // $1. shows ab, ac and ax all as "a", so only the raw "ab" stays. The value b is kept at the
  // variable's length of two.
  EXPECT_EQ(texts(state_.class_values_text), (std::vector<std::string>{"ab", "b "}));
}

TEST_F(DataScanTest, GroupValuesFormattedInFirstSeenOrder) {
  open_input("d", "g,h,k\n2,x,1.5\n.,yy,.\n2,x,1.5\n10,x,2\n.,yy,.\n",
             R"({"variables": {"k": {"format": "F5.1"}}})");
  state_.group_map_vars = text_list({"g", "h", "k"});
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanGroupValues).ok());
  ASSERT_TRUE(state_.group_values);
  auto values_of = [&](const char* name) {
    host::Value list;
    bool found = false;
    EXPECT_TRUE(state_.group_values.get(host::Value::atom(host::make_atom(name)), list, found).ok());
    EXPECT_TRUE(found) << name;
    host::List view;
    EXPECT_TRUE(view.adopt(list.as_object(), host::ReleaseStyle::plain).ok());
    std::vector<std::string> out = texts(view);
    (void)view.detach();
    return out;
  };
  // BEST6. for a number without a format, $ with the variable's length for text; a missing
  // number is a single blank.
  EXPECT_EQ(values_of("g"), (std::vector<std::string>{"     2", " ", "    10"}));
  // Duplicates are dropped per variable, not per row: the fourth row brings a new g and k but
  // repeats x, so h ends with two values and the others with three.
  EXPECT_EQ(values_of("h"), (std::vector<std::string>{"x ", "yy"}));
  EXPECT_EQ(values_of("k"), (std::vector<std::string>{"  1.5", " ", "  2.0"}));
  // The variable's own format shows a missing value as a lone ".": no missing text.
  EXPECT_EQ(state_.missing_text, nullptr);
}

TEST_F(DataScanTest, ModeOneLeavesExtentsAlone) {
  open_input("d", "y\n5\n");
  add_response("y", kRoleY);
  // 7 is neither a reset value nor the data's 5, so a reset or a widening would both show. Rows
  // are still counted in this mode.
  extents_.y_min = 7;
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanGroupValues).ok());
  EXPECT_EQ(extents_.y_min, 7);
  EXPECT_EQ(extents_.obs_count, 1);
}

}  // namespace
}  // namespace vutest
