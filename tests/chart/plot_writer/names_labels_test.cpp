// The plot's legend label (the user's, the default built by earlier groups, a variable label
// or a fixed word) and its name (given, made unique from the keyword, or none) with the
// legend entry it registers.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "tests/chart/plot_writer/fixture.h"

namespace vutest {
namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

// What earlier groups left in the statement's context.
struct Earlier {
  // A row names just the members it needs; those left at their initial values stand for an earlier
  // group that contributed nothing.
  const char* default_label = "";
  const char* x_label = "";
  const char* response_label = "";
  bool grouped = false;
  bool curve_label = false;
  bool colour = false;
};

// One row of the tables below: the statement is built from the keyword and the fill function, and
// the written text includes the blank that precedes the option.
struct NameCase {
  const char* what;
  const char* keyword;
  StatementFill fill;
  Earlier earlier;
  const char* written;
};

// Sets in the statement's context what the earlier groups of the case left.
void set_earlier(ChartPlotContext& context, const NameCase& c) {
  // Assigns the six values for every case, including the empty and false ones, so a row's outcome
  // follows from its own Earlier members.
  context.default_legend_label = c.earlier.default_label;
  context.analysis_label = c.earlier.x_label;
  context.response_label = c.earlier.response_label;
  context.group_given = c.earlier.grouped;
  context.curve_label = c.earlier.curve_label;
  context.color_legend = c.earlier.colour;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class NamesLabelsTest : public PlotWriterTest {};

// Fill function for rows in which the keyword and the earlier context alone decide the result.
void none(TestStatement&) {}

// Sources of the label are tried in order: the user's text, the default label, the X-variable
// label, the response label and last a fixed word. Blocks stop after the default label, and heat
// maps write no legend label even if one is given.
TEST_F(NamesLabelsTest, LegendLabelPrecedence) {
  const NameCase cases[] = {
      // clang-format off
      {"the user's label first", "SCATTER", [](TestStatement& s) { s.text(slot::legendlabel, "Mine"); }, {.default_label = "95% Predicted", .x_label = "X", .response_label = "Y"}, " LegendLabel=\"Mine\""},
      {"then the default built before", "ELLIPSE", none, {.default_label = "95% Predicted", .response_label = "Y"}, " LegendLabel=\"95(*ESC*){unicode '0025'x} Predicted\""},
      {"then the X-variable label", "HISTOGRAM", none, {.x_label = "Sales in k$", .response_label = "Y"}, " LegendLabel=\"Sales in k$\""},
      {"then the response label", "SCATTER", none, {.response_label = "Cost"}, " LegendLabel=\"Cost\""},
      {"fixed word of a line", "LINEPARM", none, {}, " LegendLabel=\"LineParm\""},
      {"fixed word of a high-low plot", "HIGHLOW", none, {}, " LegendLabel=\"HighLow\""},
      {"fixed word of a parametric ellipse", "ELLIPSEPARM", none, {}, " LegendLabel=\"EllipseParm\""},
      {"fixed word of any other plot", "BAND", none, {}, " LegendLabel=\"Band\""},
      {"a block without a label shows none", "BLOCK", none, {.x_label = "Day"}, ""},
      {"a block with its own label", "BLOCK", [](TestStatement& s) { s.text(slot::legendlabel, "B"); }, {}, " LegendLabel=\"B\""},
      {"a block with a default label", "BLOCK", none, {.default_label = "D"}, " LegendLabel=\"D\""},
      {"heat maps have continuous legends", "HEATMAP", [](TestStatement& s) { s.text(slot::legendlabel, "H"); }, {.response_label = "Y"}, ""},
      {"parametric heat maps too", "HEATMAPPARM", none, {.response_label = "Y"}, ""},
      {"markup characters are escaped", "SCATTER", [](TestStatement& s) { s.text(slot::legendlabel, "A & \"B\" 5%"); }, {}, " LegendLabel=\"A (*ESC*){unicode '0026'x} (*ESC*){unicode '0022'x}B(*ESC*){unicode '0022'x} 5(*ESC*){unicode '0025'x}\""},
      {"the default label reaches the legend escaped", "SCATTER", none, {.default_label = "a&b"}, " LegendLabel=\"a(*ESC*){unicode '0026'x}b\""},
      // clang-format on
  };
  // Three groups run together, yet the expected text holds just the legend label: the arrowhead
  // and error-bar groups write nothing for these statements.
  expect_group({write_arrowheads, write_error_bar_attributes, write_legend_label}, cases, set_earlier);
}

// Covers both results of naming a plot: the NAME option in the text and the entry kept for the
// legends. The entries are checked after the whole table has run.
TEST_F(NamesLabelsTest, NamesAreGivenMadeUniqueOrLeftOut) {
  // The rows share one count per keyword and must stay in this order. The scatter plots become
  // SCATTER, SCATTER1, SCATTER2 and SCATTER3, with the given name "s" using up no number. The lone
  // histogram takes none either, so the one of several is HISTOGRAM1, after the grouped HISTOGRAM.
  const NameCase cases[] = {
      // clang-format off
      {"first scatter", "SCATTER", none, {}, " NAME=\"SCATTER\""},
      {"second scatter", "SCATTER", none, {}, " NAME=\"SCATTER1\""},
      {"a given name is not counted", "SCATTER", [](TestStatement& s) { s.text(slot::name, "s"); }, {}, " NAME=\"s\""},
      {"third scatter", "SCATTER", none, {}, " NAME=\"SCATTER2\""},
      {"grouped series", "SERIES", none, {.grouped = true}, " NAME=\"SERIES\""},
      {"a curve label names the plot", "SERIES", none, {.curve_label = true}, ""},
      {"a given name beside a curve label", "SERIES", [](TestStatement& s) { s.text(slot::name, "c"); }, {.curve_label = true}, " NAME=\"c\""},
      {"a lone histogram", "HISTOGRAM", none, {}, ""},
      {"a grouped histogram", "HISTOGRAM", none, {.grouped = true}, " NAME=\"HISTOGRAM\""},
      {"one of several histograms", "HISTOGRAM", [](TestStatement& s) { s.flag(opt::mark::several_histograms); }, {}, " NAME=\"HISTOGRAM1\""},
      {"a block", "BLOCK", none, {}, ""},
      {"a named block", "BLOCK", [](TestStatement& s) { s.text(slot::name, "b"); }, {}, " NAME=\"b\""},
      {"coloured by a response", "SCATTER", none, {.grouped = true, .colour = true}, " NAME=\"SCATTER3\""},
      {"a name with a quote, escaped as the legends write it", "VBAR", [](TestStatement& s) { s.text(slot::name, "v\"1"); }, {}, " NAME=\"v(*ESC*){unicode '0022'x}1\""},
      // clang-format on
  };
  // Must be set before the table runs, because the coloured row registers its plot under this
  // name; the other rows are not affected by it.
  state_.color_response_name = host::make_atom("Weight");
  // The display list belongs to box plots and adds nothing to the text of these rows.
  expect_group({write_legend_entry_name, write_box_display_list}, cases, set_earlier);
  EXPECT_EQ(stored(state_.legend_names, "SCATTER"), "<Empty>");
  EXPECT_EQ(stored(state_.legend_names, "SCATTER1"), "<Empty>");
  EXPECT_EQ(stored(state_.legend_names, "s"), "<Empty>");
  // A grouped plot is stored with the marker <Group>, an ungrouped one with <Empty>.
  EXPECT_EQ(stored(state_.legend_names, "SERIES"), "<Group>");
  // The series with a curve label got neither a NAME nor an entry, so the next number was not
  // registered.
  EXPECT_EQ(stored(state_.legend_names, "SERIES1"), "<none>");
  EXPECT_EQ(stored(state_.legend_names, "c"), "<Empty>");
  EXPECT_EQ(stored(state_.legend_names, "HISTOGRAM"), "<Group>");
  EXPECT_EQ(stored(state_.legend_names, "HISTOGRAM1"), "<Empty>");
  EXPECT_EQ(stored(state_.legend_names, "b"), "<Empty>");
  // A coloured plot is announced by the continuous legend, under the colour's title.
  EXPECT_EQ(stored(state_.legend_names, "SCATTER3"), "<none>");
  // This row is grouped as well, but the colour takes precedence: the plot is listed with the
  // colour responses and has no <Group> entry among the legend names.
  EXPECT_EQ(stored(state_.color_response_plots, "SCATTER3"), "Weight");
  // Registered as given: the legends escape it when they list it.
  EXPECT_EQ(stored(state_.legend_names, "v\"1"), "<Empty>");
}

// Uses a box plot, for which the second group does write text, and so fixes the order of the two:
// first the name, then the display list.
TEST_F(NamesLabelsTest, BoxDisplayListFollowsTheName) {
  TestStatement box("VBOX");
  // The notches flag puts "notches" at the head of the list, before the elements shown without any
  // option being set.
  box.flag(opt::plot::flag::notches);
  GroupRun run(box, state_);
  EXPECT_EQ(run.run({write_legend_entry_name, write_box_display_list}), 0);
  EXPECT_EQ(run.text(), " NAME=\"VBOX\" display=( notches caps mean median fill outliers)");
}

}  // namespace
}  // namespace vutest
