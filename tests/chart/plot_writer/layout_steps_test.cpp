// Box statistics, caps, polygon labels and text positions as the user writes them: whole
// VUCHART steps parsed with the module's grammar, written, and compiled by the host.
#include <string>
#include <vector>

#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

// Runs whole steps against one small data set and cuts a single plot statement out of the compiled
// template, so a test compares the options of the plot it is about and not the surrounding layout.
class LayoutStepTest : public TemplateStepTest {
 protected:
  // Two regions with three months each. The statements below name these columns and the templates
  // repeat the names, so renaming a column changes the expected texts as well.
  LayoutStepTest() {
    write_file("s.csv",
               "region,month,units,revenue\n"
               "East,1,120,360.5\nEast,2,40,820\nEast,3,130,395\n"
               "West,1,95,290\nWest,2,55,1130.25\nWest,3,88,270\n");
  }

  // The plot statement of the step's template that begins with `name`, up to its ";".
  std::string plot_statement(const std::string& statement, const std::string& name,
                             const Messages& messages) {
    // The wrapper supplies "data=s" and the closing "run;", so a caller passes the bare statement
    // without its semicolon.
    const std::string text = compiled_template("proc vuchart data=s; " + statement + "; run;", messages);
    // The added space makes the name match as a whole word: "BoxPlot " is not found in
    // "BoxPlotParm ".
    const size_t start = text.find(name + " ");
    // Returning the whole template as the result lets the caller's comparison fail with the text
    // that was really compiled.
    if (start == std::string::npos) return "no " + name + " in: " + text;
    // The +1 keeps the semicolon: with the name at 10 and the next ";" at 25, 16 characters are
    // taken.
    return text.substr(start, text.find(';', start) + 1 - start);
  }
};

TEST_F(LayoutStepTest, DisplayedBoxStatistics) {
  // The renderer computes the table the option names; no warning.
  EXPECT_EQ(
      plot_statement("vbox units / category=region displaystats", "BoxPlot", {}),
      "BoxPlot X=region Y=units / primary=true LegendLabel=\"units\" NAME=\"VBOX\" DisplayStats=Standard;");
  // The blank before the semicolon belongs to the written text; the comparison is exact, spacing
  // included.
  EXPECT_EQ(plot_statement("vbox units / category=region displaystats=all", "BoxPlot", {}),
            "BoxPlot X=region Y=units / primary=true LegendLabel=\"units\" NAME=\"VBOX\" DisplayStats=ALL ;");
  // A list keeps its parentheses, and its keywords come out in upper case.
  EXPECT_EQ(plot_statement("vbox units / category=region displaystats=(q1 median)", "BoxPlot", {}),
            "BoxPlot X=region Y=units / primary=true LegendLabel=\"units\" NAME=\"VBOX\" DisplayStats=(Q1 "
            "MEDIAN );");
}

// With type=bar the serif shape disappears and a message reports it, while ClipCap=true is still
// written.
TEST_F(LayoutStepTest, ClippedCapShapeOfBarsIsDropped) {
  EXPECT_EQ(plot_statement("highlow x=month high=revenue low=units / type=bar clipcap clipcapshape=serif",
                           "HighLowPlot", {id(msg::chart::clip_cap_on_bars)}),
            "HighLowPlot X=month High=revenue Low=units / type=bar primary=true LegendLabel=\"HighLow\" "
            "NAME=\"HIGHLOW\" ClipCap=true;");
}

// The centre position conflicts with a label outside the bounding box, so the position goes and
// the location stays. The bare "label" option takes the ID variable, giving Label=region.
TEST_F(LayoutStepTest, CentredLabelOutsideThePolygonIsDropped) {
  EXPECT_EQ(plot_statement("polygon x=units y=revenue id=region / labelloc=outsidebbox labelpos=center label",
                           "PolygonPlot", {id(msg::chart::center_label_outside)}),
            "PolygonPlot X=units Y=revenue ID=region / primary=true LegendLabel=\"revenue\" NAME=\"POLYGON\" "
            "labelLocation=outsideBBox Label=region;");
}

// The compass word is translated, sw becoming BottomLeft, whereas the vcenter value passes through
// as given.
TEST_F(LayoutStepTest, TextPositionsByCompassWord) {
  EXPECT_EQ(
      plot_statement("text x=units y=revenue text=region / position=sw vcenter=baseline", "TextPlot", {}),
      "TextPlot X=units Y=revenue text=region / primary=true LegendLabel=\"revenue\" NAME=\"TEXT\" "
      "position=BottomLeft vcenter=baseline;");
}

}  // namespace
}  // namespace chart_test
