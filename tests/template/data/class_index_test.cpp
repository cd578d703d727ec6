/*
 * Checks how class variables are turned into position numbers: each distinct formatted value gets
 * the number of its first appearance in the data. The tests open a small inline table, name the
 * class variables in key_vars and read back the result. Two of them look at the added index
 * columns directly, the last at a sort that uses such a column as its key.
 */
#include "emulator/render/render.h"
#include "host/dataset.h"
#include "template/data/group_reader.h"
#include "template/data/sorted_views.h"
#include "tests/support/render_data.h"
#include "tests/template/data/fixture.h"

namespace vutest {
namespace {

class ClassIndexTest : public RunRecordTest {
 protected:
  // The manager has to exist first, because the render data is created with a pointer to it.
  ClassIndexTest() {
    emu::install_render_services(session_.host());
    host::Args none;
    EXPECT_TRUE(host::create_object("rvx", "manager", none, state_.render_manager).ok());
    EXPECT_TRUE(make_render_data(state_.render_data, "rdata", state_.render_manager.get()).ok());
  }

  // Values of the named variable of an opened table, in its order.
  std::vector<double> column(DataSetHandle* table, const char* name) {
    // Stays 0 when the table has no such variable; the function then returns an empty list instead
    // of reading.
    int32_t number = 0;
    EXPECT_TRUE(host::find_variable(table, name, &number).ok());
    EXPECT_NE(number, 0) << name;
    std::vector<double> values;
    if (number == 0) return values;
    GroupReader reader(table);
    while (reader.next() != nullptr) values.push_back(reader.number(number));
    return values;
  }
};

// Low, High, Low, Mid become 1, 2, 1, 3. The numbers 2, 1, 2, 5 give the same positions, since
// appearance counts and not size.
TEST_F(ClassIndexTest, PositionsOfFormattedValuesInDataOrder) {
  // Class 1: a character variable; class 2: a number without format or width.
  open_input("d", "level,n,y\nLow,2,1\nHigh,1,2\nLow,2,3\nMid,5,4\n");
  state_.key_vars = int_list({1, 2});
  DataSetHandle* table = nullptr;
  ASSERT_TRUE(sort_add_class_format_index(state_, 2, table).ok());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(column(table, "__ClsFmtIdx1__"), (std::vector<double>{1, 2, 1, 3}));
  EXPECT_EQ(column(table, "__ClsFmtIdx2__"), (std::vector<double>{1, 2, 1, 3}));
  EXPECT_EQ(column(table, "y"), (std::vector<double>{1, 2, 3, 4}));
  int32_t index_columns = 0;
  ASSERT_TRUE(state_.class_index_columns.count(index_columns).ok());
  EXPECT_EQ(index_columns, 2);
  EXPECT_TRUE(host::view_finish(table).ok());
}

// Format F1. shows 1.2 and 1.4 both as 1 and 2.6 as 3, hence positions 1, 2, 1.
TEST_F(ClassIndexTest, FormattedValuesShareAPosition) {
  open_input("d", "v\n1.2\n2.6\n1.4\n", R"({"variables": {"v": {"format": "F1."}}})");
  state_.key_vars = int_list({1});
  DataSetHandle* table = nullptr;
  ASSERT_TRUE(sort_add_class_format_index(state_, 1, table).ok());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(column(table, "__ClsFmtIdx1__"), (std::vector<double>{1, 2, 1}));
  EXPECT_TRUE(host::view_finish(table).ok());
}

// Low comes before High because it appears first; an alphabetical sort would give y as 2, 1, 3, 4.
TEST_F(ClassIndexTest, SortThroughTheCopyGroupsFormattedValuesInDataOrder) {
  open_input("d", "level,y\nLow,1\nHigh,2\nLow,3\nMid,4\n");
  state_.key_vars = int_list({1});
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, {}, kSortClassIndex, view).ok());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(column(view, "y"), (std::vector<double>{1, 3, 2, 4}));
  int32_t index_column = 0;
  ASSERT_TRUE(host::find_variable(view, "__ClsFmtIdx1__", &index_column).ok());
  // The sort key is the added index column, not the class variable from key_vars.
  EXPECT_EQ(state_.sort_keys, (std::vector<int32_t>{index_column}));
  EXPECT_EQ(state_.sort_key_count, 1);
  EXPECT_TRUE(host::view_finish(view).ok());
}

}  // namespace
}  // namespace vutest
