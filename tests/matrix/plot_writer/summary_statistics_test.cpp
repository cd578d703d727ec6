// The summarized charts of the panel procedure: the column each draws, its entry in the run's
// summary lists, its limits and the label texts that name the statistic and the limits.
#include <string>

#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/summary_statistics.h"
#include "matrix_options.h"
#include "template/plot/plot_codes.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
// The slot is taken from VBAR but used for the other summarized charts too. In these tests 1 is
// the sum, 2 the mean, 3 the frequency and 4 the percent; with a response and no statistic the sum
// is used.
constexpr int kStat = opt::vbar::slot::stat;

// The roles, " /", the plot-type options, the statistics and the orientation, then the
// response label and the limit label after "|".
host::Status summarized_part(MatrixPlotContext& context) {
  for (MatrixPlotGroup step : {write_plot_roles}) {
    // A group that fails ends the whole part, so neither the later options nor the labels after
    // "|" are written.
    VU_TRY(step(context));
  }
  context.out.text(" /");
  // The order of this list is the order of the written text. For example, the limit roles of an
  // HBAR come before orient=horizontal because the statistics run before the orientation.
  for (MatrixPlotGroup step :
       {write_connect_order, write_heat_map_axes, write_drawing_switches, write_bins_and_clipping,
        write_missing_groups, write_band_type, write_bar_statistic, write_summary_statistics,
        write_axes_and_orientation, write_line_markers, write_discrete_axes}) {
    VU_TRY(step(context));
  }
  // Read last, since the groups above are what fill the two labels.
  context.out.text("|").text(context.response_label).text("|").text(context.default_legend_label);
  return {};
}

// Each statement run in a test adds to the same summary lists, and the number in a column name
// such as _Mean2_Cost_ is the position of its entry, counted from 1. limits() takes that same
// number.
class SummaryStatisticsTest : public MatrixPlotWriterTest {
 protected:
  // For statements that must succeed; it empties the text, so the next statement starts clean.
  std::string written(const TestStatement& statement) {
    EXPECT_EQ(run_group(statement, summarized_part), 0);
    return take();
  }
};

// Limits code 2 asks for the upper side only, so no ErrorLower is written. kSales has a label of
// its own, which is why the response label does not get "(Mean)" added.
TEST_F(SummaryStatisticsTest, MeanWithUpperLimitsOfABar) {
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).variable(slot::y, kSales).number(kStat, 2).number(slot::limits, 2);
  EXPECT_EQ(written(bar),
            " X=Region Y=_Mean1_Sales_ / ErrorUpper=_ERRORUPPER1_"
            "|Sales in k$|Sales in k$, 95% Confidence Limits");
  EXPECT_EQ(entries(state_.summary_responses), std::vector<int32_t>{kSales});
  EXPECT_EQ(entries(state_.summary_stats), std::vector<int32_t>{kStatMean});
  EXPECT_EQ(entries(state_.summary_kinds), std::vector<int32_t>{kSummaryBar});
  EXPECT_EQ(entries(state_.summary_axes), std::vector<int32_t>{1});
  EXPECT_EQ(entries(state_.summary_label_flags), std::vector<int32_t>{0});  // the response has a label
  const LimitSpec* limit = limits(1);
  // An ASSERT because the pointer is dereferenced below.
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->sides, 2);
  EXPECT_EQ(limit->limit_stat, 1);
  EXPECT_EQ(limit->multiplier, 1.0);
  // 0 records that no alpha was given; the legend then says 95%.
  EXPECT_EQ(limit->alpha, 0.0);
  EXPECT_EQ(state_.limit_alpha, 0.0);
  EXPECT_FALSE(state_.flag(opt::mark::integer_response));
  EXPECT_TRUE(message_ids().empty());
}

// The legend percentage is 100 * (1 - alpha), so 0.1 gives 90%. The first alpha stays in
// limit_alpha for the whole run, and the second statement's 0.2 does not turn its legend into 80%.
// Limits code 1 asks for both sides and 3 for the lower one.
TEST_F(SummaryStatisticsTest, FirstAlphaNamesEveryConfidence) {
  TestStatement first("HBAR");
  first.variable(slot::x, kRegion)
      .variable(slot::y, kCost)
      .number(kStat, 2)
      .number(slot::limits, 1)
      .number(slot::alpha, 0.1);
  EXPECT_EQ(written(first),
            " X=Region Y=_Mean1_Cost_ / ErrorUpper=_ERRORUPPER1_ ErrorLower=_ERRORLOWER1_ orient=horizontal"
            "|Cost (Mean)|Cost (Mean), 90% Confidence Limits");
  EXPECT_EQ(state_.limit_alpha, 0.1);
  EXPECT_EQ(limits(1)->alpha, 0.1);
  TestStatement second("HBAR");
  second.variable(slot::x, kRegion)
      .variable(slot::y, kCost)
      .number(kStat, 2)
      .number(slot::limits, 3)
      .number(slot::alpha, 0.2);
  EXPECT_EQ(written(second),
            " X=Region Y=_Mean2_Cost_ / ErrorLower=_ERRORLOWER2_ orient=horizontal"
            "|Cost (Mean)|Cost (Mean), 90% Confidence Limits");
  EXPECT_EQ(limits(2)->alpha, 0.2);  // the summary step reports the second alpha
}

// Limit statistic 2 stands for standard errors and 3 for standard deviations. The word is plural
// only above 1: 1.5 gives "Deviations", while 1 and 0.5 keep the singular.
TEST_F(SummaryStatisticsTest, StandardErrorAndDeviationWords) {
  struct Case {
    int limit_stat;
    double numstd;
    const char* words;
  };
  const Case cases[] = {
      {2, 2, "2 Standard Errors"},
      {2, 1, "1 Standard Error"},
      {3, 1.5, "1.5 Standard Deviations"},
      {3, 0.5, "0.5 Standard Deviation"},
  };
  // Follows the entry number, since every pass adds one more chart to the same state.
  int ordinal = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ++ordinal;
    TestStatement bar("VBAR");
    // No side is chosen here. Setting the limit statistic is enough to ask for limits, and both
    // sides are then the default, seen below as sides 1.
    bar.variable(slot::x, kRegion)
        .variable(slot::y, kSales)
        .number(kStat, 2)
        .number(slot::limitstat, c.limit_stat)
        .number(slot::numstd, c.numstd)
        .flag(flag::statlabel);
    const std::string text = written(bar);
    EXPECT_TRUE(text.ends_with("|Sales in k$ (Mean)|Sales in k$ (Mean), " + std::string(c.words))) << text;
    EXPECT_EQ(limits(ordinal)->limit_stat, c.limit_stat);
    EXPECT_EQ(limits(ordinal)->multiplier, c.numstd);
    EXPECT_EQ(limits(ordinal)->sides, 1);
  }
  EXPECT_EQ(entries(state_.summary_label_flags), (std::vector<int32_t>{1, 1, 1, 1}));
}

TEST_F(SummaryStatisticsTest, ChartsWithoutAResponseCountOrPercent) {
  TestStatement dot("DOT");
  dot.variable(slot::x, kRegion);
  // Without a response the column has a fixed name with no number in it, and a DOT puts the
  // category on Y and the statistic on X.
  EXPECT_EQ(written(dot), " Y=Region X=_FREQUENCY_ /|Frequency|");
  EXPECT_TRUE(state_.flag(opt::mark::integer_response));
  // 0 takes the place of the response variable, so the list keeps one entry for each chart.
  EXPECT_EQ(entries(state_.summary_responses), std::vector<int32_t>{0});
  EXPECT_EQ(entries(state_.summary_stats), std::vector<int32_t>{kStatFrequency});
  EXPECT_EQ(entries(state_.summary_kinds), std::vector<int32_t>{kSummaryDot});
  EXPECT_EQ(entries(state_.summary_label_flags), std::vector<int32_t>{0});
  EXPECT_EQ(limits(1), nullptr);

  // The DOT above left the mark set. It has to be cleared here, or the check after the HBAR could
  // not show that a percent leaves it alone.
  state_.set_flag(opt::mark::integer_response, false);
  TestStatement hbar("HBAR");
  hbar.variable(slot::x, kRegion).number(kStat, 4).number(slot::limits, 1);
  EXPECT_EQ(written(hbar), " X=Region Y=_PERCENT_ / orient=horizontal|Percent|");
  EXPECT_FALSE(state_.flag(opt::mark::integer_response));
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{kStatFrequency, kStatPercent}));
  EXPECT_TRUE(message_ids().empty()) << "no limits are asked of a count";

  // Any other statistic of a chart without a response is the frequency.
  TestStatement vline("VLINE");
  vline.variable(slot::x, kRegion).number(kStat, 2);
  EXPECT_EQ(written(vline), " X=Region Y=_FREQUENCY_ /|Frequency|");
  EXPECT_EQ(entries(state_.summary_stats),
            (std::vector<int32_t>{kStatFrequency, kStatPercent, kStatFrequency}));
  EXPECT_EQ(entries(state_.summary_kinds), (std::vector<int32_t>{kSummaryDot, kSummaryBar, kSummaryLine}));
}

// A line chart writes no ErrorUpper or ErrorLower, yet its limits are still recorded for the
// summary and named in the legend label.
TEST_F(SummaryStatisticsTest, LineChartLimitsAreNoRolesOfTheSeries) {
  TestStatement hline("HLINE");
  hline.variable(slot::x, kRegion).variable(slot::y, kCost).number(kStat, 2).number(slot::limits, 1);
  EXPECT_EQ(written(hline),
            " X=Region Y=_Mean1_Cost_ / orient=horizontal|Cost (Mean)|Cost (Mean), 95% Confidence Limits");
  ASSERT_NE(limits(1), nullptr);
}

// Limits asked of a sum are dropped with a message, and the chart itself is still written without
// an error.
TEST_F(SummaryStatisticsTest, LimitsNeedTheMean) {
  TestStatement sum("VBAR");
  sum.variable(slot::x, kRegion).variable(slot::y, kCost).number(kStat, 1).number(slot::limits, 1);
  EXPECT_EQ(written(sum), " X=Region Y=_Sum1_Cost_ /|Cost (Sum)|");
  TestStatement no_stat("VBAR");
  // Asks for limits through the limit statistic alone, and gets the sum because no statistic is
  // set.
  no_stat.variable(slot::x, kRegion).variable(slot::y, kCost).number(slot::limitstat, 2);
  EXPECT_EQ(written(no_stat), " X=Region Y=_Sum2_Cost_ /|Cost (Sum)|");
  EXPECT_EQ(message_ids(),
            (std::vector<std::string>{id(msg::matrix::limits_need_mean), id(msg::matrix::limits_need_mean)}));
  EXPECT_EQ(limits(1), nullptr);
  EXPECT_EQ(limits(2), nullptr);
  EXPECT_EQ(entries(state_.summary_stats), (std::vector<int32_t>{kStatSum, kStatSum}));

  TestStatement freq("VBAR");
  // A frequency with a response keeps the numbered column, here 3 after the two sums, unlike the
  // fixed _FREQUENCY_ of a chart without one.
  freq.variable(slot::x, kRegion).variable(slot::y, kCost).number(kStat, 3);
  EXPECT_EQ(written(freq), " X=Region Y=_Frequency3_Cost_ /|Cost (Frequency)|");
  EXPECT_TRUE(state_.flag(opt::mark::integer_response));
}

// The response of a DOT lies on X, so its limits use the XError roles. nostatlabel takes "(Mean)"
// out of both labels; kCost would otherwise get it.
TEST_F(SummaryStatisticsTest, DotLimitsWithoutCaps) {
  TestStatement dot("DOT");
  dot.variable(slot::x, kRegion)
      .variable(slot::y, kCost)
      .number(kStat, 2)
      .number(slot::limits, 1)
      .flag(flag::nolimitcaps)
      .flag(flag::nostatlabel);
  EXPECT_EQ(
      written(dot),
      " Y=Region X=_Mean1_Cost_ / ErrorBarCapShape=none XErrorUpper=_ERRORUPPER1_ XErrorLower=_ERRORLOWER1_"
      "|Cost|Cost, 95% Confidence Limits");
  EXPECT_EQ(entries(state_.summary_label_flags), std::vector<int32_t>{0});
}

// The first summarized chart normally fixes the ordering column. A later chart with its own
// categoryorder takes it over, and a chart without that option then leaves it alone.
TEST_F(SummaryStatisticsTest, CategoryOrderTakesTheChartThatAsksForIt) {
  state_.category_order = kOrderResponseDescending;
  TestStatement first("VBAR");
  first.variable(slot::x, kRegion).variable(slot::y, kCost);
  // Run only for its effect on state_; the text is discarded.
  written(first);
  TestStatement second("VBAR");
  second.variable(slot::x, kRegion).variable(slot::y, kSales).number(kStat, 2).number(slot::categoryorder, 5);
  written(second);
  EXPECT_EQ(host::atom_text(state_.order_column), "_Mean2_Sales_");
  EXPECT_EQ(state_.order_stat, static_cast<uint32_t>(kStatMean));
  TestStatement count("VBAR");
  count.variable(slot::x, kRegion).number(kStat, 4);
  written(count);
  EXPECT_EQ(host::atom_text(state_.order_column), "_Mean2_Sales_");

  // Starts over with no ordering column. The input and the category order are set again before the
  // same statement is reused, and this time, being first, it fixes _PERCENT_.
  graph_state_release(state_).ok();
  state_.input_data = input_;
  state_.category_order = kOrderResponseAscending;
  written(count);
  EXPECT_EQ(host::atom_text(state_.order_column), "_PERCENT_");
  EXPECT_EQ(state_.order_stat, static_cast<uint32_t>(kStatPercent));
}

TEST_F(SummaryStatisticsTest, ColourEntriesCarryTheirChartsKind) {
  // A dot coloured by frequency and a bar coloured by a response: every list gets one entry
  // per column, the colour columns with their chart's kind, so the lists stay parallel.
  TestStatement dot("DOT");
  dot.variable(slot::x, kRegion).variable(slot::y, kCost);
  written(dot);
  // Runs only the colour entry, so the chart's own entry is not added a second time.
  EXPECT_EQ(run_group(dot,
                      [](MatrixPlotContext& c) -> host::Status {
                        return append_color_summary_entry(c, 0, kColorStatFrequency);
                      }),
            0);
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).variable(slot::y, kSales);
  written(bar);
  EXPECT_EQ(run_group(bar,
                      [](MatrixPlotContext& c) -> host::Status {
                        return append_color_summary_entry(c, kWeight, kColorStatMean);
                      }),
            0);
  // Each chart's entry is followed by its colour entry; the frequency colour has no variable and
  // records 0.
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{kCost, 0, kSales, kWeight}));
  EXPECT_EQ(entries(state_.summary_kinds),
            (std::vector<int32_t>{kSummaryDot, kSummaryDot, kSummaryBar, kSummaryBar}));
  // 1 marks the column drawn on the response axis, 0 a colour column.
  EXPECT_EQ(entries(state_.summary_axes), (std::vector<int32_t>{1, 0, 1, 0}));
  EXPECT_EQ(entries(state_.summary_stats),
            (std::vector<int32_t>{kStatSum, kColorStatFrequency, kStatSum, kColorStatMean}));
  // Only kCost gets 1, having no label of its own; kSales has one, and colour columns record 0.
  EXPECT_EQ(entries(state_.summary_label_flags), (std::vector<int32_t>{1, 0, 0, 0}));
  // Colour entries take up numbers too: 2 and 4 belong to them and have no limits.
  EXPECT_EQ(limits(2), nullptr);
  EXPECT_EQ(limits(4), nullptr);
}

TEST_F(SummaryStatisticsTest, CharacterResponseEndsTheStatement) {
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).variable(slot::y, kShop);
  // Calls run_group directly because written() expects success. The refused response must return 1
  // and leave a single message, so no later group adds another.
  EXPECT_EQ(run_group(bar, summarized_part), 1);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::role_needs_number)});
}

}  // namespace
}  // namespace vutest
