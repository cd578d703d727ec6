// The colour statistic and colour response of the panel procedure's plots: what each writes,
// the messages, the legend title it leaves and the colour entry of summarized charts.
#include <string>
#include <vector>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "template/plot/plot_codes.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
// Statistic of the chart's own response. It has its own codes: 2 is the mean here, while the
// colour statistic slots use 12.
constexpr int kStat = opt::vbar::slot::stat;
// Used for all the summarized charts in these tests, DOT and HBAR as well as VBAR.
constexpr int kSummaryColorStat = opt::vbar::slot::colorstat;
// The basic bars take their colour statistic from this slot too. In both colour slots 11 is sum,
// 12 mean, 13 frequency and 14 percent; 15 is the median.
constexpr int kHeatMapColorStat = opt::heatmap::slot::colorstat;

// The roles, " /", the statistics of summarized charts and the colour options.
host::Status colour_part(MatrixPlotContext& context) {
  // The chart's own column takes its number before the colour column does, so Cost coloured by the
  // mean of Sales gives _Sum1_Cost_ and then _Mean2_Sales_.
  return roles_then(context, {write_summary_statistics, write_color_response});
}

struct Case {
  const char* what;
  const char* keyword;
  StatementFill fill;
  const char* written;
  // Ids in the order they are issued. The whole list is compared, so an empty one means that no
  // message may appear.
  std::vector<std::string> messages;
  const char* title;  // the colour legend's title; "" when the plot leaves none
  const char* label;  // the title's label; "" when none
};

class ColorResponseTest : public MatrixPlotWriterTest {
 protected:
  // RangeAttributeMaps adds its ids to this map; the other tests add none.
  void SetUp() override { ASSERT_TRUE(host::Map::create(state_.rattrmap_ids).ok()); }

  // Runs the statement through colour_part with the given range map id in the context, checks the
  // returned status and hands back the text written since the last take. State and messages stay,
  // so consecutive calls act like consecutive statements of one step.
  std::string written(const TestStatement& statement, std::string_view rattr_id = {}, int32_t expected = 0) {
    EXPECT_EQ(run_group(statement, colour_part,
                        [&](MatrixPlotContext& context) { context.rattr_id = std::string(rattr_id); }),
              expected);
    return take();
  }
  static std::string text_of(HostAtom atom) {
    // A null atom reads as an empty string, so the case table can say "no title" without a
    // separate check.
    return atom == nullptr ? "" : std::string(host::atom_text(atom));
  }
};

TEST_F(ColorResponseTest, EachPlotKindWritesItsColour) {
  const Case cases[] = {
      // clang-format off
      {"summarized chart, colour statistic of a response",
       "VBAR",
       [](TestStatement& s) {
         // The legend title joins the variable's label and the statistic into "Sales in k$
         // (Mean)", and the separate label is therefore left empty.
         s.variable(slot::x, kRegion)
             .variable(slot::y, kCost)
             .variable(slot::colorresponse, kSales)
             .number(kSummaryColorStat, 12);
       },
       " X=Region Y=_Sum1_Cost_ / ColorResponse=_Mean2_Sales_",
       {},
       "Sales in k$ (Mean)",
       ""},
      {"summarized chart, the sum by default",
       "DOT",
       [](TestStatement& s) {
         // DOT puts the category on Y and the statistic on X. With no statistic given the colour
         // is summed, and the title is the plain name Cost.
         s.variable(slot::x, kRegion).variable(slot::y, kSales).variable(slot::colorresponse, kCost);
       },
       " Y=Region X=_Sum1_Sales_ / ColorResponse=_Sum2_Cost_",
       {},
       "Cost",
       ""},
      {"summarized chart, percent without a response", "HBAR", [](TestStatement& s) { s.variable(slot::x, kRegion).number(kSummaryColorStat, 14); }, " X=Region Y=_FREQUENCY_ / ColorResponse=_PERCENT_", {}, "Percent", ""},
      {"summarized chart, frequency without a response",
       "VBAR",
       [](TestStatement& s) {
         // A frequency needs no variable, so its column is _FREQUENCY_, without an entry number or
         // a variable name.
         s.variable(slot::x, kRegion).variable(slot::y, kCost).number(kSummaryColorStat, 13);
       },
       " X=Region Y=_Sum1_Cost_ / ColorResponse=_FREQUENCY_",
       {},
       "Frequency",
       ""},
      {"summarized chart, a statistic needs a response",
       "VBAR",
       [](TestStatement& s) {
         // A median has nothing to work on without a response: the message is issued, no colour
         // option follows the slash and no title is left.
         s.variable(slot::x, kRegion).variable(slot::y, kCost).number(kSummaryColorStat, 15);
       },
       " X=Region Y=_Sum1_Cost_ /",
       {id(msg::matrix::color_stat_needs_response)},
       "",
       ""},
      {"scatter: a marker gradient",
       "SCATTER",
       [](TestStatement& s) {
         // The scatter plot has its own option name, and it keeps the variable's name and label
         // apart because no statistic is involved.
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::colorresponse, kSales);
       },
       " X=Sales Y=Cost / MarkerColorGradient=Sales",
       {},
       "Sales",
       "Sales in k$"},
      {"series: the colour response",
       "SERIES",
       [](TestStatement& s) {
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::colorresponse, kWeight);
       },
       " X=Sales Y=Cost / ColorResponse=Weight",
       {},
       "Weight",
       ""},
      {"heat map coloured by a response sums it",
       "HEATMAP",
       [](TestStatement& s) {
         // The heat map writes its statistic even when the statement gives none; a response alone
         // means sum.
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::colorresponse, kWeight);
       },
       " X=Sales Y=Cost / colorstat=sum ColorResponse=Weight",
       {},
       "Weight",
       ""},
      {"heat map, the mean of a response",
       "HEATMAP",
       [](TestStatement& s) {
         s.variable(slot::x, kSales)
             .variable(slot::y, kCost)
             .variable(slot::colorresponse, kWeight)
             .number(kHeatMapColorStat, 12);
       },
       " X=Sales Y=Cost / colorstat=mean ColorResponse=Weight",
       {},
       "Weight",
       ""},
      {"heat map, a statistic without a response",
       "HEATMAP",
       [](TestStatement& s) {
         // Unlike a summarized chart, the heat map still writes the statistic after the message,
         // and the legend title falls back to Frequency.
         s.variable(slot::x, kSales).variable(slot::y, kCost).number(kHeatMapColorStat, 12);
       },
       " X=Sales Y=Cost / colorstat=mean",
       {id(msg::matrix::color_stat_needs_response)},
       "Frequency",
       ""},
      {"heat map, the frequency",
       "HEATMAP",
       [](TestStatement& s) {
         // Frequency is valid without a response, so no message appears. The title is the same as
         // for a heat map with no colour options.
         s.variable(slot::x, kSales).variable(slot::y, kCost).number(kHeatMapColorStat, 13);
       },
       " X=Sales Y=Cost / colorstat=freq",
       {},
       "Frequency",
       ""},
      {"heat map without colour options", "HEATMAP", [](TestStatement& s) { s.variable(slot::x, kSales).variable(slot::y, kCost); }, " X=Sales Y=Cost /", {}, "Frequency", ""},
      {"basic bar coloured by percent drops the response",
       "VBARBASIC",
       [](TestStatement& s) {
         // Percent counts observations, so the response is dropped with a message and
         // colorByFreq=true takes the place of ColorResponse.
         s.variable(slot::x, kRegion)
             .variable(slot::y, kCost)
             .variable(slot::colorresponse, kSales)
             .number(kHeatMapColorStat, 14);
       },
       " X=Region Y=Cost / colorstat=pct colorByFreq=true",
       {id(msg::matrix::color_response_ignored)},
       "Percent",
       ""},
      {"basic bar, the mean of a response",
       "HBARBASIC",
       [](TestStatement& s) {
         // A mean does use the response, so it is kept and colorByFreq is absent.
         s.variable(slot::x, kRegion)
             .variable(slot::y, kCost)
             .variable(slot::colorresponse, kSales)
             .number(kHeatMapColorStat, 12);
       },
       " X=Region Y=Cost / colorstat=mean ColorResponse=Sales",
       {},
       "Sales",
       "Sales in k$"},
      {"no colour options", "SCATTER", [](TestStatement& s) { s.variable(slot::x, kSales).variable(slot::y, kCost); }, " X=Sales Y=Cost /", {}, "", ""},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Summary entries, messages and titles build up from one statement to the next, so without a
    // fresh start a case would see what earlier ones left.
    start_afresh();
    TestStatement statement(c.keyword);
    c.fill(statement);
    // This call runs the statement, so it has to come before the checks on messages and titles.
    EXPECT_EQ(written(statement), c.written);
    EXPECT_EQ(message_ids(), c.messages);
    EXPECT_EQ(text_of(state_.color_response_name), c.title);
    EXPECT_EQ(text_of(state_.color_response_label), c.label);
  }
}

// The three statements share one message list, and their written text is ignored.
TEST_F(ColorResponseTest, MessagesNameTheStatisticAndTheStatement) {
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).variable(slot::y, kCost).number(kSummaryColorStat, 15);
  written(bar);
  TestStatement heat("HEATMAP");
  // The statistic is given outright as code 11, so its name SUM can appear in the message even
  // though there is no response to sum.
  heat.variable(slot::x, kSales).variable(slot::y, kCost).number(kHeatMapColorStat, 11);
  written(heat);
  TestStatement basic("HBARBASIC");
  basic.variable(slot::x, kRegion).variable(slot::colorresponse, kSales).number(kHeatMapColorStat, 13);
  written(basic);
  // The argument checks below index into this list, so a wrong count must stop the test here.
  ASSERT_EQ(message_ids(), (std::vector<std::string>{id(msg::matrix::color_stat_needs_response),
                                                     id(msg::matrix::color_stat_needs_response),
                                                     id(msg::matrix::color_response_ignored)}));
  EXPECT_EQ(message_args(0), std::vector<std::string>{"MEDIAN"});
  EXPECT_EQ(message_args(1), std::vector<std::string>{"SUM"});
  EXPECT_EQ(message_args(2), (std::vector<std::string>{"FREQ", "HBARBASIC"}));
}

TEST_F(ColorResponseTest, HeatMapLegendShowsWholeNumbersOnlyForCounts) {
  struct HeatCase {
    const char* what;
    StatementFill fill;
    // Expected heat_map_present after the run: 1 keeps whole numbers in the legend, 0 does not.
    int32_t integer;
  };
  // Only plain counts keep the 1. Frequency alone qualifies, but frequency together with a
  // response does not, and neither does a mean refused for lack of a response.
  const HeatCase cases[] = {
      {"frequency", [](TestStatement& s) { s.number(kHeatMapColorStat, 13); }, 1},
      {"percent", [](TestStatement& s) { s.number(kHeatMapColorStat, 14); }, 0},
      {"mean refused", [](TestStatement& s) { s.number(kHeatMapColorStat, 12); }, 0},
      {"response", [](TestStatement& s) { s.variable(slot::colorresponse, kWeight); }, 0},
      {"frequency of a response",
       [](TestStatement& s) { s.variable(slot::colorresponse, kWeight).number(kHeatMapColorStat, 13); }, 0},
      {"nothing", [](TestStatement&) {}, 1},
  };
  for (const HeatCase& c : cases) {
    SCOPED_TRACE(c.what);
    start_afresh();
    // Starting from 1 makes the 0 cases prove that the writer cleared the value.
    state_.heat_map_present = 1;  // as the keyword dispatch leaves it
    TestStatement heat("HEATMAP");
    heat.variable(slot::x, kSales).variable(slot::y, kCost);
    c.fill(heat);
    written(heat);
    EXPECT_EQ(state_.heat_map_present, c.integer);
  }
}

TEST_F(ColorResponseTest, CharacterResponseEndsTheStatementOfEveryKind) {
  for (const char* keyword : {"SCATTER", "VBAR", "HEATMAP", "POLYGON", "VBARBASIC"}) {
    SCOPED_TRACE(keyword);
    start_afresh();
    TestStatement statement(keyword);
    // The other roles are left unset, yet the only message expected is the one about the character
    // variable.
    statement.variable(slot::colorresponse, kShop);
    // Status 1 is expected here, where the other tests expect 0.
    written(statement, {}, 1);
    EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::role_needs_number)});
    EXPECT_EQ(message_args(0), (std::vector<std::string>{" COLORRESPONSE", "COLORRESPONSE=", "Shop"}));
  }
}

TEST_F(ColorResponseTest, NoStatLabelKeepsTheVariablesOwnTitle) {
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion)
      .variable(slot::y, kCost)
      .variable(slot::colorresponse, kSales)
      .flag(opt::plot::flag::nostatlabel);
  // With the flag set, the name and label stay separate, whereas the mean case without it folds
  // the label and the statistic into the title.
  EXPECT_EQ(written(bar), " X=Region Y=_Sum1_Cost_ / ColorResponse=_Sum2_Sales_");
  EXPECT_EQ(text_of(state_.color_response_name), "Sales");
  EXPECT_EQ(text_of(state_.color_response_label), "Sales in k$");
}

// A coloured summarized chart adds one entry to every summary list, so a later chart's
// limits keep the number of its own entry.
TEST_F(ColorResponseTest, ColourEntryKeepsTheSummaryListsParallel) {
  // The number in a column name is the entry's position in the summary lists. This bar takes 1 for
  // Cost and 2 for Sales, the dot plot takes 3 and 4, and the last bar therefore starts at 5.
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion)
      .variable(slot::y, kCost)
      .variable(slot::colorresponse, kSales)
      .number(kSummaryColorStat, 12);
  EXPECT_EQ(written(bar), " X=Region Y=_Sum1_Cost_ / ColorResponse=_Mean2_Sales_");
  TestStatement dot("DOT");
  // Both columns are frequencies and show no number, but each still takes up an entry.
  dot.variable(slot::x, kRegion).number(kSummaryColorStat, 13);
  EXPECT_EQ(written(dot), " Y=Region X=_FREQUENCY_ / ColorResponse=_FREQUENCY_");
  TestStatement line("VBAR");
  // Limits code 1 asks for both sides, so an upper and a lower column are written, and both must
  // carry the number 5.
  line.variable(slot::x, kRegion).variable(slot::y, kWeight).number(kStat, 2).number(slot::limits, 1);
  EXPECT_EQ(written(line), " X=Region Y=_Mean5_Weight_ / ErrorUpper=_ERRORUPPER5_ ErrorLower=_ERRORLOWER5_");
  // A 0 marks an entry without a variable, here the two frequencies of the dot plot.
  EXPECT_EQ(entries(state_.summary_responses), (std::vector<int32_t>{kCost, kSales, 0, 0, kWeight}));
  // Colour entries use their own statistic codes, so the mean for a colour differs from the mean
  // for a response.
  EXPECT_EQ(entries(state_.summary_stats),
            (std::vector<int32_t>{kStatSum, kColorStatMean, kStatFrequency, kColorStatFrequency, kStatMean}));
  // An entry for the chart's own response has 1, and a colour entry has 0.
  EXPECT_EQ(entries(state_.summary_axes), (std::vector<int32_t>{1, 0, 1, 0, 1}));
  EXPECT_EQ(entries(state_.summary_kinds),
            (std::vector<int32_t>{kSummaryBar, kSummaryBar, kSummaryDot, kSummaryDot, kSummaryBar}));
  EXPECT_EQ(entries(state_.summary_label_flags), (std::vector<int32_t>{1, 0, 0, 0, 1}));
  int32_t count = 0;
  // The limits list must be as long as the others even though only one chart asks for limits.
  // Entries without limits hold null, as entry 2 shows, and positions count from 1.
  ASSERT_TRUE(state_.summary_limits.count(count).ok());
  EXPECT_EQ(count, 5);
  EXPECT_EQ(limits(2), nullptr);
  ASSERT_NE(limits(5), nullptr);
  EXPECT_EQ(limits(5)->sides, 1);
  // Region is used by three statements but registered once, and the frequencies register nothing.
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kRegion, kCost, kSales, kWeight}))
      << "the colour variable is a column";
}

// Plots that are not summarized add no summary entry for their colour.
TEST_F(ColorResponseTest, OtherPlotsAddNoSummaryEntry) {
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).variable(slot::y, kCost);
  written(bar);
  TestStatement heat("HEATMAP");
  heat.variable(slot::x, kSales).variable(slot::y, kCost).number(kHeatMapColorStat, 13);
  written(heat);
  TestStatement basic("VBARBASIC");
  basic.variable(slot::x, kRegion).number(kHeatMapColorStat, 14);
  written(basic);
  // Only Cost from the first bar is listed; the heat map and the basic bar run after it and must
  // leave the lists as they were.
  EXPECT_EQ(entries(state_.summary_responses), std::vector<int32_t>{kCost});
  EXPECT_EQ(entries(state_.summary_axes), std::vector<int32_t>{1});
}

TEST_F(ColorResponseTest, RangeAttributeMaps) {
  // Registers two known ids, so that a second map for the same variable can be told apart from an
  // id that does not exist.
  for (const char* id : {"Temp", "Other"})
    ASSERT_TRUE(state_.rattrmap_ids.add(host::Value::atom(host::make_atom(id)), host::Value::int32(1)).ok());
  TestStatement scatter("SCATTER");
  scatter.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::colorresponse, kWeight);
  // A known id replaces the plain column with the id, an underscore and the upper-case column
  // name: Temp and Weight give Temp_WEIGHT.
  EXPECT_EQ(written(scatter, "Temp"), " X=Sales Y=Cost / colorResponse=Temp_WEIGHT");
  TestStatement series("SERIES");
  series.variable(slot::x, kSales).variable(slot::y, kCost).variable(slot::colorresponse, kWeight);
  // Weight is already tied to Temp, so a different id for it causes the conflict message and the
  // plain column is written. The unknown id on the next call falls back in the same way, with its
  // own message.
  EXPECT_EQ(written(series, "Other"), " X=Sales Y=Cost / ColorResponse=Weight");
  EXPECT_EQ(written(series, "Unknown"), " X=Sales Y=Cost / ColorResponse=Weight");
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).variable(slot::y, kCost).variable(slot::colorresponse, kWeight);
  // The summary column itself begins with an underscore, so joining Temp_ and _SUM2_WEIGHT_ gives
  // two in a row. Using Temp again is no conflict, and only the two earlier messages are expected.
  EXPECT_EQ(written(bar, "Temp"), " X=Region Y=_Sum1_Cost_ / colorResponse=Temp__SUM2_WEIGHT_");
  ASSERT_EQ(message_ids(), (std::vector<std::string>{id(msg::chart::range_map_conflict),
                                                     id(msg::chart::unknown_range_map_id)}));
  EXPECT_EQ(message_args(0), std::vector<std::string>{"Weight"});
  EXPECT_EQ(message_args(1), std::vector<std::string>{"Unknown"});
}

}  // namespace
}  // namespace vutest
