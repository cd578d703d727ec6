// The plot's legend-entry name: given, made from the keyword, or none, and where it is
// registered for the legends.
#include <string>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

// Checks how write_legend_entry_name picks a plot's name, writes it as NAME= and registers it in
// the run's state. A given name is taken as it is; otherwise the keyword serves, numbered when
// already used, and some plots get no name. The numbers come from state that lives across
// statements, so the order of the runs counts.
class LegendEntryNameTest : public MatrixPlotWriterTest {};

TEST_F(LegendEntryNameTest, NameGivenMadeOrLeftOut) {
  // The rows share one state_, so their order is part of the test: the SCATTER rows count up, and
  // the grouped histogram becomes HISTOGRAM1 because the row before it took HISTOGRAM. The lone
  // histogram writes no name and uses none up.
  const WrittenCase cases[] = {
      // clang-format off
      {"first scatter", "SCATTER", [](TestStatement&) {}, " NAME=\"SCATTER\";"},
      {"second scatter", "SCATTER", [](TestStatement&) {}, " NAME=\"SCATTER1\";"},
      {"third scatter", "SCATTER", [](TestStatement&) {}, " NAME=\"SCATTER2\";"},
      {"given name", "SERIES", [](TestStatement& s) { s.text(slot::name, "fit"); }, " NAME=\"fit\";"},
      {"curve label", "SERIES", [](TestStatement& s) { s.flag(opt::plot::flag::curvelabel); }, ";"},
      {"curve label and name", "SERIES", [](TestStatement& s) { s.flag(opt::plot::flag::curvelabel).text(slot::name, "s"); }, " NAME=\"s\";"},
      {"curve label text on a grouped plot", "SERIES", [](TestStatement& s) { s.text(slot::curvelabel, "Trend").variable(slot::group, kRegion); }, " Group=Region NAME=\"SERIES\";"},
      {"curve label of a polygon", "POLYGON", [](TestStatement& s) { s.flag(opt::plot::flag::curvelabel); }, " NAME=\"POLYGON\";"},
      {"lone histogram", "HISTOGRAM", [](TestStatement&) {}, ";"},
      {"one of several histograms", "HISTOGRAM", [](TestStatement& s) { s.flag(opt::mark::histogram_scale); }, " NAME=\"HISTOGRAM\";"},
      {"grouped histogram", "HISTOGRAM", [](TestStatement& s) { s.variable(slot::group, kRegion); }, " Group=Region NAME=\"HISTOGRAM1\";"},
      {"block", "BLOCK", [](TestStatement&) {}, ";"},
      {"named block", "BLOCK", [](TestStatement& s) { s.text(slot::name, "b"); }, " NAME=\"b\";"},
      // clang-format on
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestStatement statement(c.keyword);
    c.fill(statement);
    // The group role is written by its own option group; the name follows what it left.
    EXPECT_EQ(run_group(statement, write_legend_entry_name,
                        [](MatrixPlotContext& context) {
                          if (context.options.holds_variable(slot::group)) context.out.text(" Group=Region");
                        }),
              0);
    // A second run appends a semicolon to the same text, so a plot without a name still leaves
    // something definite to compare.
    EXPECT_EQ(run_group(statement,
                        [](MatrixPlotContext& context) -> host::Status {
                          context.out.text(";");
                          return {};
                        }),
              0);
    EXPECT_EQ(take(), c.written);
  }
  // The marker tells grouped from ungrouped plots: SERIES and HISTOGRAM1 held a group variable,
  // the others did not, given names included.
  EXPECT_EQ(stored(state_.legend_names, "SCATTER1"), "<Empty>");
  EXPECT_EQ(stored(state_.legend_names, "fit"), "<Empty>");
  EXPECT_EQ(stored(state_.legend_names, "SERIES"), "<Group>");
  EXPECT_EQ(stored(state_.legend_names, "HISTOGRAM1"), "<Group>");
  EXPECT_EQ(stored(state_.legend_names, "b"), "<Empty>");
}

TEST_F(LegendEntryNameTest, ColourResponsePlotIsAnnouncedByItsColourTitle) {
  // With no label set, the colour title falls back to the variable name; further down the label is
  // set and wins.
  state_.color_response_name = host::make_atom("Sales");
  TestStatement grouped("SCATTER");
  grouped.variable(slot::group, kRegion);
  EXPECT_EQ(run_group(grouped, write_legend_entry_name, [](MatrixPlotContext& c) { c.color_legend = true; }),
            0);
  EXPECT_EQ(take(), " NAME=\"SCATTER\"");
  EXPECT_EQ(stored(state_.color_response_plots, "SCATTER"), "Sales");
  EXPECT_EQ(stored(state_.legend_names, "SCATTER"), "<none>");

  state_.color_response_label = host::make_atom("Sales in k$");
  TestStatement named("SCATTER");
  named.text(slot::name, "s2");
  EXPECT_EQ(run_group(named, write_legend_entry_name, [](MatrixPlotContext& c) { c.color_legend = true; }),
            0);
  EXPECT_EQ(stored(state_.color_response_plots, "s2"), "Sales in k$");
}

TEST_F(LegendEntryNameTest, GivenNameIsEscapedInTheTemplateAndRegisteredAsGiven) {
  TestStatement statement("SCATTER");
  // A raw double quote would end the quoted NAME= value early, so it is written by its code point,
  // hexadecimal 0022. The registry keeps the raw form, and a lookup must use that.
  statement.text(slot::name, "a\"b");
  EXPECT_EQ(run_group(statement, write_legend_entry_name), 0);
  EXPECT_EQ(take(), " NAME=\"a(*ESC*){unicode '0022'x}b\"");
  EXPECT_EQ(stored(state_.legend_names, "a\"b"), "<Empty>");
}

}  // namespace
}  // namespace vutest
