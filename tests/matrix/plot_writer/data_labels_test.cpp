// Data labels of the panel procedure's plots: the label column, the fit policy, the split
// options and the position, all only under DATALABEL.
#include <string>
#include <vector>

#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_writer.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
// The rows set this slot on scatter, dot and line statements too, so they rely on those plots
// sharing its number. The histogram has a slot of its own, which holds a number instead of a
// variable.
constexpr int kLabel = opt::vbar::slot::datalabel;
// Codes seen in the rows: 2 gives Mean, 4 the percent and 5 Median; with no code a response is
// summed and a chart without a response counts.
constexpr int kStat = opt::vbar::slot::stat;

// The roles, " /", the statistics of summarized charts, the colour options and the labels.
host::Status label_part(MatrixPlotContext& context) {
  // The order of the list is the order of the text: ColorResponse= comes before DataLabel=, and
  // the position comes last. The label may also name the colour response's summary column.
  return roles_then(context, {write_summary_statistics, write_color_response, write_data_label_values,
                              write_data_label_position});
}

struct Case {
  const char* what;
  const char* keyword;
  StatementFill fill;
  const char* written;
  // The complete list of expected message ids in order; an empty list asserts that the row reports
  // nothing.
  std::vector<std::string> messages;
};

class DataLabelsTest : public MatrixPlotWriterTest {
 protected:
  // Does not reset the state, so several statements of one test can share the summary columns
  // planned for them and the list of carried variables.
  std::string written(const TestStatement& statement) {
    EXPECT_EQ(run_group(statement, label_part), 0);
    return take();
  }
  // Runs each row on a statement of its own and compares both the text and the messages.
  void check(std::span<const Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Rows expect their column numbers to start at 1 (_Sum1_Sales_ in one row, _Mean1_Cost_ in
      // the next) and their own messages alone, so nothing may be left from the row before.
      start_afresh();
      TestStatement statement(c.keyword);
      c.fill(statement);
      EXPECT_EQ(written(statement), c.written);
      EXPECT_EQ(message_ids(), c.messages);
    }
  }
};

// What DATALABEL turns into without a label variable depends on the plot: summarized bars get
// DataLabelType=auto, lines and dots name their statistic column, basic bars get barLabel=TRUE and
// a scatter names its response. For a dot plot the category in slot x is written as Y=, with the
// statistic on X=.
TEST_F(DataLabelsTest, LabelColumnOfEachPlotKind) {
  const Case cases[] = {
      // clang-format off
      {"dot without a response: the percent", "DOT", [](TestStatement& s) { s.variable(slot::x, kRegion).number(kStat, 4).flag(flag::datalabel); }, " Y=Region X=_PERCENT_ / DataLabel=_PERCENT_", {}},
      {"line without a response: the frequency", "VLINE", [](TestStatement& s) { s.variable(slot::x, kRegion).flag(flag::datalabel); }, " X=Region Y=_FREQUENCY_ / DataLabel=_FREQUENCY_", {}},
      {"summarized bar without a response", "HBAR", [](TestStatement& s) { s.variable(slot::x, kRegion).flag(flag::datalabel); }, " X=Region Y=_FREQUENCY_ / DataLabelType=auto", {}},
      {"summarized bar with a response", "VBAR", [](TestStatement& s) { s.variable(slot::x, kRegion).variable(slot::y, kSales).flag(flag::datalabel); }, " X=Region Y=_Sum1_Sales_ / DataLabelType=auto", {}},
      {"summarized line: its own column",
       "VLINE",
       [](TestStatement& s) {
         // Statistic 2 makes the column _Mean1_Cost_, and the axis and the label name that same
         // column.
         s.variable(slot::x, kRegion).variable(slot::y, kCost).number(kStat, 2).flag(flag::datalabel);
       },
       " X=Region Y=_Mean1_Cost_ / DataLabel=_Mean1_Cost_",
       {}},
      {"basic bar with a response", "VBARBASIC", [](TestStatement& s) { s.variable(slot::x, kRegion).variable(slot::y, kCost).flag(flag::datalabel); }, " X=Region Y=Cost / barLabel=TRUE", {}},
      {"basic bar without a response", "HBARBASIC", [](TestStatement& s) { s.variable(slot::x, kRegion).flag(flag::datalabel); }, " X=Region / barLabel=TRUE", {}},
      {"scatter: the response", "SCATTER", [](TestStatement& s) { s.variable(slot::x, kSales).variable(slot::y, kCost).flag(flag::datalabel); }, " X=Sales Y=Cost / DataLabel=Cost", {}},
      {"scatter: a variable",
       "SCATTER",
       [](TestStatement& s) {
         // A label variable replaces the response as the label; a scatter is not summarized, so
         // the variable keeps its own name.
         s.variable(slot::x, kSales).variable(slot::y, kCost).variable(kLabel, kShop).flag(flag::datalabel);
       },
       " X=Sales Y=Cost / DataLabel=Shop",
       {}},
      {"a plot without a response labels nothing", "VBARPARM", [](TestStatement& s) { s.variable(slot::x, kRegion).flag(flag::datalabel); }, " X=Region /", {}},
      {"summarized chart: its response named",
       "VBAR",
       [](TestStatement& s) {
         // Naming the chart's own response switches a bar from DataLabelType=auto to an explicit
         // column. With statistic 5 that is _Median1_Cost_, not the raw variable Cost.
         s.variable(slot::x, kRegion)
             .variable(slot::y, kCost)
             .number(kStat, 5)
             .variable(kLabel, kCost)
             .flag(flag::datalabel);
       },
       " X=Region Y=_Median1_Cost_ / DataLabel=_Median1_Cost_",
       {}},
      {"summarized chart: its colour response named",
       "VBAR",
       [](TestStatement& s) {
         // The response takes column 1 and the colour response column 2; the label reuses the
         // second instead of asking for a third. Code 12 of COLORSTAT gives Mean, which STAT codes
         // as 2, so the two options do not share their codes.
         s.variable(slot::x, kRegion)
             .variable(slot::y, kCost)
             .variable(slot::colorresponse, kSales)
             .number(opt::vbar::slot::colorstat, 12)
             .variable(kLabel, kSales)
             .flag(flag::datalabel);
       },
       " X=Region Y=_Sum1_Cost_ / ColorResponse=_Mean2_Sales_ DataLabel=_Mean2_Sales_",
       {}},
      {"summarized chart: another variable is carried",
       "DOT",
       [](TestStatement& s) {
         // Weight is neither the response nor the colour response, so the label keeps the
         // variable's own name.
         s.variable(slot::x, kRegion)
             .variable(slot::y, kCost)
             .variable(kLabel, kWeight)
             .flag(flag::datalabel);
       },
       " Y=Region X=_Sum1_Cost_ / DataLabel=Weight",
       {}},
      {"histogram: the bare flag", "HISTOGRAM", [](TestStatement& s) { s.variable(slot::x, kSales).flag(flag::datalabel); }, " Sales / DataLabelType=Auto", {}},
      {"histogram: a label type",
       "HISTOGRAM",
       [](TestStatement& s) {
         // Code 5 becomes Proportion; the bare flag in the row above gives Auto.
         s.variable(slot::x, kSales).number(opt::histogram::slot::datalabel, 5).flag(flag::datalabel);
       },
       " Sales / DataLabelType=Proportion",
       {}},
      {"nothing without DATALABEL",
       "SCATTER",
       [](TestStatement& s) {
         // Split character, position and fit policy are all set, but without the flag they are
         // dropped without a message.
         s.variable(slot::x, kSales)
             .variable(slot::y, kCost)
             .text(slot::splitchar, "/")
             .number(slot::datalabelpos, 2)
             .number(slot::datalabelfitpolicy, 2);
       },
       " X=Sales Y=Cost /",
       {}},
      // clang-format on
  };
  check(cases);
}

// How a split character is written depends on the plot: scatter and box plots get
// DataLabelSplit=true, whereas bars express splitting through their fit policy.
TEST_F(DataLabelsTest, FitPolicySplitAndPosition) {
  const Case cases[] = {
      // clang-format off
      {"split labels of a scatter go to the top right",
       "SCATTER",
       [](TestStatement& s) {
         // Split labels without a position are put at TopRight, and the user is told so by a
         // message.
         s.variable(slot::x, kSales)
             .variable(slot::y, kCost)
             .text(slot::splitchar, "/")
             .flag(flag::datalabel);
       },
       " X=Sales Y=Cost / DataLabel=Cost DataLabelSplit=true DataLabelSplitChar=\"/\""
       " dataLabelPosition=TopRight",
       {id(msg::matrix::split_labels_top_right)}},
      {"split labels with a position, kept and justified",
       "SCATTER",
       [](TestStatement& s) {
         // A position of the user's, here code 8 for BottomLeft, is kept, so the message of the
         // row above does not appear.
         s.variable(slot::x, kSales)
             .variable(slot::y, kCost)
             .text(slot::splitchar, "-")
             .flag(opt::plot::flag::splitcharnodrop)
             .number(slot::splitjustify, 3)
             .number(slot::datalabelpos, 8)
             .flag(flag::datalabel);
       },
       " X=Sales Y=Cost / DataLabel=Cost DataLabelSplit=true DataLabelSplitChar=\"-\""
       " DataLabelSplitCharDrop=false DataLabelSplitJustify=Center dataLabelPosition=BottomLeft",
       {}},
      {"bar with a fit policy splits as the policy says",
       "VBARPARM",
       [](TestStatement& s) {
         // The given policy 4 (Rotate) stays in force; the split character is passed along without
         // DataLabelSplit=true.
         s.variable(slot::x, kRegion)
             .variable(slot::y, kCost)
             .text(slot::splitchar, "/")
             .number(slot::datalabelfitpolicy, 4)
             .flag(flag::datalabel);
       },
       " X=Region Y=Cost / DataLabel=Cost dataLabelFitPolicy=Rotate DataLabelSplitChar=\"/\"",
       {}},
      {"bar without a fit policy always splits",
       "VBAR",
       [](TestStatement& s) {
         // With no policy given, splitalways is filled in, as otherwise nothing in the text would
         // ask for a split.
         s.variable(slot::x, kRegion).text(slot::splitchar, "/").flag(flag::datalabel);
       },
       " X=Region Y=_FREQUENCY_ / DataLabelType=auto DataLabelFitPolicy=splitalways DataLabelSplitChar=\"/\"",
       {}},
      {"basic bar's own fit policy",
       "VBARBASIC",
       [](TestStatement& s) {
         // A basic bar writes its policy under the name barLabelFitPolicy, matching its
         // barLabel=TRUE.
         s.variable(slot::x, kRegion).number(slot::datalabelfitpolicy, 5).flag(flag::datalabel);
       },
       " X=Region / barLabel=TRUE barLabelFitPolicy=InsidePreferred",
       {}},
      {"box: no position for split labels", "VBOX", [](TestStatement& s) { s.variable(slot::y, kCost).text(slot::splitchar, "/").flag(flag::datalabel); }, " Y=Cost / DataLabel=Cost DataLabelSplit=true DataLabelSplitChar=\"/\"", {}},
      {"line chart: the position given",
       "HLINE",
       [](TestStatement& s) {
         // The position is set before the policy but written after it, because the position has
         // its own group at the end of label_part.
         s.variable(slot::x, kRegion)
             .number(slot::datalabelpos, 10)
             .number(slot::datalabelfitpolicy, 1)
             .flag(flag::datalabel);
       },
       " X=Region Y=_FREQUENCY_ / DataLabel=_FREQUENCY_ dataLabelFitPolicy=None"
       " dataLabelPosition=Center",
       {}},
      {"a split character is written between quotes, escaped",
       "SCATTER",
       [](TestStatement& s) {
         // An unescaped quote would end the quoted option value early, so it is written as an
         // escape sequence.
         s.variable(slot::x, kSales)
             .variable(slot::y, kCost)
             .text(slot::splitchar, "\"")
             .number(slot::datalabelpos, 2)
             .flag(flag::datalabel);
       },
       " X=Sales Y=Cost / DataLabel=Cost DataLabelSplit=true DataLabelSplitChar=\"(*ESC*){unicode '0022'x}\""
       " dataLabelPosition=Top",
       {}},
      // clang-format on
  };
  check(cases);
}

// A label variable that another chart summarises, before or after it, names that chart's
// column: the summary table has no other column for it.
TEST_F(DataLabelsTest, LabelNamingAnotherChartsResponse) {
  // The dot plot has no response and labels with Weight, which only the third statement analyses,
  // as its colour response.
  TestStatement dot("DOT");
  dot.variable(slot::x, kRegion).variable(kLabel, kWeight).flag(flag::datalabel);
  TestStatement bar("VBAR");
  bar.variable(slot::x, kRegion).variable(slot::y, kSales).number(kStat, 2);
  TestStatement colored("VBAR");
  colored.variable(slot::x, kRegion).variable(slot::y, kCost).variable(slot::colorresponse, kWeight);
  TestStatement line("VLINE");
  line.variable(slot::x, kRegion).variable(slot::y, kCost).variable(kLabel, kSales).flag(flag::datalabel);
  dot.then(bar).then(colored).then(line);
  // Planning has to see the whole chain before the first statement is written; otherwise the dot
  // plot could not know the column of a later chart. The numbers run on through the chain: 2 for
  // the bar, 3 and 4 for the coloured bar, 5 for the line.
  matrix_plan_summary_columns(&dot.node(), state_);
  EXPECT_EQ(written(dot), " Y=Region X=_FREQUENCY_ / DataLabel=_Sum4_Weight_");
  EXPECT_EQ(written(bar), " X=Region Y=_Mean2_Sales_ /");
  EXPECT_EQ(written(colored), " X=Region Y=_Sum3_Cost_ / ColorResponse=_Sum4_Weight_");
  // The reference also works backwards: Sales was analysed by the earlier bar as a mean, so the
  // label is _Mean2_Sales_ although the line itself shows a sum.
  EXPECT_EQ(written(line), " X=Region Y=_Sum5_Cost_ / DataLabel=_Mean2_Sales_");
  // Not summarized: the plot reads the variable itself.
  TestStatement scatter("SCATTER");
  // Sales still has its column _Mean2_Sales_ in the state at this point, yet a scatter must not
  // use it.
  scatter.variable(slot::x, kSales).variable(slot::y, kCost).variable(kLabel, kSales).flag(flag::datalabel);
  EXPECT_EQ(written(scatter), " X=Sales Y=Cost / DataLabel=Sales");
}

// A label variable that is no summary column has to be carried into the summary data by name, or
// the chart could not read it there.
TEST_F(DataLabelsTest, SummarizedChartsCarryTheirLabelVariables) {
  // An assertion that stops the test, because the final check reads this list.
  ASSERT_TRUE(host::List::create(state_.plot_carried_vars).ok());
  TestStatement dot("DOT");
  dot.variable(slot::x, kRegion).variable(slot::y, kCost).variable(kLabel, kWeight).flag(flag::datalabel);
  // Only the effect on the state matters here; the text is covered by the table of label columns.
  written(dot);
  TestStatement scatter("SCATTER");
  scatter.variable(slot::x, kSales).variable(slot::y, kCost).variable(kLabel, kShop).flag(flag::datalabel);
  written(scatter);
  // The exact list shows that the scatter's Shop is not carried and that the dot plot's own roles,
  // Region and Cost, are not added either.
  EXPECT_EQ(entries(state_.plot_carried_vars), std::vector<int32_t>{kWeight});
}

}  // namespace
}  // namespace vutest
