// The summary step on data sets built by the test; expected statistics are worked out
// from the rows in the test (limits with Student's t from Boost.Math). Values near the ends
// of the double range are in summary_range_test.cpp.
#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

#include "template/data/percent_totals.h"
#include "tests/chart/summary/summary_fixture.h"
#include "tests/support/message_id.h"
#include "tests/support/render_data.h"

using vutest::id;

namespace summarytest {
namespace {

using rendertest::RenderFixture;

// Statistics of one category: mean, sample standard deviation, standard error of the mean and
// number of values.
struct Sample {
  double mean, sd, se;
  int n;
};
// The deviation divides by n - 1, so at least two values are needed. For 2, 4, 6: mean 4, sum of
// squares 8, deviation 2, standard error 2 / sqrt(3) = 1.155. For 1, 3: mean 2, deviation sqrt(2),
// standard error 1.
Sample sample_of(std::vector<double> values) {
  const double n = static_cast<double>(values.size());
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
  double ss = 0;
  for (double v : values) ss += (v - mean) * (v - mean);
  const double sd = std::sqrt(ss / (n - 1));
  return {mean, sd, sd / std::sqrt(n), static_cast<int>(values.size())};
}
// p is the cumulative probability, so two-sided 95% limits ask for 0.975 and a one-sided limit for
// 0.95.
double t_quantile(int df, double p) { return boost::math::quantile(boost::math::students_t(df), p); }

// Height values of categories A and B in open_heights(). They are repeated by hand, so a change to
// one place needs the same change in the other.
const std::vector<double> kHeightsA = {2, 4, 6};
const std::vector<double> kHeightsB = {1, 3};

class SummaryStepTest : public SummaryTest {
 protected:
  // Two categories of unequal size, three rows and two, so that a mix-up of their counts or
  // degrees of freedom shows in the results.
  void open_heights() {
    open({character("C", 1), numeric("Height"), numeric("Weight")},
         {{"A", "2", "10"}, {"A", "4", "20"}, {"A", "6", "30"}, {"B", "1", "5"}, {"B", "3", "7"}});
    state_.category_var = static_cast<uint32_t>(var("C"));
  }
};

TEST_F(SummaryStepTest, MeanColumnIsNamedAfterTheStatisticPlotAndResponse) {
  open_heights();
  plot("Height", kStatMean);
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].names, (std::vector<std::string>{"C", "_Mean1_Height_"}));
  // Without a statistic label flag the label is the response name alone.
  EXPECT_EQ(t[0].labels[1], "Height");
  ASSERT_EQ(t[0].rows.size(), 2u);
  EXPECT_EQ(t[0].text(0, "C"), "A");
  EXPECT_DOUBLE_EQ(t[0].number(0, "_Mean1_Height_"), 4);
  EXPECT_DOUBLE_EQ(t[0].number(1, "_Mean1_Height_"), 2);
  // The range spans the plotted means 2 and 4, not the raw heights, which run from 1 to 6.
  EXPECT_EQ(extents_.y_min, 2);
  EXPECT_EQ(extents_.y_max, 4);
  EXPECT_TRUE(extents_.empty(kRoleX));
  EXPECT_EQ(results().size(), 1u);
  EXPECT_FALSE(results()[0].empty());
}

TEST_F(SummaryStepTest, ResponseNameIsCutTo27LessTheWord) {
  // The name has 32 characters. Sum leaves 27 - 3 = 24 of them, Frequency 27 - 9 = 18, so with the
  // three underscores and a one-digit plot number each column name comes to 31 characters.
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  open({character("C", 1), numeric(name)}, {{"A", "1"}, {"A", "3"}});
  state_.category_var = static_cast<uint32_t>(var("C"));
  // The number in a column name is the position of the plot, so it runs from 1 to 5 across the
  // different statistics.
  for (int32_t stat : {kStatSum, kStatMean, kStatPercent, kStatMedian, kStatFrequency}) plot(name, stat);
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].names, (std::vector<std::string>{
                            "C", "_Sum1_" + name.substr(0, 24) + "_", "_Mean2_" + name.substr(0, 23) + "_",
                            "_Percent3_" + name.substr(0, 20) + "_", "_Median4_" + name.substr(0, 21) + "_",
                            "_Frequency5_" + name.substr(0, 18) + "_"}));
  EXPECT_DOUBLE_EQ(t[0].rows[0][1].get<double>(), 4);  // sum
  EXPECT_DOUBLE_EQ(t[0].rows[0][2].get<double>(), 2);  // mean
  EXPECT_DOUBLE_EQ(t[0].rows[0][3].get<double>(), 1);  // the whole sum is one category's
  EXPECT_DOUBLE_EQ(t[0].rows[0][4].get<double>(), 2);  // median
  EXPECT_DOUBLE_EQ(t[0].rows[0][5].get<double>(), 2);  // count
  EXPECT_EQ(t[0].formats[3], "percentn");
}

TEST_F(SummaryStepTest, PlotsWithoutResponseShareOneFrequencyColumn) {
  open({character("C", 1)}, {{"A"}, {"B"}, {"A"}, {"B"}, {"C"}, {"B"}, {"A"}, {"B"}, {"C"}, {"B"}});
  state_.category_var = static_cast<uint32_t>(var("C"));
  // Three plots but two statistic columns: both frequency plots read _FREQUENCY_, and the percent
  // plot adds _PERCENT_ in front of it. Neither name carries a plot number.
  plot("", kStatFrequency);
  plot("", kStatFrequency, kSummaryLine);
  plot("", kStatPercent, kSummaryDot);
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].names, (std::vector<std::string>{"C", "_PERCENT_", "_FREQUENCY_"}));
  EXPECT_EQ(t[0].labels[1], "Percent");
  EXPECT_EQ(t[0].labels[2], "Frequency");
  EXPECT_EQ(t[0].formats[1], "percentn");
  const double counts[] = {3, 5, 2};
  const double shares[] = {0.3, 0.5, 0.2};
  ASSERT_EQ(t[0].rows.size(), 3u);
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_DOUBLE_EQ(t[0].number(r, "_FREQUENCY_"), counts[r]);
    EXPECT_DOUBLE_EQ(t[0].number(r, "_PERCENT_"), shares[r]);
  }
  EXPECT_EQ(state_.pct_decimals, 1);
  // The count-percent plot widens the axis with its shares, the counts with theirs.
  EXPECT_DOUBLE_EQ(extents_.y_min, 0.2);
  // All three plots lie on the same axis, so its range runs from the smallest share, 2 of 10, to
  // the largest count, 5.
  EXPECT_DOUBLE_EQ(extents_.y_max, 5);
}

// sides is 1 for both limits, 2 for the upper and 3 for the lower. limit_stat is 1 for confidence
// limits, 2 for multiples of the standard error and 3 for multiples of the standard deviation; the
// multiplier counts for 2 and 3 alone.
struct LimitCase {
  const char* label;
  int32_t sides;
  int32_t limit_stat;
  double multiplier;
  std::vector<std::string> columns;
};

// Upper and lower limit of one category under the case's rule.
std::pair<double, double> expected_limits(const LimitCase& c, const Sample& s) {
  // A single limit puts the whole alpha of 0.05 on its side, hence 0.95; two limits split it,
  // hence 0.975.
  const double two_sided = t_quantile(s.n - 1, 0.975), one_sided = t_quantile(s.n - 1, 0.95);
  if (c.limit_stat > 1) {
    // Two standard errors for heights 2, 4, 6 give 2 x 1.155 = 2.309, so the limits are 6.309 and
    // 1.691. A side without a limit returns the mean, which lets the caller widen its range with
    // both values.
    const double spread = c.multiplier * (c.limit_stat == 2 ? s.se : s.sd);
    return {c.sides == 3 ? s.mean : s.mean + spread, c.sides == 2 ? s.mean : s.mean - spread};
  }
  switch (c.sides) {
    default:
      if (c.sides == 2) return {s.mean + one_sided * s.se, s.mean};
      if (c.sides == 3) return {s.mean, s.mean - one_sided * s.se};
      return {s.mean + two_sided * s.se, s.mean - two_sided * s.se};
  }
}

// The columns list shows which limit column each side setting leaves out. The standard deviation
// case is upper only, and the standard error case uses a multiplier of 2 so that an ignored
// multiplier would show.
const LimitCase kLimitCases[] = {
    {"confidence limits, both", 1, 1, 1, {"C", "_Mean1_Height_", "_ERRORUPPER1_", "_ERRORLOWER1_"}},
    {"confidence limit, upper", 2, 1, 1, {"C", "_Mean1_Height_", "_ERRORUPPER1_"}},
    {"confidence limit, lower", 3, 1, 1, {"C", "_Mean1_Height_", "_ERRORLOWER1_"}},
    {"two standard errors", 1, 2, 2, {"C", "_Mean1_Height_", "_ERRORUPPER1_", "_ERRORLOWER1_"}},
    {"one standard deviation, upper", 2, 3, 1, {"C", "_Mean1_Height_", "_ERRORUPPER1_"}},
};

TEST_F(SummaryStepTest, LimitColumnsHoldTheLimitsOfEachCategory) {
  for (const LimitCase& c : kLimitCases) {
    SCOPED_TRACE(c.label);
    open_heights();
    plot("Height", kStatMean, kSummaryBar, c.sides, c.limit_stat, c.multiplier);
    ASSERT_TRUE(run().ok());
    std::vector<PublishedTable> t = tables();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].names, c.columns);
    double low = 1e300, high = -1e300;
    // Same order as the table rows, A then B, because r indexes both.
    const Sample samples[] = {sample_of(kHeightsA), sample_of(kHeightsB)};
    for (size_t r = 0; r < 2; ++r) {
      auto [upper, lower] = expected_limits(c, samples[r]);
      // With a lower limit alone the table has no upper column to read, and the reverse holds for
      // sides 2 below.
      if (c.sides != 3) {
        EXPECT_NEAR(t[0].number(r, "_ERRORUPPER1_"), upper, 1e-9);
      }
      if (c.sides != 2) {
        EXPECT_NEAR(t[0].number(r, "_ERRORLOWER1_"), lower, 1e-9);
      }
      // On a side without a limit this is the mean itself, so the expected range still includes
      // every bar end.
      low = std::min(low, lower);
      high = std::max(high, upper);
    }
    EXPECT_NEAR(extents_.y_min, low, 1e-9);
    EXPECT_NEAR(extents_.y_max, high, 1e-9);
    if (c.sides != 3) {
      // Column 2 follows the category and the mean, and holds the upper limit whenever there is
      // one.
      EXPECT_EQ(t[0].labels[2], "Upper Limit");
    }
    next_case();
  }
}

TEST_F(SummaryStepTest, SecondDifferentAlphaIsReportedAndNotApplied) {
  open_heights();
  plot("Height", kStatMean, kSummaryLine, 1, 1, 1, 0.05);
  plot("Height", kStatMean, kSummaryLine, 1, 1, 1, 0.1);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(message_count(id(msg::chart::one_alpha)), 1);
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  const Sample a = sample_of(kHeightsA);
  // Both columns must use the first plot's alpha of 0.05. The second plot's 0.1 would give the
  // 0.95 quantile and a narrower limit. A has three values, hence 2 degrees of freedom.
  for (const char* column : {"_ERRORUPPER1_", "_ERRORUPPER2_"})
    EXPECT_NEAR(t[0].number(0, column), a.mean + t_quantile(2, 0.975) * a.se, 1e-9) << column;
}

TEST_F(SummaryStepTest, StackedGroupedBarsWidenByTheirStacks) {
  // Positive and negative values stack apart from each other: A reaches up to 3 and down to -2
  // instead of netting to 1, and B reaches 5. The range is therefore -2 to 5.
  open({character("C", 1), character("G", 2), numeric("V")},
       {{"A", "g1", "3"}, {"A", "g2", "-2"}, {"B", "g1", "5"}});
  state_.category_var = static_cast<uint32_t>(var("C"));
  state_.group_var = static_cast<uint32_t>(var("G"));
  state_.group_display = 1;
  plot("V", kStatSum);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(extents_.y_min, -2);
  EXPECT_EQ(extents_.y_max, 5);
  // The plot uses the first response axis, so the second must stay without a range.
  EXPECT_TRUE(extents_.empty(kRoleY2));
}

TEST_F(SummaryStepTest, StacksCloseAtTheEndOfEachByGroupAndEmptyStacksAddNothing) {
  // Both stacks are positive: 7 in the first BY group, 11 in the second; 0 is no value.
  open({numeric("B"), character("C", 1), character("G", 2), numeric("V")},
       {{"1", "A", "g1", "3"}, {"1", "A", "g2", "4"}, {"2", "B", "g1", "5"}, {"2", "B", "g2", "6"}}, {"B"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  state_.group_var = static_cast<uint32_t>(var("G"));
  state_.group_display = 1;
  plot("V", kStatSum);
  ASSERT_TRUE(run().ok());
  // The stacks are 3 + 4 = 7 and 5 + 6 = 11. Single segments would give a range of 3 to 6, and an
  // empty negative stack counted as 0 would pull the minimum down to 0.
  EXPECT_EQ(extents_.y_min, 7);
  EXPECT_EQ(extents_.y_max, 11);
  EXPECT_EQ(results().size(), 2u);
}

// The plot writer refuses limits on bars stacked by a group; every LimitSpec that reaches the
// summary step has its limit roles in the template, so its columns are made whatever the
// run's group display.
TEST_F(SummaryStepTest, EveryLimitSpecGetsItsLimitColumnsWhateverTheGroupDisplay) {
  // Display 1 stacks the groups and 2 sets them side by side.
  for (uint32_t display : {1u, 2u}) {
    SCOPED_TRACE(display);
    open({character("C", 1), character("G", 2), numeric("V")},
         {{"A", "g1", "3"}, {"A", "g1", "5"}, {"A", "g2", "1"}, {"A", "g2", "2"}});
    state_.category_var = static_cast<uint32_t>(var("C"));
    state_.group_var = static_cast<uint32_t>(var("G"));
    state_.group_display = display;
    // Limit statistic 2 with multiplier 1 is one standard error to each side of the mean.
    plot("V", kStatMean, kSummaryBar, 1, 2, 1);
    ASSERT_TRUE(run().ok());
    std::vector<PublishedTable> t = tables();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(message_count(id(msg::chart::limits_on_stacked_bars)), 0);
    EXPECT_EQ(t[0].names,
              (std::vector<std::string>{"C", "G", "_Mean1_V_", "_ERRORUPPER1_", "_ERRORLOWER1_"}));
    // g1: mean 4, standard error 1.
    EXPECT_DOUBLE_EQ(t[0].number(0, "_ERRORUPPER1_"), 5);
    EXPECT_DOUBLE_EQ(t[0].number(0, "_ERRORLOWER1_"), 3);
    next_case();
  }
}

// freq chooses which role the variable F takes, frequency or weight, and plots is how many equal
// plots the step gets.
struct ApplyCase {
  const char* label;
  bool freq;
  int plots;
  std::string message;  // expected once, or empty for none
};

TEST_F(SummaryStepTest, FreqAndWeightWarnOnlyWithSeveralPlots) {
  const ApplyCase cases[] = {
      {"FREQ, one plot", true, 1, ""},
      {"FREQ, two plots", true, 2, id(msg::chart::freq_for_all_charts)},
      {"WEIGHT, one plot", false, 1, ""},
      {"WEIGHT, two plots", false, 2, id(msg::chart::weight_for_all_charts)},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.label);
    open({character("C", 1), numeric("Y"), numeric("F")}, {{"A", "1", "2"}, {"A", "3", "1"}});
    state_.category_var = static_cast<uint32_t>(var("C"));
    (c.freq ? state_.freq_var : state_.weight_var) = static_cast<uint32_t>(var("F"));
    for (int i = 0; i < c.plots; ++i) plot("Y", kStatSum);
    ASSERT_TRUE(run().ok());
    // Adding both counts makes the test fail as well when the wrong one of the two messages
    // appears.
    EXPECT_EQ(message_count(id(msg::chart::freq_for_all_charts)) +
                  message_count(id(msg::chart::weight_for_all_charts)),
              c.message.empty() ? 0 : 1);
    if (!c.message.empty()) {
      EXPECT_EQ(message_count(c.message), 1);
    }
    std::vector<PublishedTable> t = tables();
    ASSERT_EQ(t.size(), 1u);
    // 1 x 2 + 3 x 1: the sum counts each row F times or weighs it by F.
    EXPECT_DOUBLE_EQ(t[0].rows[0][1].get<double>(), 5);
    next_case();
  }
}

TEST_F(SummaryStepTest, GroupPercentLevelWithoutGroupFallsBackToGraph) {
  open_heights();
  // Level 4 needs a group variable, and open_heights() sets none. The step writes the level it
  // falls back to into the record, and does so here although the plot is a sum and not a
  // percentage.
  state_.pct_level = 4;
  plot("Height", kStatSum);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(state_.pct_level, 1);
  EXPECT_EQ(message_count(id(msg::chart::group_percent_needs_group)), 1);
}

TEST_F(SummaryStepTest, ByGroupWithoutRowsLeavesANullEntryAndATotalOfZero) {
  // The second BY group has only missing categories: no summary row.
  open({numeric("B"), character("C", 1)},
       {{"1", "A"}, {"1", "B"}, {"1", "B"}, {"1", "B"}, {"2", ""}, {"2", ""}, {"3", "A"}, {"3", "A"}}, {"B"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  // Level 2 takes shares within each BY group: 1 of 4 and 3 of 4 in the first, 2 of 2 in the
  // third.
  state_.pct_level = 2;
  plot("", kStatPercent);
  ASSERT_TRUE(run().ok());
  std::vector<std::string> entries = results();
  // The group without rows keeps an empty entry, so entry i still belongs to BY group i.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_FALSE(entries[0].empty());
  EXPECT_TRUE(entries[1].empty());
  EXPECT_FALSE(entries[2].empty());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_DOUBLE_EQ(t[0].number(0, "_PERCENT_"), 0.25);
  EXPECT_DOUBLE_EQ(t[0].number(1, "_PERCENT_"), 0.75);
  // The empty group still publishes a table, with no rows. The third table is checked as well,
  // because a skipped total for group 2 would shift the totals of the groups after it.
  EXPECT_EQ(t[1].rows.size(), 0u);
  EXPECT_DOUBLE_EQ(t[2].number(0, "_PERCENT_"), 1);
}

TEST_F(SummaryStepTest, GroupPercentLevelTotalsEachCategoryAcrossByGroups) {
  open({numeric("B"), character("C", 1), character("G", 2)},
       {{"1", "A", "g1"},
        {"1", "A", "g2"},
        {"1", "A", "g2"},
        {"1", "A", "g2"},
        {"1", "B", "g1"},
        {"1", "B", "g1"},
        {"2", "B", "g1"},
        {"2", "B", "g2"}},
       {"B"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  state_.group_var = static_cast<uint32_t>(var("G"));
  state_.group_display = 2;
  state_.pct_level = 4;
  plot("", kStatPercent);
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].names, (std::vector<std::string>{"C", "G", "_PERCENT_", "_FREQUENCY_"}));
  // Each share is of its category's rows within one BY group. In group 1, A splits 1 and 3 of 4
  // and B has 2 of 2; in group 2, B splits 1 and 1 of 2. A total of B over both BY groups would be
  // 4 and give 0.5 for the first table's last row.
  const std::vector<double> first = {0.25, 0.75, 1.0}, second = {0.5, 0.5};
  ASSERT_EQ(t[0].rows.size(), 3u);
  ASSERT_EQ(t[1].rows.size(), 2u);
  for (size_t r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(t[0].number(r, "_PERCENT_"), first[r]);
  for (size_t r = 0; r < 2; ++r) EXPECT_DOUBLE_EQ(t[1].number(r, "_PERCENT_"), second[r]);
}

TEST_F(SummaryStepTest, ResponsePercentUsesAbsoluteTotals) {
  open({character("C", 1), numeric("Y")}, {{"A", "10"}, {"B", "-10"}});
  state_.category_var = static_cast<uint32_t>(var("C"));
  plot("Y", kStatPercent);
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  // The total is |10| + |-10| = 20. Each share keeps the sign of its own sum, so the two cancel
  // instead of adding up to 1.
  EXPECT_DOUBLE_EQ(t[0].number(0, "_Percent1_Y_"), 0.5);
  EXPECT_DOUBLE_EQ(t[0].number(1, "_Percent1_Y_"), -0.5);
}

TEST_F(SummaryStepTest, NumericCategoryValuesGoToTheTickList) {
  open({numeric("X"), numeric("Y")}, {{"3", "1"}, {"1", "1"}, {"3", "2"}, {"2", "5"}});
  state_.category_var = static_cast<uint32_t>(var("X"));
  plot("Y", kStatSum);
  ASSERT_TRUE(run().ok());
  // The step itself creates this list, so its existence is asserted before it is counted. The
  // values 3, 1, 3, 2 leave three distinct ticks.
  ASSERT_TRUE(state_.class_values_num);
  int32_t count = 0;
  ASSERT_TRUE(state_.class_values_num.count(count).ok());
  EXPECT_EQ(count, 3);
}

// An injected failure of the percent pass's summary run ends the step with a failure and
// no table: drawing would show every percentage as 0. Every other failure leaves a clean step.
TEST_F(SummaryStepTest, FailedPercentPassEndsTheStep) {
  // Shared by the clean run and all failing rounds, so that call n means the same call in each of
  // them.
  auto set_up = [&] {
    open({character("C", 1)}, {{"A"}, {"B"}, {"B"}});
    state_.category_var = static_cast<uint32_t>(var("C"));
    plot("", kStatPercent);
  };
  set_up();
  ASSERT_TRUE(run().ok());
  // The clean run gives the number of calls that can fail, which is the upper bound of the loop
  // below.
  const int64_t calls = host().failable_calls();
  finish();
  bool percent_run_seen = false;
  for (int64_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    host().begin_step("fail");
    ++step_;
    finished_ = false;
    // A round starts from a new record, manager and result list, so nothing a failed round left
    // half done can reach the next one.
    state_ = GraphState{};
    state_.category_order = kOrderData;
    state_.pct_level = 1;
    ASSERT_TRUE(vutest::make_render_manager(manager_).ok());
    ASSERT_TRUE(host::List::create(result_).ok());
    set_up();
    const size_t log_before = host().log_lines().size();
    // Armed after the set-up and disarmed straight after the run, so that neither the preparation
    // nor the checks meet the injected failure.
    host().set_fail_call(n);
    const host::Status status = run();
    host().set_fail_call(0);
    std::string injected;
    // Reads just the log lines of this round, which name the call that was made to fail.
    for (size_t i = log_before; i < host().log_lines().size(); ++i)
      if (host().log_lines()[i].find("injected failure") != std::string::npos)
        injected = host().log_lines()[i];
    // The first round that hits this call is taken as the percent pass's run. Later hits of the
    // same call are not held to this rule.
    if (!percent_run_seen && injected.find("method 323 of stat/summary") != std::string::npos) {
      percent_run_seen = true;
      EXPECT_TRUE(status.failed());
      int32_t entries = -1;
      ASSERT_TRUE(result_ ? result_.count(entries).ok() : true);
      // The list was made before the run, so it must still exist and have no entry. A list that is
      // gone leaves entries at -1 and fails here too.
      EXPECT_EQ(entries, 0);
    }
    finish();
  }
  // Without this the test would pass with nothing checked if no round matched the log text.
  EXPECT_TRUE(percent_run_seen);
  host().begin_step("after");
  ++step_;
  // Each round has already called finish(), so the case is marked as finished.
  finished_ = true;
}

}  // namespace
}  // namespace summarytest

namespace summarytest {
namespace {

TEST_F(SummaryStepTest, StatisticLabelFlagNamesTheStatistic) {
  open_heights();
  plot("Height", kStatMean);
  // A flag of 1 under key 1 adds the statistic in brackets to the first plot's label. Without the
  // flag the same column is labelled plain Height.
  ASSERT_TRUE(state_.summary_label_flags.put(1, host::Value::int32(1)).ok());
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].labels[1], "Height (Mean)");
}

TEST_F(SummaryStepTest, CarriedVariablesFollowTheStatisticsOnce) {
  open_heights();
  plot("Height", kStatMean);
  // The URL list repeats the category, which is a class column already, and the response,
  // which is carried under its own name beside its statistic column.
  state_.carried_vars = [&] {
    host::List list;
    EXPECT_TRUE(host::List::create(list).ok());
    for (const char* name : {"C", "Weight", "Height"})
      EXPECT_TRUE(list.add(host::Value::int32(var(name))).ok());
    return list;
  }();
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  // Carried variables come after the statistics in list order, and C is not repeated. Height
  // appears twice in effect, once as its mean and once under its own name.
  EXPECT_EQ(t[0].names, (std::vector<std::string>{"C", "_Mean1_Height_", "Weight", "Height"}));
  ASSERT_EQ(t[0].rows.size(), 2u);
  EXPECT_FALSE(t[0].is_null(0, "Weight"));
  EXPECT_FALSE(t[0].is_null(0, "Height"));
}

// Every failable host call of a summary step with a percent pass or a category-sort pass
// fails in turn. The step then either fails or publishes exactly the tables of the clean
// run: no percentage is taken of a total that a failed call left short or missing, and no
// category is ordered by a value that could not be read.
TEST_F(SummaryStepTest, AFailedCallOfThePercentOrSortPassNeverGivesOtherTables) {
  // Each set_up builds the data set and the record from nothing, because it runs again for every
  // failing call.
  struct Case {
    const char* what;
    std::function<void()> set_up;
  };
  const Case cases[] = {
      {"count percent of the graph",
       [&] {
         open({character("C", 1)}, {{"A"}, {"B"}, {"B"}, {"C"}});
         state_.category_var = static_cast<uint32_t>(var("C"));
         plot("", kStatPercent);
       }},
      {"response percent by BY group",
       [&] {
         // Absolute totals per BY group are 4 and 4, so the clean shares are 0.25 and 0.75 for p,
         // 0.5 and -0.5 for q. The negative value makes a total that missed a row easy to tell
         // from the right one.
         open({character("B", 1), character("C", 1), numeric("Y")},
              {{"p", "A", "1"}, {"p", "B", "3"}, {"q", "A", "2"}, {"q", "C", "-2"}}, {"B"});
         state_.category_var = static_cast<uint32_t>(var("C"));
         state_.pct_level = 2;
         plot("Y", kStatPercent);
       }},
      {"count percent by category and group",
       [&] {
         // Clean shares are 1/3 and 2/3 for A and 1 for B, each of its category's total.
         open({character("C", 1), character("G", 2)}, {{"A", "g1"}, {"A", "g2"}, {"A", "g2"}, {"B", "g1"}});
         state_.category_var = static_cast<uint32_t>(var("C"));
         state_.group_var = static_cast<uint32_t>(var("G"));
         state_.group_display = 2;
         state_.pct_level = 4;
         plot("", kStatPercent);
       }},
      {"categories ordered by a response across groups",
       [&] {
         open({character("C", 1), character("G", 2), numeric("Y")},
              {{"A", "g1", "1"}, {"A", "g2", "3"}, {"B", "g1", "6"}, {"C", "g1", "5"}, {"C", "g2", "3"}});
         state_.category_var = static_cast<uint32_t>(var("C"));
         state_.group_var = static_cast<uint32_t>(var("G"));
         state_.group_display = 2;
         // The sums over both groups are A 4, B 6 and C 8, so the clean order is C, B, A. It
         // differs from the order in the data, so a sort that was silently skipped can show.
         state_.category_order = kOrderResponseDescending;
         state_.order_source_var = host::make_atom("Y");
         state_.order_column = host::make_atom("_Sum1_Y_");
         state_.order_stat = kStatSum;
         plot("Y", kStatSum);
       }},
  };
  // Gathers the rows of all tables of the step in published order, so one comparison covers every
  // value, row order and the number of tables.
  auto rows_of = [&] {
    Json all = Json::array();
    for (const PublishedTable& table : tables()) all.push_back(table.rows);
    return all;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    next_case();
    c.set_up();
    ASSERT_TRUE(run().ok());
    const Json clean = rows_of();
    const int64_t calls = host().failable_calls();
    for (int64_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE("failing call " + std::to_string(n));
      next_case();
      c.set_up();
      // Made before the failure is armed, because run() expects the creation of a missing list to
      // succeed.
      ASSERT_TRUE(host::List::create(result_).ok());
      host().set_fail_call(n);
      const host::Status status = run();
      host().set_fail_call(0);
      // A failed status is accepted with whatever was published. A status of ok promises the same
      // rows as the clean run.
      if (status.ok()) {
        EXPECT_EQ(rows_of(), clean);
      }
    }
  }
}

TEST_F(SummaryStepTest, ResponseOrderAcrossGroupsResortsEachTable) {
  // Category means over both groups: A 2, B 6, C 4; descending gives B, C, A.
  open({character("C", 1), character("G", 2), numeric("Y")},
       {{"A", "g1", "1"}, {"A", "g2", "3"}, {"B", "g1", "6"}, {"C", "g1", "5"}, {"C", "g2", "3"}});
  state_.category_var = static_cast<uint32_t>(var("C"));
  state_.group_var = static_cast<uint32_t>(var("G"));
  state_.group_display = 2;
  state_.category_order = kOrderResponseDescending;
  state_.order_source_var = host::make_atom("Y");
  // The ordering names the source variable, the summary column and the statistic separately, and
  // all three must match the plot added below.
  state_.order_column = host::make_atom("_Mean1_Y_");
  state_.order_stat = kStatMean;
  plot("Y", kStatMean);
  ASSERT_TRUE(run().ok());
  std::vector<PublishedTable> t = tables();
  ASSERT_EQ(t.size(), 1u);
  // The extra column _CAT_SORT_ joins the published summary table when categories are ordered by a
  // response across groups.
  EXPECT_EQ(t[0].names, (std::vector<std::string>{"C", "G", "_Mean1_Y_", "_CAT_SORT_"}));
  std::vector<std::string> entries = results();
  ASSERT_EQ(entries.size(), 1u);
  // The result list names the re-sorted table.
  bool found = false;
  for (const std::string& line : render_lines()) {
    const Json record = Json::parse(line);
    // The re-sorted table is logged under the output name Internal, apart from the Summary table
    // that tables() reads.
    if (record.value("output", "") != "Internal") continue;
    found = true;
    EXPECT_EQ(record.at("table"), entries[0]);
    std::vector<std::string> order;
    for (const Json& row : record.at("rows"))
      order.push_back(row.at(0).get<std::string>() + row.at(1).get<std::string>());
    // Categories go by their mean over both groups, and the rows inside a category by their own
    // value, also descending: C has 5 then 3, and A has 3 for g2 before 1 for g1.
    EXPECT_EQ(order, (std::vector<std::string>{"Bg1", "Cg1", "Cg2", "Ag2", "Ag1"}));
  }
  // The checks in the loop run just for an Internal record, so a log without one must fail here.
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace summarytest
