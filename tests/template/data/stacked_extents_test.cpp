#include "template/data/stacked_extents.h"
#include "tests/template/data/fixture.h"

namespace vutest {
namespace {

class StackedExtentsTest : public RunRecordTest {
 protected:
  void stack(const std::string& csv, const std::vector<int32_t>& pairs, const std::string& sidecar = {}) {
    open_input("d", csv, sidecar);
    state_.stacked_bars = int_list(pairs);
    state_.has_stacked_bars = 1;
  }
};

struct StackCase {
  const char* label;
  const char* csv;
  double min;
  double max;
};

// Variables: c category, r response; no BY variables.
const StackCase kStackCases[] = {
    {"positive and negative sums of one stack", "c,r\nA,3\nA,-2\nA,5\nA,-1\n", -3, 8},
    {"a positive stack widens the minimum to its height", "c,r\nB,2\nB,4\n", 6, 6},
    {"two categories close two stacks", "c,r\nA,3\nA,-2\nA,5\nA,-1\nB,2\nB,4\n", -3, 8},
    {"the negative first value after a large positive stack starts from 0", "c,r\nA,10\nB,-4\nB,1\n", -4, 10},
    {"a missing response is skipped", "c,r\nA,2\nA,.\nA,3\n", 5, 5},
    {"category order comes from the sort, not the data", "c,r\nA,1\nB,7\nA,2\n", 3, 7},
};

TEST_F(StackedExtentsTest, StackSumsWidenTheResponseAxis) {
  for (const StackCase& c : kStackCases) {
    SCOPED_TRACE(c.label);
    RunRecordTest::TearDown();
    session_.begin_step("case");
    ended_ = false;
    set_statement_variables(session_.host(), {});
    stack(c.csv, {1, 2});
    add_response("r", kRoleY);
    EXPECT_EQ(data_compute_stacked_extents(state_, extents_, kStackByVariables).code(), 0);
    EXPECT_EQ(extents_.y_min, c.min);
    EXPECT_EQ(extents_.y_max, c.max);
    EXPECT_TRUE(extents_.empty(kRoleX));
  }
}

TEST_F(StackedExtentsTest, ByVariablesOnlyOrderTheRows) {
  // g is a BY variable: the category A spans both groups and its stack goes on.
  set_statement_variables(session_.host(), {1});
  stack("g,c,r\n1,A,4\n2,A,5\n1,B,1\n", {2, 3});
  add_response("r", kRoleY);
  EXPECT_EQ(data_compute_stacked_extents(state_, extents_, kStackByVariables).code(), 0);
  // Sorted by g then c: (1,A,4) (1,B,1) (2,A,5): three stacks.
  EXPECT_EQ(extents_.y_min, 1);
  EXPECT_EQ(extents_.y_max, 5);
}

TEST_F(StackedExtentsTest, ChangeOfLastSortKeyClosesTheStack) {
  // The input view is sorted by g; in mode 2 a change of g ends the stack of category A.
  stack("g,c,r\n1,A,5\n2,A,4\n2,A,3\n", {2, 3}, R"({"attributes": {"sorted_by": ["g"]}})");
  add_response("r", kRoleY2 | kRoleX2);
  EXPECT_EQ(data_compute_stacked_extents(state_, extents_, kStackSortKeys).code(), 0);
  EXPECT_EQ(extents_.y2_max, 7);  // not 12: the first stack holds 5 alone
  EXPECT_EQ(extents_.y2_min, 5);
  EXPECT_TRUE(extents_.empty(kRoleX2));  // Y2 comes before X2
}

TEST_F(StackedExtentsTest, TwoChartsOnOneAxisBothWiden) {
  set_statement_variables(session_.host(), {});
  stack("c,r,s\nA,1,-9\nA,2,.\nB,1,20\n", {1, 2, 1, 3});
  add_response("r", kRoleX);
  add_response("s", kRoleX);
  EXPECT_EQ(data_compute_stacked_extents(state_, extents_, kStackByVariables).code(), 0);
  EXPECT_EQ(extents_.x_min, -9);
  EXPECT_EQ(extents_.x_max, 20);
}

TEST_F(StackedExtentsTest, ResponseWithoutRoleIsSkipped) {
  set_statement_variables(session_.host(), {});
  stack("c,r\nA,1\n", {1, 2});
  ASSERT_TRUE(host::Map::create(state_.response_roles).ok());
  EXPECT_EQ(data_compute_stacked_extents(state_, extents_, kStackByVariables).code(), 0);
  for (uint8_t role : {kRoleX, kRoleY, kRoleX2, kRoleY2}) EXPECT_TRUE(extents_.empty(role));
}

TEST_F(StackedExtentsTest, SortKeyModeWithoutSortKeysGivesOne) {
  stack("c,r\nA,1\n", {1, 2});
  add_response("r", kRoleY);
  EXPECT_EQ(data_compute_stacked_extents(state_, extents_, kStackSortKeys).code(), 1);
  EXPECT_TRUE(extents_.empty(kRoleY));
}

}  // namespace
}  // namespace vutest
