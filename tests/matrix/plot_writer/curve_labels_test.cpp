// Curve labels of panel plots with their fallbacks, attributes, position and splitting,
// the labels of a band's curves, the step plot's justification, and the legend label.
#include <string>
#include <vector>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

// The writer's texts of the statement, as the roles and earlier groups leave them.
struct Labels {
  // Rows fill these texts with designated initializers, which must follow the order of
  // declaration; a text left out stays empty, and the writers then go on to their next fallback.
  const char* response = "";
  const char* analysis = "";
  // Ends up in default_legend_label, the field in which the display group leaves "95% " for an
  // ellipse.
  const char* limit = "";
  // A grouped plot loses its position: the row with "Trend" and grouped set expects the label
  // alone, without CurveLabelPosition.
  bool grouped = false;
};

// One row of a table: the statement is built from keyword and fill, the context from labels, and
// the result must equal written to the letter, leading space included. An empty written means that
// the group must add nothing.
struct LabelCase {
  const char* what;
  const char* keyword;
  // A plain function pointer, so the lambdas in the tables cannot capture anything.
  void (*fill)(TestStatement&);
  Labels labels;
  const char* written;
};

// Sets in the statement's context the texts the roles and earlier groups left.
void leave_labels(MatrixPlotContext& context, const Labels& labels) {
  context.response_label = labels.response;
  context.analysis_label = labels.analysis;
  context.default_legend_label = labels.limit;
  context.group_given = labels.grouped;
}
// Gives leave_labels the form expect_group needs for its last argument, which receives the context
// together with the whole row.
void set_labels(MatrixPlotContext& context, const LabelCase& c) { leave_labels(context, c.labels); }

class CurveLabelsTest : public MatrixPlotWriterTest {
 protected:
  // The text the groups write over the statement with these texts left before them.
  std::string run(const TestStatement& statement, const MatrixGroups& group, const Labels& labels) {
    // The texts have to be in the context before the group runs, because the group reads its
    // fallbacks from there; hence the setup callback.
    EXPECT_EQ(
        run_group(statement, group, [&labels](MatrixPlotContext& context) { leave_labels(context, labels); }),
        0);
    return take();
  }
};

// Sets the flag without a text, so that the label has to come from a fallback.
constexpr auto kCurveLabel = [](TestStatement& s) { s.flag(opt::plot::flag::curvelabel); };

// With the flag set, the user's text wins over the response label; a parametric line falls back to
// its slope and a density to the word "Frequency". A number becomes quoted text (2 gives
// "slope=2"), while a slope variable is written as a bare column name. Without a position option,
// the default depends on the plot: End for a series, Max for a parametric line.
TEST_F(CurveLabelsTest, CurveLabelAndItsFallbacks) {
  const LabelCase cases[] = {
      // clang-format off
      {"response label", "SERIES", kCurveLabel, {.response = "height"}, " CurveLabel=\"height\" CurveLabelPosition=End"},
      {"text of the user's", "SERIES", [](TestStatement& s) { s.flag(opt::plot::flag::curvelabel).text(slot::curvelabel, "Trend \"A\""); }, {.response = "height"}, " CurveLabel=\"Trend (*ESC*){unicode '0022'x}A(*ESC*){unicode '0022'x}\" CurveLabelPosition=End"},
      {"text on a grouped plot: no position", "SERIES", [](TestStatement& s) { s.flag(opt::plot::flag::curvelabel).text(slot::curvelabel, "Trend"); }, {.grouped = true}, " CurveLabel=\"Trend\""},
      {"slope of a parametric line", "LINEPARM", [](TestStatement& s) { s.flag(opt::plot::flag::curvelabel).number(slot::slope, 2); }, {}, " CurveLabel=\"slope=2\" CurveLabelPosition=Max"},
      {"missing slope of a parametric line",
       "LINEPARM",
       [](TestStatement& s) {
         // A missing slope still yields a label, with the number shown as a period.
         s.flag(opt::plot::flag::curvelabel).number(slot::slope, module_missing_value());
       },
       {},
       " CurveLabel=\"slope=.\" CurveLabelPosition=Max"},
      {"slope variable", "LINEPARM", [](TestStatement& s) { s.flag(opt::plot::flag::curvelabel).variable(slot::slope, kCost); }, {}, " CurveLabel=Cost CurveLabelPosition=Max"},
      {"catalogue word", "DENSITY", kCurveLabel, {}, " CurveLabel=\"Frequency\" CurveLabelPosition=End"},
      {"no flag", "SERIES", [](TestStatement&) {}, {.response = "height"}, ""},
      {"polygon labels are its own", "POLYGON", [](TestStatement& s) { s.flag(opt::plot::flag::curvelabel).text(slot::curvelabelattrs_color, "red"); }, {}, " LabelAttrs=( Color=CXFF0000 )"},
      {"position and splitting",
       "VLINE",
       [](TestStatement& s) {
         // No text is given, so the label is the response label. Position code 2 becomes Min and
         // justification code 3 Center; the split character alone is enough to write
         // CurveLabelSplit=true.
         s.flag(opt::plot::flag::curvelabel)
             .number(slot::curvelabelpos, 2)
             .text(slot::splitchar, "/")
             .flag(opt::plot::flag::splitcharnodrop)
             .number(slot::splitjustify, 3);
       },
       {.response = "Sum of Sales"},
       " CurveLabel=\"Sum of Sales\" CurveLabelPosition=Min CurveLabelSplit=true CurveLabelSplitChar=\"/\""
       " CurveLabelSplitCharDrop=false CurveLabelSplitJustify=Center"},
      {"label attributes: family before size",
       "SERIES",
       [](TestStatement& s) {
         // Size is set before family, yet Family comes first in the result: the order is the
         // writer's, not that of the settings. The attributes also appear without the CURVELABEL
         // flag, and no label comes with them.
         s.number(slot::curvelabelattrs_size, 10)
             .text(slot::curvelabelattrs_family, "Arial")
             .number(slot::curvelabelattrs_weight, 2);
       },
       {},
       " CurveLabelAttrs=( Family=\"Arial\" Size=10 Weight=bold )"},
      {"labels of a high-low plot", "HIGHLOW", [](TestStatement& s) { s.name(slot::curvelabelattrs, "GraphLabelText"); }, {}, " LabelAttrs=GraphLabelText"},
      {"upper band label without the flag", "BAND", [](TestStatement& s) { s.text(opt::band::slot::curvelabelupper, "Upper"); }, {}, " CurveLabelUpper=\"Upper\" CurveLabelPosition=End"},
      {"both band labels",
       "BAND",
       [](TestStatement& s) {
         // The lower label is set first but the upper one is written first, and a single position
         // serves both.
         s.text(opt::band::slot::curvelabellower, "Low").text(opt::band::slot::curvelabelupper, "Up");
       },
       {},
       " CurveLabelUpper=\"Up\" CurveLabelLower=\"Low\" CurveLabelPosition=End"},
      {"justification of a step plot", "STEP", [](TestStatement& s) { s.number(opt::step::slot::justify, 1); }, {}, " Justify=Left"},
      // clang-format on
  };
  // Both groups run for a row, so written is their joint text. The rows of other plots thereby
  // also show that the step group adds no Justify= to them.
  expect_group({write_curve_labels, write_step_justify}, cases, set_labels);
}

// The run's group variable takes precedence over the response label "height" and is written as a
// column name, not as quoted text.
TEST_F(CurveLabelsTest, GroupVariableOfTheRunLabelsTheCurve) {
  state_.group_var_name = host::make_atom("Region");
  TestStatement series("SERIES");
  series.flag(opt::plot::flag::curvelabel);
  EXPECT_EQ(run(series, {write_curve_labels, write_step_justify}, {.response = "height"}),
            " CurveLabel=Region CurveLabelPosition=End");
  // Flags add up on the statement, so CURVELABEL is still set for the second run. The new mark
  // turns the bare name into the literal 'Region'n.
  series.flag(opt::mark::name_literals);
  EXPECT_EQ(run(series, {write_curve_labels, write_step_justify}, {}),
            " CurveLabel='Region'n CurveLabelPosition=End");
}

// Checks the mark that write_curve_labels leaves in the context, rather than the text it writes.
TEST_F(CurveLabelsTest, CurveLabelMarkNamesThePlot) {
  TestStatement text("SERIES");
  text.flag(opt::plot::flag::curvelabel).text(slot::curvelabel, "Trend");
  for (const bool grouped : {false, true}) {
    // Starts false, so the ungrouped pass, which expects true, also proves that the callback ran.
    bool marked = false;
    // The group passed here does nothing. The writer is called inside the setup callback instead,
    // where the test can set the context before the call and read it afterwards.
    run_group(
        text, [](MatrixPlotContext&) -> host::Status { return {}; },
        [&](MatrixPlotContext& context) {
          context.group_given = grouped;
          EXPECT_TRUE(write_curve_labels(context).ok());
          marked = context.curve_label;
        });
    EXPECT_EQ(marked, !grouped) << "a grouped plot's text labels each group, not the plot";
    take();
  }
}

// The user's text comes first, then the analysis or limit label, then the response label, and last
// a fixed word chosen by the plot kind. Heat maps write no legend label even when one is given,
// and a block writes one only when it is given. A percent sign is escaped like a quote: "95%"
// becomes 95 followed by the escape for '0025'x.
TEST_F(CurveLabelsTest, LegendLabel) {
  const LabelCase cases[] = {
      // clang-format off
      {"given", "SCATTER", [](TestStatement& s) { s.text(slot::legendlabel, "My \"plot\""); }, {.response = "Cost"}, " LegendLabel=\"My (*ESC*){unicode '0022'x}plot(*ESC*){unicode '0022'x}\""},
      {"response label", "SCATTER", [](TestStatement&) {}, {.response = "Cost"}, " LegendLabel=\"Cost\""},
      {"analysis label first", "HISTOGRAM", [](TestStatement&) {}, {.response = "Cost", .analysis = "Sales in k$"}, " LegendLabel=\"Sales in k$\""},
      {"limit label first", "ELLIPSE", [](TestStatement&) {}, {.response = "Cost", .limit = "95% Prediction Ellipse"}, " LegendLabel=\"95(*ESC*){unicode '0025'x} Prediction Ellipse\""},
      {"band of numbers", "BAND", [](TestStatement&) {}, {}, " LegendLabel=\"Band\""},
      {"basic bar without response", "VBARBASIC", [](TestStatement&) {}, {}, " LegendLabel=\"Band\""},
      {"parametric line", "LINEPARM", [](TestStatement&) {}, {}, " LegendLabel=\"LineParm\""},
      {"high-low", "HIGHLOW", [](TestStatement&) {}, {}, " LegendLabel=\"HighLow\""},
      {"ellipse parameters", "ELLIPSEPARM", [](TestStatement&) {}, {}, " LegendLabel=\"EllipseParm\""},
      {"heat map", "HEATMAP", [](TestStatement& s) { s.text(slot::legendlabel, "x"); }, {}, ""},
      {"heat-map parameters", "HEATMAPPARM", [](TestStatement&) {}, {.response = "Cost"}, ""},
      {"block", "BLOCK", [](TestStatement&) {}, {.response = "Cost"}, ""},
      {"block with a label", "BLOCK", [](TestStatement& s) { s.text(slot::legendlabel, "Phases"); }, {}, " LegendLabel=\"Phases\""},
      // clang-format on
  };
  expect_group(write_legend_label, cases, set_labels);
}

}  // namespace
}  // namespace vutest
