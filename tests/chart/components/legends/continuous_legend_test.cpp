// GRADLEGEND statements written over a run record whose colour-response plots the test sets
// up as the plot writer would.
#include "chart/component_writers.h"
#include "tests/chart/components/component_fixture.h"

namespace chart_test {
namespace {

// Pins the exact template text that chart_write_continuous_legends gives for GRADLEGEND
// statements. A test parses its statements with prepare, registers coloured plots with
// add_color_plot, and then asks legends(n) for the text of body statement n, counted from zero.
// Plots must be registered before that call, because a statement without a name takes its legends
// from them. Whole strings are compared, so the order, spacing and letter case of the options
// count too.
const std::string kAmpersand = "(*ESC*){unicode '0026'x}";

class ContinuousLegendTest : public ComponentTest {
 protected:
  // `count` and `ordinal` only show in the output when the statement gives no position; the
  // defaults stand for a single legend, which gets no side.
  std::string legends(int n, int32_t count = 1, int32_t ordinal = 0) {
    return write(n, [&](const StatementNode& statement, host::Stream& stream) {
      return chart_write_continuous_legends(statement, graph(), stream, count, ordinal);
    });
  }
};

TEST_F(ContinuousLegendTest, NothingWithoutANameOrAColouredPlot) {
  prepare("gradlegend / title='T';");
  EXPECT_EQ(legends(0), "");
}

// Legends follow the order in which the plots were registered. A default title comes from the plot
// and is written as title=, while one given in the statement is written as Title=.
TEST_F(ContinuousLegendTest, OneLegendPerColouredPlotWithTheSameOptions) {
  prepare("gradlegend / position=bottom integer; gradlegend / notitle; gradlegend / title='All' notitle;");
  add_color_plot("heat", "Count & more");
  add_color_plot("bub", "Size");
  EXPECT_EQ(legends(0),
            "ContinuousLegend \"heat\" / Location=Outside valign=bottom orient=horizontal title=\"Count " +
                kAmpersand +
                " more\" Integer=true;"
                "ContinuousLegend \"bub\" / Location=Outside valign=bottom orient=horizontal title=\"Size\" "
                "Integer=true;");
  // NOTITLE drops the default titles only.
  EXPECT_EQ(legends(1),
            "ContinuousLegend \"heat\" / Location=Outside;ContinuousLegend \"bub\" / Location=Outside;");
  EXPECT_EQ(legends(2),
            "ContinuousLegend \"heat\" / Location=Outside Title=\"All\";"
            "ContinuousLegend \"bub\" / Location=Outside Title=\"All\";");
}

// A name limits the statement to one legend although two plots are registered. A name that matches
// no plot is still written, but without a title, as there is no plot to take it from.
TEST_F(ContinuousLegendTest, ANamedPlotTakesItsOwnTitleOrNone) {
  prepare("gradlegend 'bub'; gradlegend 'other \"o\"' / position=left;");
  add_color_plot("heat", "Count");
  add_color_plot("bub", "Size");
  EXPECT_EQ(legends(0), "ContinuousLegend \"bub\" / Location=Outside title=\"Size\";");
  EXPECT_EQ(legends(1),
            "ContinuousLegend \"other (*ESC*){unicode '0022'x}o(*ESC*){unicode '0022'x}\" /"
            " Location=Outside halign=left;");
}

// Among several legends, ordinals 0 to 3 go right, top, bottom and left. Top and bottom also turn
// the legend horizontal.
TEST_F(ContinuousLegendTest, SidesByPositionOrOrdinal) {
  prepare("gradlegend 'p' / position=top; gradlegend 'p' / position=e; gradlegend 'p';");
  EXPECT_EQ(legends(0), "ContinuousLegend \"p\" / Location=Outside valign=top orient=horizontal;");
  EXPECT_EQ(legends(1), "ContinuousLegend \"p\" / Location=Outside halign=right;");
  EXPECT_EQ(legends(2, 1, 0), "ContinuousLegend \"p\" / Location=Outside;");
  EXPECT_EQ(legends(2, 2, 0), "ContinuousLegend \"p\" / Location=Outside halign=right;");
  EXPECT_EQ(legends(2, 2, 1), "ContinuousLegend \"p\" / Location=Outside valign=top orient=horizontal;");
  EXPECT_EQ(legends(2, 3, 2), "ContinuousLegend \"p\" / Location=Outside valign=bottom orient=horizontal;");
  EXPECT_EQ(legends(2, 4, 3), "ContinuousLegend \"p\" / Location=Outside halign=left;");
}

// The output order is fixed, whatever the order in the statement: the first one gives border
// first, yet Border= comes last. A bare extractscale writes no extractscaletype, but even an
// explicit default does.
TEST_F(ContinuousLegendTest, OptionGroupsInTheirOrder) {
  prepare(
      "gradlegend 'p' / border extractscale outerpad=(bottom=5px) titleattrs=(color=blue style=italic);"
      " gradlegend 'p' / noborder extractscale=scientific outerpad=3;"
      " gradlegend 'p' / extractscale=default titleattrs=GraphTitleText;");
  EXPECT_EQ(
      legends(0),
      "ContinuousLegend \"p\" / Location=Outside TitleAttrs=( Color=CX0000FF Style=italic) extractscale=true"
      " outerpad=( bottom=5px) Border=true;");
  EXPECT_EQ(
      legends(1),
      "ContinuousLegend \"p\" / Location=Outside extractscale=true extractscaletype=scientific outerpad=3"
      " Border=false;");
  EXPECT_EQ(legends(2),
            "ContinuousLegend \"p\" / Location=Outside TitleAttrs=GraphTitleText extractscale=true"
            " extractscaletype=default;");
}

}  // namespace
}  // namespace chart_test
