/*
 * Tests how the columns of a render data object are pointed at the variables of a data set, and
 * small queries on formats, sort order and variables. The binding tests open a data set, create
 * the object, add its columns in order and only then bind. Each row fetched is then loaded through
 * the binding, and the values are read back from the cells the columns point to. The other tests
 * set up a data set or the run state and check the answer written to an output argument.
 */
#include <cstring>

#include "host/dataset.h"
#include "host/object_keys.h"
#include "template/data/data_scan.h"
#include "template/data/render_binding.h"
#include "tests/template/data/fixture.h"

namespace vutest {
namespace {

// The lookup ignores case but wants the bare name: "date" gives 1, while "DATE9", with its width
// attached, gives 0 like "BEST" and the empty name.
TEST(DateFormatIntervalTest, NamesAnyCase) {
  struct Case {
    const char* name;
    int32_t interval;
  } cases[] = {{"date", 1},  {"YyMmDd", 1}, {"YYMMDD", 1}, {"MONYY", 2},   {"YYQ", 3},    {"YEAR", 4},
               {"DATE9", 0}, {"BEST", 0},   {"", 0},       {"NLTIMAP", 1}, {"DTYEAR", 4}, {"EURDFMY", 2}};
  vutest::HostSession session;
  for (const Case& c : cases)
    EXPECT_EQ(data_date_format_interval(c.name, static_cast<int32_t>(std::strlen(c.name))), c.interval)
        << c.name;
  vutest::expect_clean(session.end_step());
}

class BindingTest : public RunRecordTest {
 protected:
  // The "data" class must be defined before make_render_data creates an object of it.
  BindingTest() { define_test_render_data(emu::object_system()); }

  void make_render_data() {
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    host::Args none;
    ASSERT_TRUE(host::create_object("rvx", "data", none, state_.render_data).ok());
  }
  // A column of doubles.
  void add_column(const char* name) {
    host::Args args;
    args.atom(host::key::name, host::make_atom(name))
        .int32(host::key::column_type, kColumnNumeric)
        .int32(host::key::length, sizeof(double));
    ASSERT_TRUE(state_.render_data.invoke(host::method::add_column, args).ok());
  }
  // The value cell of column k (from 1) after the binding pointed it.
  const void* column_value(int32_t k) {
    // The result may be null, as for an index column under a table binding, so column_number must
    // be called only on a bound column.
    host::Args args;
    args.int32(host::key::column, k).out_kind(host::key::value_pointer, kArgRawPointer);
    EXPECT_TRUE(state_.render_data.invoke(host::method::describe_column, args).ok());
    return args.result_of(host::key::value_pointer).as_pointer();
  }
  double column_number(int32_t k) {
    double v = 0;
    std::memcpy(&v, column_value(k), sizeof v);
    return v;
  }
  // Fetches the next row and loads it through the binding.
  bool load_next(host::RowFetch& rows, ObsBinding* binding) {
    // Null means either the end of the rows or a failed read; the status tells them apart.
    if (rows.next() == nullptr) {
      EXPECT_TRUE(rows.status().ok());
      return false;
    }
    EXPECT_TRUE(host::load_row_unless_copied(binding).ok());
    return true;
  }
};

// Column order follows registered_vars, not the data set: {3, 1} makes column 1 read c and column
// 2 read a. The first row 1,2,3 therefore gives 3 and 1, and the second 6 and 4.
TEST_F(BindingTest, InputColumnsFollowRegisteredVariables) {
  DataSetHandle* input = open_input("d", "a,b,c\n1,2,3\n4,5,6\n");
  make_render_data();
  add_column("c");
  add_column("a");
  add_column("__ClsFmtIdx1__");
  state_.registered_vars = int_list({3, 1});
  state_.class_index_columns = int_list({2});
  ObsBinding* binding = nullptr;
  ASSERT_TRUE(data_bind_table_columns(input, state_.render_data.get(), state_, 0, binding).ok());
  ASSERT_NE(binding, nullptr);
  host::RowFetch rows(input);
  ASSERT_TRUE(load_next(rows, binding));
  EXPECT_EQ(column_number(1), 3);
  EXPECT_EQ(column_number(2), 1);
  EXPECT_EQ(column_number(3), 2);  // the index column reads the variable listed for it
  ASSERT_TRUE(load_next(rows, binding));
  EXPECT_EQ(column_number(1), 6);
  EXPECT_EQ(column_number(2), 4);
}

TEST_F(BindingTest, DataScanReadsThroughTheInputBinding) {
  DataSetHandle* input = open_input("d", "a,b,c\n1,10,x\n2,20,x\n1,30,x\n");
  make_render_data();
  add_column("b");
  add_column("a");
  state_.registered_vars = int_list({2, 1});
  ASSERT_TRUE(data_bind_table_columns(input, state_.render_data.get(), state_, 0, state_.input_binding).ok());
  ASSERT_NE(state_.input_binding, nullptr);
  // The extents come from b, 10 to 30, and the class values from a, where 1, 2, 1 leaves the
  // distinct 1 and 2.
  add_response("b", kRoleY);
  state_.category_var = 1;
  state_.class_var_name = host::make_atom("a");
  ASSERT_TRUE(data_scan_extents_and_values(nullptr, state_, extents_, kScanBoth).ok());
  EXPECT_EQ(extents_.y_min, 10);
  EXPECT_EQ(extents_.y_max, 30);
  EXPECT_EQ(numbers(state_.class_values_num), (std::vector<double>{1, 2}));
  // The binding still serves the driver after the scan.
  host::RowFetch rows(input);
  // A new fetch starts again at the first row, 1,10,x, so b gives 10 and a gives 1.
  ASSERT_TRUE(load_next(rows, state_.input_binding));
  EXPECT_EQ(column_number(1), 10);
  EXPECT_EQ(column_number(2), 1);
}

TEST_F(BindingTest, TableLeavesIndexColumnsUnbound) {
  open_input("in", "x\n0\n");
  DataSetHandle* table = open_data("t", "a,__ClsFmtIdx1__,__ClsFmt\n7,8,9\n");
  make_render_data();
  add_column("a");
  add_column("__ClsFmtIdx1__");
  add_column("__ClsFmt");  // too short to be an index column
  ObsBinding* binding = nullptr;
  ASSERT_TRUE(data_bind_table_columns(table, state_.render_data.get(), state_, 1, binding).ok());
  ASSERT_NE(binding, nullptr);
  // Checked before any row is loaded: the null pointer comes from the binding itself. Columns 1
  // and 3 do get their values, 7 and 9.
  EXPECT_EQ(column_value(2), nullptr);
  host::RowFetch rows(table);
  ASSERT_TRUE(load_next(rows, binding));
  EXPECT_EQ(column_number(1), 7);
  EXPECT_EQ(column_number(3), 9);
}

class DataTests : public RunRecordTest {};

// Only the leading sort key counts, whatever its direction: "-b", "a" is sorted by variable 2, but
// "a", "b" is not.
TEST_F(DataTests, SortedByVariableIgnoresTheSign) {
  struct Case {
    const char* sidecar;
    int32_t variable;
    bool expected;
  } cases[] = {
      {"", 1, false},
      {R"({"attributes": {"sorted_by": ["b"]}})", 2, true},
      {R"({"attributes": {"sorted_by": ["-b", "a"]}})", 2, true},
      {R"({"attributes": {"sorted_by": ["a", "b"]}})", 2, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    open_input("d" + std::to_string(++n), "a,b\n1,2\n", c.sidecar);
    // Starts as the opposite of the expected answer, so a call that writes nothing fails the test.
    bool sorted = !c.expected;
    EXPECT_TRUE(data_is_sorted_by_variable(state_, c.variable, sorted).ok()) << c.sidecar;
    EXPECT_EQ(sorted, c.expected) << c.sidecar;
  }
}

TEST_F(DataTests, AFailedReadOfTheSortOrderIsPassedUp) {
  open_input("d", "a,b\n1,2\n", R"({"attributes": {"sorted_by": ["b"]}})");
  session_.host().set_fail_call(1);
  // Starts true, so the false expected below shows that the failed call cleared it.
  bool sorted = true;
  EXPECT_TRUE(data_is_sorted_by_variable(state_, 2, sorted).failed());
  session_.host().set_fail_call(0);
  EXPECT_FALSE(sorted);
}

// One formatted key is enough: only c has a format, so {1, 2} gives false and {1, 3} true. An
// empty key list gives false, overwriting the initial true.
TEST_F(DataTests, KeyVariablesWithFormat) {
  open_input("d", "a,b,c\n1,2,3\n", R"({"variables": {"c": {"format": "5.1"}}})");
  bool formatted = true;
  state_.key_vars = int_list({});
  ASSERT_TRUE(data_key_variables_have_format(state_, formatted).ok());
  EXPECT_FALSE(formatted);
  state_.key_vars = int_list({1, 2});
  ASSERT_TRUE(data_key_variables_have_format(state_, formatted).ok());
  EXPECT_FALSE(formatted);
  state_.key_vars = int_list({1, 3});
  ASSERT_TRUE(data_key_variables_have_format(state_, formatted).ok());
  EXPECT_TRUE(formatted);
}

TEST_F(DataTests, VariablesExistInSecondDataSet) {
  DataSetHandle* first = open_data("f", "a,b\n1,2\n");
  DataSetHandle* second = open_data("s", "B,c\n1,2\n");
  bool all_exist = false;
  // The sign is ignored: -2 means b of the first data set, found in the second as "B" despite the
  // other case and position. With {1, 2}, a is missing, and one missing variable makes the answer
  // false.
  set_statement_variables(session_.host(), {-2});
  ASSERT_TRUE(data_check_variables_exist(first, second, all_exist).ok());
  EXPECT_TRUE(all_exist);
  set_statement_variables(session_.host(), {1, 2});
  ASSERT_TRUE(data_check_variables_exist(first, second, all_exist).ok());
  EXPECT_FALSE(all_exist);
}

}  // namespace
}  // namespace vutest
