// The summary set-up of summarized charts: the statistic, the statistic label, the limits
// and their error roles.
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/plot/plot_codes.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;

// VBAR c / RESPONSE=r STAT=MEAN LIMITS=BOTH: the roles, the error roles, the summary entry
// and its limit block.
TEST_F(PlotWriterTest, SummarySetUpOfAMeanBarWithLimits) {
  TestStatement bar("VBAR");
  // LIMITS=1 asks for both sides. Neither LIMITSTAT= nor ALPHA= is set, so the writer falls back
  // on confidence limits at 0.05, hence the 95 in the label.
  bar.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kCost)
      .number(opt::vbar::slot::stat, kStatMean)
      .number(opt::plot::slot::limits, 1);
  ASSERT_EQ(write(bar, true), 0);
  EXPECT_EQ(
      take(),
      "BarChartParm X=Region Y=_Mean1_Cost_ / primary=true ErrorUpper=_ERRORUPPER1_ ErrorLower=_ERRORLOWER1_"
      " LegendLabel=\"Cost (Mean), 95(*ESC*){unicode '0025'x} Confidence Limits\" NAME=\"VBAR\";");
  EXPECT_EQ(state_.category_var, static_cast<uint32_t>(kRegion));
  EXPECT_EQ(state_.axis_kind_x, kAxisDiscrete);
  // The summary lists run in parallel: entry i of each one describes the i-th summarized chart.
  EXPECT_EQ(entries(state_.summary_responses), std::vector<int32_t>{kCost});
  EXPECT_EQ(entries(state_.summary_axes), std::vector<int32_t>{1});
  EXPECT_EQ(entries(state_.summary_kinds), std::vector<int32_t>{kSummaryBar});
  EXPECT_EQ(entries(state_.summary_stats), std::vector<int32_t>{kStatMean});
  EXPECT_EQ(entries(state_.summary_label_flags), std::vector<int32_t>{1}) << "Cost has no label";
  // "Cost (Mean)" names the statistic on the primary plot's response axis.
  EXPECT_EQ(state_.longest_y_label, 11);
  EXPECT_TRUE(state_.flag(opt::plot::flag::statlabel));

  // A second chart with its own alpha, and a third with none.
  TestStatement own_alpha("VBAR");
  // LIMITS=3 keeps the lower side alone, and LIMITSTAT=2 with NUMSTD=2 makes it two standard
  // errors. The alpha of 0.1 is stored but has no part in the label.
  own_alpha.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kSales)
      .number(opt::vbar::slot::stat, kStatMean)
      .number(opt::plot::slot::limits, 3)
      .number(opt::plot::slot::limitstat, 2)
      .number(opt::plot::slot::numstd, 2)
      .number(opt::plot::slot::alpha, 0.1);
  // The 2 in _Mean2_Sales_ counts the summarized charts whatever their keyword, while the suffix
  // of VBAR1 counts repeats of one keyword. The HBAR below therefore has _Mean3_Weight_ but a
  // plain name.
  ASSERT_EQ(write(own_alpha), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Mean2_Sales_ / ErrorLower=_ERRORLOWER2_ LegendLabel=\"Sales in k$, 2 "
            "Standard "
            "Errors\" NAME=\"VBAR1\";");
  TestStatement no_alpha("HBAR");
  // LIMITSTAT= without LIMITS= is enough to get limits, and then on both sides.
  no_alpha.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kWeight)
      .number(opt::vbar::slot::stat, kStatMean)
      .number(opt::plot::slot::limitstat, 3);
  ASSERT_EQ(write(no_alpha), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Mean3_Weight_ / ErrorUpper=_ERRORUPPER3_ ErrorLower=_ERRORLOWER3_"
            " orient=horizontal LegendLabel=\"Weight (Mean), 1 Standard Deviation\" NAME=\"HBAR\";");

  struct Expected {
    int32_t sides;
    int32_t limit_stat;
    double multiplier;
    double alpha;
  };
  // One row for each chart written above, in order. The third has an alpha of 0, because none was
  // given and a standard deviation needs none.
  const Expected expected[] = {{1, 1, 1.0, 0.05}, {3, 2, 2.0, 0.1}, {1, 3, 1.0, 0}};
  // Map indexes count from 1, the array from 0.
  for (int32_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    host::Value value;
    bool found = false;
    ASSERT_TRUE(state_.summary_limits.get(i, value, found).ok());
    ASSERT_TRUE(found);
    const LimitSpec* limit_spec = static_cast<const LimitSpec*>(value.as_pointer());
    ASSERT_NE(limit_spec, nullptr);
    const Expected& e = expected[i - 1];
    EXPECT_EQ(limit_spec->sides, e.sides);
    EXPECT_EQ(limit_spec->limit_stat, e.limit_stat);
    EXPECT_EQ(limit_spec->multiplier, e.multiplier);
    EXPECT_EQ(limit_spec->alpha, e.alpha);
    EXPECT_EQ(limit_spec->work[0], 0) << "the summary step fills the rest";
  }
  EXPECT_EQ(state_.limit_alpha, 0.05) << "the first chart's alpha is the run's";
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(PlotWriterTest, LimitsNeedTheMean) {
  struct Case {
    const char* name;
    double stat;  // 0: no STAT=
    int limits_option;
  };
  // The codes 1 and 5 are sum and median; a chart without STAT= is summed, as the list checked at
  // the end shows. Either limit option is turned down with the same message when the statistic is
  // not the mean, and the bar is still written, without limits.
  const Case cases[] = {
      {"sum with LIMITS=", 1, opt::plot::slot::limits},
      {"median with LIMITSTAT=", 5, opt::plot::slot::limitstat},
      {"no statistic with LIMITS=", 0, opt::plot::slot::limits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages are cleared for each case, but state_ is not: the list of statistics grows to three
    // entries, one for each case.
    host_.messages().clear();
    TestStatement bar("VBAR");
    bar.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kSales).number(c.limits_option, 1);
    if (c.stat != 0) bar.number(opt::vbar::slot::stat, c.stat);
    ASSERT_EQ(write(bar), 0);
    const std::string text = take();
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::limits_need_mean)});
  }
  const std::vector<int32_t> stats = entries(state_.summary_stats);
  EXPECT_EQ(stats, (std::vector<int32_t>{kStatSum, kStatMedian, kStatSum}));
  int32_t count = 0;
  ASSERT_TRUE(state_.summary_limits.count(count).ok());
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    ASSERT_TRUE(state_.summary_limits.get(i, value, found).ok());
    // A chart whose limits were refused has no LimitSpec, which a reader of the list must allow
    // for.
    EXPECT_EQ(value.as_pointer(), nullptr);
  }
}

}  // namespace
}  // namespace vutest
