// The panel procedure's data steps around the panels: counting the cells of each BY group,
// carrying a cell statistic into "tempdata" so that panels can be ordered by it, and reading
// a table cell by cell.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "emulator/dataservices/data_services.h"
#include "host/dataset.h"
#include "matrix/class_index_data.h"
#include "matrix/panel_cells.h"
#include "matrix/panel_layout.h"
#include "matrix/read_variables.h"
#include "template/data/collection_values.h"
#include "template/data/group_reader.h"
#include "template/data/sorted_views.h"
#include "tests/matrix/panels/panel_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace matrixtest {
namespace {

// Calls the panel data steps directly on the run record state_, which open_panels fills with an
// input and its panel variables. The counting step appends one entry per BY group to lists in
// state_. The ordering step first needs a view from sort_data_by_keys, from which
// matrix_build_class_index_data makes a second table with a statistic on each row. The reading
// step turns panel variables and sort keys into signed variable numbers for whichever table is
// read. The rows here hold six A and B pairs in seven rows, because c with y occurs twice.
const std::vector<std::vector<std::string>> kSixCells = {{"a", "x", "1"}, {"a", "y", "2"}, {"b", "x", "3"},
                                                         {"b", "y", "4"}, {"c", "x", "5"}, {"c", "y", "6"},
                                                         {"c", "y", "7"}};

// The first panel variable gives the columns and the second the rows: A has levels a, b and c, B
// has x and y. The seven rows give 6 cells because the two c/y rows share one.
TEST_F(PanelDataTest, LatticeLevelsAndCells) {
  open_panels({character("A", 1), character("B", 1), numeric("V")}, kSixCells, {"A", "B"});
  PanelCellCount count{.lattice = true, .all_combinations = true};
  ASSERT_TRUE(matrix_count_panel_cells(state_, count).ok());
  EXPECT_EQ(count.columns, 3);
  EXPECT_EQ(count.rows, 2);
  EXPECT_EQ(entries(state_.cell_table_counts), std::vector<int32_t>{6});
  EXPECT_EQ(entries(state_.panel_col_levels), std::vector<int32_t>{3});
  EXPECT_EQ(entries(state_.panel_row_levels), std::vector<int32_t>{2});
}

// Without the lattice flags a cell exists where a row does: 3 levels by 2 would allow six pairs,
// but the four rows here give 4. The list of row levels is not even created.
TEST_F(PanelDataTest, OnlyCellsWithDataAreCountedAndOutsAreLeftAlone) {
  open_panels({character("A", 1), character("B", 1), numeric("V")},
              {{"a", "x", "1"}, {"a", "y", "2"}, {"b", "x", "3"}, {"c", "y", "4"}}, {"A", "B"});
  // Negative values cannot come from a count, so an unwanted write to either field would show up
  // below.
  PanelCellCount count{.columns = -7, .rows = -8};
  ASSERT_TRUE(matrix_count_panel_cells(state_, count).ok());
  EXPECT_EQ(entries(state_.cell_table_counts), std::vector<int32_t>{4});
  EXPECT_EQ(count.columns, -7);
  EXPECT_EQ(count.rows, -8);
  EXPECT_FALSE(state_.panel_row_levels);
}

TEST_F(PanelDataTest, MissingPanelValuesMakeACellOnlyWithMissing) {
  const std::vector<std::vector<std::string>> rows = {{"1", "1"}, {".", "2"}, {"2", "3"}};
  open_panels({numeric("P"), numeric("V")}, rows, {"P"});
  PanelCellCount without;
  ASSERT_TRUE(matrix_count_panel_cells(state_, without).ok());
  // Both calls use the same state_, so the list grows instead of being replaced: the first call
  // appends 2 for the values 1 and 2, the second appends 3 because the missing value now has its
  // own cell.
  state_.panel_missing = 1;
  PanelCellCount with;
  ASSERT_TRUE(matrix_count_panel_cells(state_, with).ok());
  EXPECT_EQ(entries(state_.cell_table_counts), (std::vector<int32_t>{2, 3}));
}

// Group 1 has the pairs a/x, a/y and b/x: 3 cells over 2 by 2 levels, so the empty b/y pair is not
// counted even with all_combinations set. Group 2 has 4 cells over 3 by 2 levels. The fields of
// count end as 3 and 2, enough for the larger group.
TEST_F(PanelDataTest, EachByGroupAppendsItsOwnEntries) {
  const std::vector<std::vector<std::string>> rows = {{"1", "a", "x"}, {"1", "a", "y"}, {"1", "b", "x"},
                                                      {"2", "a", "x"}, {"2", "b", "y"}, {"2", "c", "y"},
                                                      {"2", "c", "x"}};
  open_panels({numeric("G"), character("A", 1), character("B", 1)}, rows, {"A", "B"}, {"G"});
  PanelCellCount count{.lattice = true, .all_combinations = true};
  ASSERT_TRUE(matrix_count_panel_cells(state_, count).ok());
  EXPECT_EQ(entries(state_.cell_table_counts), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(entries(state_.panel_col_levels), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(entries(state_.panel_row_levels), (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(count.columns, 3);
  EXPECT_EQ(count.rows, 2);
}

// Region b has three rows, a two, c one; the responses of b are all missing.
const std::vector<std::vector<std::string>> kRegions = {{"b", "."}, {"a", "1"}, {"c", "10"},
                                                        {"b", "."}, {"a", "3"}, {"b", "."}};

// The statistic is the number of rows in a cell, whatever the response holds: b gets 3 although
// each of its Y values is missing.
TEST_F(PanelDataTest, FrequencyOfTheCellOnEveryRow) {
  open_panels({character("REGION", 1), numeric("Y")}, kRegions, {"REGION"});
  make_renderer_objects();
  state_.panel_sort_mode = kPanelOrderFrequency;
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, {}, kSortClassIndex, view).ok());
  ASSERT_NE(view, nullptr);
  // Taken between the two steps, because the build puts its new column in front of the entry that
  // the sort left in this list.
  const std::vector<int32_t> before = entries(state_.class_index_columns);
  ASSERT_EQ(before.size(), 1u);
  DataSetHandle* table = nullptr;
  ASSERT_TRUE(matrix_build_class_index_data(state_.render_manager.get(), view, state_, table).ok());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table, view);
  const std::map<std::string, double> expected{{"a", 2}, {"b", 3}, {"c", 1}};
  const auto rows = column_by(table, "REGION", "__ClsFmtIdx2__");
  // The size is checked apart from the values, since the loop below would not notice a row that
  // got lost.
  ASSERT_EQ(rows.size(), kRegions.size());
  for (const auto& [region, count] : rows) EXPECT_EQ(count, expected.at(region)) << region;
  // The new column leads the class-index columns.
  int32_t added = 0;
  ASSERT_TRUE(host::find_variable(table, "__ClsFmtIdx2__", &added).ok());
  EXPECT_EQ(entries(state_.class_index_columns), (std::vector<int32_t>{added, before[0]}));
  EXPECT_TRUE(host::view_finish(table).ok());
  EXPECT_TRUE(host::view_finish(view).ok());
}

// The mean of a is (1 + 3) / 2 = 2 and that of c is 10. As c has one row, 10 also tells its mean
// from a frequency.
TEST_F(PanelDataTest, MeanOfTheCellAndACellWithoutValues) {
  open_panels({character("REGION", 1), numeric("Y")}, kRegions, {"REGION"});
  make_renderer_objects();
  state_.panel_sort_mode = kPanelOrderMean;
  state_.matrix_y_var = static_cast<uint32_t>(var("Y"));
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, {}, kSortClassIndex, view).ok());
  ASSERT_NE(view, nullptr);
  DataSetHandle* table = nullptr;
  ASSERT_TRUE(matrix_build_class_index_data(state_.render_manager.get(), view, state_, table).ok());
  ASSERT_NE(table, nullptr);
  // b has no value: its rows carry a missing statistic, and c keeps its own mean.
  for (const auto& [region, mean] : column_by(table, "REGION", "__ClsFmtIdx2__")) {
    // The b branch asks for a missing value instead of comparing with a number.
    const bool expected = region == "a" ? mean == 2 : region == "b" ? is_missing_value(mean) : mean == 10;
    EXPECT_TRUE(expected) << region << " " << mean;
  }
  EXPECT_TRUE(host::view_finish(table).ok());
  EXPECT_TRUE(host::view_finish(view).ok());
}

// Mean order is requested but matrix_y_var is not set, so the column falls back to row counts: b
// gets 3, not a missing mean.
TEST_F(PanelDataTest, AscendingMeanWithoutResponseCounts) {
  open_panels({character("REGION", 1), numeric("Y")}, kRegions, {"REGION"});
  make_renderer_objects();
  state_.panel_sort_mode = kPanelOrderMean;
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, {}, kSortClassIndex, view).ok());
  ASSERT_NE(view, nullptr);
  DataSetHandle* table = nullptr;
  ASSERT_TRUE(matrix_build_class_index_data(state_.render_manager.get(), view, state_, table).ok());
  ASSERT_NE(table, nullptr);
  const std::map<std::string, double> expected{{"a", 2}, {"b", 3}, {"c", 1}};
  for (const auto& [region, count] : column_by(table, "REGION", "__ClsFmtIdx2__"))
    EXPECT_EQ(count, expected.at(region)) << region;
  EXPECT_TRUE(host::view_finish(table).ok());
  EXPECT_TRUE(host::view_finish(view).ok());
}

// Numbers come from the table being read, signs from the sort keys. In the other table A is
// variable 3 and B variable 2, so the descending key on B gives -2. The second call replaces the
// contents of the list.
TEST_F(PanelDataTest, ReadListByNameWithDescendingKeys) {
  open_panels({character("A", 1), character("B", 1), numeric("V")}, kSixCells, {"A", "B"});
  state_.sort_keys = {var("A"), -var("B")};
  state_.sort_key_count = 2;
  // A table whose variables stand in another order.
  DataSetHandle* other = open_rows({numeric("V"), character("B", 1), character("A", 1)}, {{"1", "x", "a"}});
  ASSERT_NE(other, nullptr);
  std::vector<int32_t> read;
  ASSERT_TRUE(matrix_read_variable_list(other, state_, read).ok());
  EXPECT_EQ(read, (std::vector<int32_t>{3, -2}));
  ASSERT_TRUE(matrix_read_variable_list(input_, state_, read).ok());
  EXPECT_EQ(read, (std::vector<int32_t>{var("A"), -var("B")}));
  emu::close_data_set(host(), other);
}

// B is absent from the other table, so both steps must fail instead of reading by A alone.
TEST_F(PanelDataTest, ATableWithoutAPanelVariableCannotBeReadByCell) {
  open_panels({character("A", 1), character("B", 1), numeric("V")}, kSixCells, {"A", "B"});
  DataSetHandle* other = open_rows({numeric("V"), character("A", 1)}, {{"1", "a"}});
  ASSERT_NE(other, nullptr);
  std::vector<int32_t> read;
  EXPECT_TRUE(matrix_read_variable_list(other, state_, read).failed());
  EXPECT_TRUE(matrix_select_read_variables(other, state_).failed());
  emu::close_data_set(host(), other);
}

TEST_F(PanelDataTest, SortKeysAreNeverReadPastTheirCount) {
  open_panels({character("A", 1), character("B", 1), numeric("V")}, kSixCells, {"A", "B"});
  // The count says one key although the list has two; the second variable then has no key.
  state_.sort_keys = {var("A"), -var("B")};
  // Were the second key still read, B would come back negative; without a key a variable is read
  // ascending.
  state_.sort_key_count = 1;
  std::vector<int32_t> read;
  ASSERT_TRUE(matrix_read_variable_list(input_, state_, read).ok());
  EXPECT_EQ(read, (std::vector<int32_t>{var("A"), var("B")}));
  // A count beyond the list, and a first variable that is not among the keys.
  state_.sort_keys = {-var("V")};
  // Here the length of the list is the limit, not the count, and the key on V affects neither
  // panel variable.
  state_.sort_key_count = 9;
  ASSERT_TRUE(matrix_read_variable_list(input_, state_, read).ok());
  EXPECT_EQ(read, (std::vector<int32_t>{var("A"), var("B")}));
}

// The selection turns the panel variables into the grouping of the view, so the walk below stops
// once per cell: seven rows, six groups, the two c/y rows together.
TEST_F(PanelDataTest, SelectedReadVariablesMakeEachCellAGroup) {
  open_panels({character("A", 1), character("B", 1), numeric("V")}, kSixCells, {"A", "B"});
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, {}, kSortPlain, view).ok());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(matrix_select_read_variables(view, state_).ok());
  int groups = 0;
  while (host::view_next_group(view)) ++groups;
  EXPECT_EQ(groups, 6);
  EXPECT_EQ(message_count(id(msg::matrix::by_groups_not_set_up)), 0);
  EXPECT_TRUE(host::view_finish(view).ok());
}

}  // namespace
}  // namespace matrixtest
