// Several writers give options to one axis (the label split, the category order, the
// built-in lists, the axis statement, the shared ranges, the hidden axis of an outside
// axis table's overlay): each writes a list of its own, in the order the writers run.
#include <string>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct OverlayCase {
  std::string statements;  // of a VUCHART step on data set d
  std::string overlay;     // the layout statement that carries the axis options
};

// The list of a category axis of a vertical bar-like chart.
const std::string kDiscrete =
    "(type=Discrete discreteOpts=(tickValueList=_ticklist_ tickvaluefitpolicy=SplitRotate "
    "tickValueListPolicy=Union))";

const OverlayCase kOverlays[] = {
    // clang-format off
    // A frequency bar: the split, the category axes, then the whole numbers of the counts.
    {"proc vuchart data=d; vbar g;",
     "layout overlay / yaxisopts=(labelFitPolicy=Split) y2axisopts=(labelFitPolicy=Split) xaxisopts=" +
         kDiscrete + " x2axisopts=" + kDiscrete + " yaxisopts=(linearopts=(Integer=true));"},
    // An axis statement on Y: Y2 is split for it, and again as itself.
    {"proc vuchart data=d; scatter x=x y=y; yaxis label='H';", "layout overlay / y2axisopts=(labelFitPolicy=Split) yaxisopts=( Label=\"H\" labelFitPolicy=Split type=linear ) y2axisopts=(labelFitPolicy=Split);"},
    // Counts on the density axis.
    {"proc vuchart data=d; density y / scale=count;", "layout overlay / yaxisopts=(labelFitPolicy=Split) y2axisopts=(labelFitPolicy=Split) yaxisopts=(linearopts=(Integer=true));"},
    // Axis ranges shared across BY groups, after the split of the primary Y axis.
    {"proc vuchart data=d uniform=all; by g; scatter x=x y=y;", "layout overlay / xaxisopts=( type=linear linearopts=( viewmin=1 viewmax=4)) yaxisopts=(labelFitPolicy=Split) yaxisopts=( type=linear linearopts=( viewmin=2 viewmax=5));"},
    // The sort order of box categories before each category axis's own list.
    {"proc vuchart data=d; vbox y / category=g;",
     "layout overlay / yaxisopts=(labelFitPolicy=Split) y2axisopts=(labelFitPolicy=Split) "
     "xaxisopts=(discreteOpts=(sortOrder=ascendingFormatted)) xaxisopts=" +
         kDiscrete + " x2axisopts=(discreteOpts=(sortOrder=ascendingFormatted)) x2axisopts=" + kDiscrete +
         ";"},
    // An outside axis table's overlay repeats the axis's list, then hides the axis.
    {"proc vuchart data=d; vbar g / response=y; xaxistable y;",
     "Layout Overlay /  xaxisopts=" + kDiscrete +
         " walldisplay=none xaxisopts=(display=none griddisplay=off "
         "displaySecondary=none) x2axisopts=(display=none griddisplay=off displaySecondary=none);"},
    // clang-format on
};

class AxisOptionTest : public ProgramTest {
 protected:
  AxisOptionTest() { write_file("d.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n4,4,b\n"); }
};

TEST_F(AxisOptionTest, EachWriterGivesTheAxisAListOfItsOwn) {
  for (const OverlayCase& c : kOverlays) {
    const std::string text = compiled_template(c.statements + " run;");
    EXPECT_EQ(statement_of(text, c.overlay.substr(0, c.overlay.find(" / "))), c.overlay) << text;
  }
}

}  // namespace
}  // namespace runs_test
