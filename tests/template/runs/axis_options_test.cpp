// Several writers give options to one axis (the label split, the category order, the
// built-in lists, the axis statement): the layout carries each axis's options once.
#include <string>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct OverlayCase {
  const char* statements;  // of a VUCHART step on data set d
  const char* overlay;     // the layout statement that carries the axis options
};

constexpr OverlayCase kOverlays[] = {
    // An axis statement: the split of Y2 comes once.
    {"proc vuchart data=d; scatter x=x y=y; yaxis label='H';",
     "layout overlay / y2axisopts=(labelFitPolicy=Split) yaxisopts=( Label=\"H\" labelFitPolicy=Split "
     "type=linear );"},
    // Counts on the density axis: its whole numbers join its split.
    {"proc vuchart data=d; density y / scale=count;",
     "layout overlay / yaxisopts=(labelFitPolicy=Split linearopts=(Integer=true)) "
     "y2axisopts=(labelFitPolicy=Split);"},
    // Axis ranges shared across BY groups join the split of the primary Y axis.
    {"proc vuchart data=d uniform=all; by g; scatter x=x y=y;",
     "layout overlay / xaxisopts=( type=linear linearopts=( viewmin=1 viewmax=4)) "
     "yaxisopts=(labelFitPolicy=Split type=linear linearopts=( viewmin=2 viewmax=5));"},
    // The sort order of box categories joins the discrete lists of the category axes.
    {"proc vuchart data=d; vbox y / category=g;",
     "layout overlay / yaxisopts=(labelFitPolicy=Split) y2axisopts=(labelFitPolicy=Split) "
     "xaxisopts=(discreteOpts=(sortOrder=ascendingFormatted tickValueList=_ticklist_ "
     "tickvaluefitpolicy=SplitRotate tickValueListPolicy=Union) type=Discrete) "
     "x2axisopts=(discreteOpts=(sortOrder=ascendingFormatted tickValueList=_ticklist_ "
     "tickvaluefitpolicy=SplitRotate tickValueListPolicy=Union) type=Discrete);"},
    // An outside axis table's overlay hides the axis whose options it takes.
    {"proc vuchart data=d; vbar g / response=y; xaxistable y;",
     "Layout Overlay /  xaxisopts=(type=Discrete discreteOpts=(tickValueList=_ticklist_ "
     "tickvaluefitpolicy=SplitRotate tickValueListPolicy=Union) display=none griddisplay=off "
     "displaySecondary=none) walldisplay=none x2axisopts=(display=none griddisplay=off "
     "displaySecondary=none);"},
};

class AxisOptionTest : public ProgramTest {
 protected:
  AxisOptionTest() { write_file("d.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n4,4,b\n"); }
};

TEST_F(AxisOptionTest, EachAxisHasItsOptionsOnce) {
  for (const OverlayCase& c : kOverlays) {
    const std::string text = compiled_template(std::string(c.statements) + " run;");
    const std::string overlay(c.overlay);
    EXPECT_EQ(statement_of(text, overlay.substr(0, overlay.find(" / "))), overlay) << text;
  }
}

}  // namespace
}  // namespace runs_test
