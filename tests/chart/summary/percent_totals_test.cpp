// Percent totals and the decimals of the percent format.
#include "template/data/percent_totals.h"
#include "tests/chart/summary/summary_fixture.h"

namespace summarytest {
namespace {

// The cases sit on each bound and just below it: 0.1 still gives one decimal, 0.0999 already two.
// Four decimals is the most, even for a share of 0.
TEST(PercentDecimals, ByLargestShare) {
  const std::pair<double, int32_t> cases[] = {{0.5, 1},   {0.999, 1}, {0.1, 1},    {0.0999, 2}, {0.01, 2},
                                              {0.005, 3}, {0.001, 3}, {0.0005, 4}, {0, 4}};
  for (auto [share, decimals] : cases) EXPECT_EQ(percent_decimals_for_share(share), decimals) << share;
}

class PercentTotalsTest : public SummaryTest {
 protected:
  // Runs the percent pass alone, without a summary step, and copies the list it fills into a
  // vector. The status goes out through the reference, and the member exponent is overwritten by
  // each call.
  std::vector<double> totals(int32_t statistic, const std::string& response, int32_t level, int32_t& status) {
    host::List list;
    EXPECT_TRUE(host::List::create(list).ok());
    // An empty response name is passed as variable 0, which makes the totals counts of rows.
    status = data_compute_percent_totals(manager_.get(), state_, statistic,
                                         response.empty() ? 0 : var(response), level, list, exponent)
                 .code();
    std::vector<double> out;
    int32_t count = 0;
    EXPECT_TRUE(list.count(count).ok());
    // List positions run from 1 to count, not from 0.
    for (int32_t i = 1; i <= count; ++i) {
      host::Value value;
      bool found = false;
      EXPECT_TRUE(list.get(i, value, found, kArgDouble).ok());
      out.push_back(value.as_double());
    }
    return out;
  }
  // A total is its list value times 2 to this power; 0 means the values stand as they are, and -1
  // that no call has been made yet.
  int32_t exponent = -1;  // of the last call's totals
  // n categories with one row each.
  void one_row_categories(int n) {
    std::vector<std::vector<std::string>> rows;
    // The values are distinct, so every share is 1/n and the decimals follow from n alone.
    for (int i = 0; i < n; ++i) rows.push_back({std::to_string(i)});
    open({numeric("X")}, rows);
    state_.category_var = static_cast<uint32_t>(var("X"));
  }
};

TEST_F(PercentTotalsTest, GraphTotalAndOneDecimal) {
  // A, B and C have 3, 5 and 2 rows. The total is 10 and the largest share 0.5, hence one decimal.
  open({character("C", 1)}, {{"A"}, {"A"}, {"A"}, {"B"}, {"B"}, {"B"}, {"B"}, {"B"}, {"C"}, {"C"}});
  state_.category_var = static_cast<uint32_t>(var("C"));
  int32_t status = -1;
  EXPECT_EQ(totals(1, "", 1, status), (std::vector<double>{10}));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(state_.pct_decimals, 1);
}

TEST_F(PercentTotalsTest, SmallestShareGivesThreeDecimals) {
  one_row_categories(200);  // every share 0.005
  int32_t status = -1;
  EXPECT_EQ(totals(1, "", 1, status), (std::vector<double>{200}));
  EXPECT_EQ(state_.pct_decimals, 3);
}

TEST_F(PercentTotalsTest, SmallerShareGivesFourDecimals) {
  one_row_categories(2500);  // every share 0.0004
  int32_t status = -1;
  EXPECT_EQ(totals(1, "", 1, status), (std::vector<double>{2500}));
  EXPECT_EQ(state_.pct_decimals, 4);
}

TEST_F(PercentTotalsTest, GivenDecimalsStay) {
  one_row_categories(200);
  // The largest share of 0.005 would give three decimals; the given flag must keep the 2.
  state_.pct_decimals = 2;
  state_.pct_decimals_given = 1;
  int32_t status = -1;
  EXPECT_EQ(totals(1, "", 1, status), (std::vector<double>{200}));
  EXPECT_EQ(state_.pct_decimals, 2);
}

TEST_F(PercentTotalsTest, ResponseSumsTotalTheirAbsoluteValues) {
  // The signed sum would be 0 and no share could be taken of it; |10| + |-10| gives 20.
  open({character("C", 1), numeric("Y")}, {{"A", "10"}, {"B", "-10"}});
  state_.category_var = static_cast<uint32_t>(var("C"));
  int32_t status = -1;
  EXPECT_EQ(totals(8, "Y", 1, status), (std::vector<double>{20}));
}

// A total beyond the double range comes in units of a power of two, with every other total
// of the list; ordinary totals come as they are.
TEST_F(PercentTotalsTest, TotalsBeyondTheRangeComeInAPowerOfTwo) {
  open({character("C", 1), numeric("Y")}, {{"A", "1e308"}, {"B", "-1e308"}, {"C", "1"}});
  state_.category_var = static_cast<uint32_t>(var("C"));
  int32_t status = -1;
  const std::vector<double> scaled = totals(8, "Y", 1, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(scaled.size(), 1u);
  ASSERT_GT(exponent, 0);
  // Scaling by the full exponent would overflow to infinity, so the check scales back to half the
  // total, which fits.
  EXPECT_DOUBLE_EQ(std::ldexp(scaled[0], exponent - 1), 1e308);  // (2e308 + 1) / 2
  EXPECT_EQ(state_.pct_decimals, 1);                             // the largest share is 1/2
  // The second case shows that the exponent is set back to 0 and does not linger from the scaled
  // totals.
  next_case();
  one_row_categories(3);
  EXPECT_EQ(totals(1, "", 1, status), (std::vector<double>{3}));
  EXPECT_EQ(exponent, 0);
}

TEST_F(PercentTotalsTest, ByTotalsIncludeAGroupWithoutRows) {
  // Group 2 has just a missing category. It keeps its place with a total of 0, so that the third
  // total still belongs to the third group.
  open({numeric("B"), character("C", 1)},
       {{"1", "A"}, {"1", "B"}, {"2", ""}, {"3", "A"}, {"3", "A"}, {"3", "B"}}, {"B"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  int32_t status = -1;
  EXPECT_EQ(totals(1, "", 2, status), (std::vector<double>{2, 0, 3}));
}

// At level 4 a unit is a category within a BY group: A in group 1 has 2 rows, B in group 1 has 1
// and B in group 2 has 1. The two B units are adjacent in the data, and merging them would give 2,
// 2.
TEST_F(PercentTotalsTest, GroupUnitsStartAgainInEachByGroup) {
  open({numeric("B"), character("C", 1), character("G", 2)},
       {{"1", "A", "g1"}, {"1", "A", "g2"}, {"1", "B", "g1"}, {"2", "B", "g1"}}, {"B"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  state_.group_var = static_cast<uint32_t>(var("G"));
  int32_t status = -1;
  EXPECT_EQ(totals(1, "", 4, status), (std::vector<double>{2, 1, 1}));
}

}  // namespace
}  // namespace summarytest
