// The summary step over values near the ends of the double range, on data sets built by
// the test.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/chart/summary/summary_fixture.h"

namespace summarytest {
namespace {

using SummaryRangeTest = SummaryTest;

// Values near the ends of the double range, as the summary step publishes them: a mean that
// fits is drawn although the sum of its values does not; a statistic beyond the range is
// missing with a note naming the category; percentages of totals beyond the range, limits from
// a mean and a spread, and stacked heights are taken without an overflow on the way (a limit
// that is itself beyond the range is missing with a note of its own).
TEST_F(SummaryRangeTest, StatisticsNearTheEndsOfTheDoubleRange) {
  const double largest = std::numeric_limits<double>::max();
  struct Case {
    const char* label;
    std::vector<std::vector<std::string>> rows;  // C, G, Y
    int32_t stat;
    int32_t limit_stat;  // 0: no limits; 3: LIMITSTAT=STDDEV with multiplier 2
    bool stacked;
    std::string column;
    std::vector<double> expected;  // per category; NaN: missing
    double y_max;
    std::vector<std::string> notes;
  };
  const std::vector<std::vector<std::string>> three_large = {
      {"A", "x", "1e308"}, {"A", "x", "1e308"}, {"A", "x", "1e308"}, {"B", "x", "1"}};
  const Case cases[] = {
      // clang-format off
      {"a mean that fits", three_large, kStatMean, 0, false, "_Mean1_Y_", {1e308, 1}, 1e308, {}},
      {"a sum beyond the range", three_large, kStatSum, 0, false, "_Sum1_Y_", {NAN, 1}, 1, {"NOTE: Summary engine: the sum of Y for C=A is beyond the range of numbers; it is missing."}},
      {"shares of a total beyond the range", {{"A", "x", "1e308"}, {"B", "x", "1e308"}}, kStatPercent, 0, false, "_Percent1_Y_", {0.5, 0.5}, 0.5, {}},
      // A: mean 0, deviation sqrt(2) 1e308, so mean + 2 deviations is beyond the range;
      // B: mean 2, deviation sqrt(2).
      {"a limit beyond the range",
       {{"A", "x", "1e308"}, {"A", "x", "-1e308"}, {"B", "x", "1"}, {"B", "x", "3"}},
       kStatMean,
       3,
       false,
       "_ERRORUPPER1_",
       {NAN, 2 + 2 * std::sqrt(2.0)},
       2 + 2 * std::sqrt(2.0),
       {"NOTE: The upper limit of Y for C=A is beyond the range of numbers; it is missing.",
        "NOTE: The lower limit of Y for C=A is beyond the range of numbers; it is missing."}},
      // The stack of A reaches as far as numbers do.
      {"a stack beyond the range", {{"A", "x", "1e308"}, {"A", "y", "1e308"}, {"B", "x", "1"}}, kStatSum, 0, true, "_Sum1_Y_", {1e308, 1e308, 1}, largest, {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    open({character("C", 1), character("G", 1), numeric("Y")}, c.rows);
    state_.category_var = static_cast<uint32_t>(var("C"));
    if (c.stacked) {
      state_.group_var = static_cast<uint32_t>(var("G"));
      state_.group_display = 1;
    }
    if (c.limit_stat != 0) {
      plot("Y", c.stat, kSummaryBar, 1, c.limit_stat, 2);
    } else {
      plot("Y", c.stat);
    }
    const size_t before = host().messages().size();
    ASSERT_TRUE(run().ok());
    std::vector<std::string> notes;
    for (size_t m = before; m < host().messages().size(); ++m) notes.push_back(host().messages()[m].text);
    EXPECT_EQ(notes, c.notes);
    std::vector<PublishedTable> t = tables();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].rows.size(), c.expected.size());
    for (size_t r = 0; r < c.expected.size(); ++r) {
      if (std::isnan(c.expected[r])) {
        EXPECT_TRUE(t[0].is_null(r, c.column)) << r;
      } else {
        EXPECT_NEAR(t[0].number(r, c.column), c.expected[r], 1e-12 * std::fabs(c.expected[r])) << r;
      }
    }
    EXPECT_NEAR(extents_.y_max, c.y_max, 1e-12 * c.y_max);
    next_case();
  }
}

}  // namespace
}  // namespace summarytest
