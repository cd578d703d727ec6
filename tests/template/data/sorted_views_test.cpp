#include "template/data/sorted_views.h"
#include "host/dataset.h"
#include "template/data/group_reader.h"
#include "tests/template/data/fixture.h"

namespace vutest {
namespace {

// The codes that turn a key round, numbered as the panel procedure's grammar numbers them.
constexpr PanelSortDescending kPanelSort{.descending = 4, .by_statistic = {8, 10, 12}};

class SortedViewsTest : public RunRecordTest {
 protected:
  // Input variables 1..7 named v1..v7.
  void open_seven() {
    open_input("d",
               "v1,v2,v3,v4,v5,v6,v7\n"
               "0,1,5,1,1,0,2\n"
               "0,2,3,2,2,0,1\n"
               "0,1,3,1,3,0,1\n"
               "0,2,5,1,4,0,2\n");
  }
  // Values of variable `variable` in the order the view gives them.
  std::vector<double> column(DataSetHandle* view, int32_t variable) {
    std::vector<double> values;
    GroupReader reader(view);
    while (reader.next() != nullptr) values.push_back(reader.number(variable));
    EXPECT_TRUE(reader.status().ok());
    return values;
  }
  std::string view_name(DataSetHandle* view) {
    const emu::DataSet* data = emu::data_set_of(view);
    return data ? data->name() : "";
  }
  void finish(DataSetHandle* view) { EXPECT_TRUE(host::view_finish(view).ok()); }
};

TEST_F(SortedViewsTest, ViewOnlySortRecordsNothing) {
  open_seven();
  state_.key_vars = int_list({});
  const int32_t keys[] = {3, -5};
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, keys, kSortViewOnly, view).ok());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(column(view, 5), (std::vector<double>{3, 2, 4, 1}));
  EXPECT_EQ(state_.sort_key_count, 0);
  EXPECT_TRUE(state_.sort_keys.empty());
  finish(view);
}

TEST_F(SortedViewsTest, CallerKeysThenClassVariables) {
  open_seven();
  state_.key_vars = int_list({4, 7});
  const int32_t keys[] = {2};
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, keys, kSortPlain, view).ok());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view_name(view), "_VUSORT_");
  EXPECT_EQ(state_.sort_key_count, 3);
  EXPECT_EQ(state_.sort_keys, (std::vector<int32_t>{2, 4, 7}));
  // BY groups on variable 2.
  int groups = 0;
  GroupReader reader(view);
  while (reader.next_group()) {
    ++groups;
    while (reader.next() != nullptr) {
    }
  }
  EXPECT_EQ(groups, 2);
  finish(view);
}

TEST_F(SortedViewsTest, DescendingCallerKeyRecordedAsNegativeNumber) {
  open_seven();
  state_.key_vars = int_list({4, 7});
  const int32_t keys[] = {-2};
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, keys, kSortPlain, view).ok());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(column(view, 5), (std::vector<double>{4, 2, 3, 1}));
  EXPECT_EQ(state_.sort_key_count, 3);
  EXPECT_EQ(state_.sort_keys, (std::vector<int32_t>{-2, 4, 7}));
  finish(view);
}

TEST_F(SortedViewsTest, PanelSortCodeDescendingWithoutCallerKeys) {
  open_seven();
  state_.key_vars = int_list({4, 7});
  state_.panel_sort_codes = int_list({4, 0});
  state_.panel_sort_mode = 1;
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, {}, kSortPlain, view, kPanelSort).ok());
  ASSERT_NE(view, nullptr);
  // v4 descending, then v7: rows 2 (v4=2), then v4=1 by v7: row 3 (1), rows 1 and 4 (2).
  EXPECT_EQ(column(view, 5), (std::vector<double>{2, 3, 1, 4}));
  EXPECT_EQ(state_.sort_key_count, 2);
  EXPECT_EQ(state_.sort_keys, (std::vector<int32_t>{-4, 7}));
  finish(view);
}

TEST_F(SortedViewsTest, IndexColumnsWithDescendingStatisticCode) {
  open_seven();
  state_.key_vars = int_list({9});  // not used: the index columns stand for the classes
  state_.class_index_columns = int_list({3, 7});
  state_.panel_sort_codes = int_list({12});
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_keys(state_, {}, kSortIndexColumns, view, kPanelSort).ok());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view_name(view), "_VUSRT3_");
  EXPECT_EQ(state_.sort_keys, (std::vector<int32_t>{-3, 7}));
  EXPECT_EQ(column(view, 5), (std::vector<double>{1, 4, 2, 3}));
  finish(view);
}

TEST_F(SortedViewsTest, ClassIndexRequestWithoutItsCopyGivesNoView) {
  open_seven();
  state_.key_vars = int_list({4});
  // No renderer manager: the copy cannot be made, so there is nothing to sort by.
  DataSetHandle* view = nullptr;
  EXPECT_TRUE(sort_data_by_keys(state_, {}, kSortClassIndex, view).failed());
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(state_.sort_key_count, 0);
}

TEST_F(SortedViewsTest, TwoVariableSort) {
  open_seven();
  DataSetHandle* view = nullptr;
  ASSERT_TRUE(sort_data_by_two_vars(state_.input_data, 5, 0, true, view).ok());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view_name(view), "_VUSRT4_");
  EXPECT_EQ(column(view, 5), (std::vector<double>{4, 3, 2, 1}));
  finish(view);
  ASSERT_TRUE(sort_data_by_two_vars(state_.input_data, 3, 5, false, view).ok());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(column(view, 5), (std::vector<double>{2, 3, 1, 4}));
  finish(view);
}

// The view that cannot be made is the host's failure, passed up for the driver to report;
// a sort that fails reports itself and leaves no view behind.
TEST_F(SortedViewsTest, ATwoVariableSortPassesAFailedViewUp) {
  open_seven();
  const int64_t base = session_.host().failable_calls();
  session_.host().set_fail_call(base + 1);
  DataSetHandle* view = nullptr;
  const host::Status status = sort_data_by_two_vars(state_.input_data, 5, 0, true, view);
  session_.host().set_fail_call(0);
  EXPECT_TRUE(status.host_failure());
  EXPECT_EQ(view, nullptr);
}

}  // namespace
}  // namespace vutest
