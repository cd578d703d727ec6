// Plots that cannot share one graph stop the step with an error that names the two
// statements: the first statement that cannot be drawn with an earlier one, and the first
// such earlier one. Both procedures tell it alike.
#include <string>
#include <vector>

#include "tests/support/message_id.h"
#include "tests/template/runs/run_fixture.h"

using vutest::id;

namespace runs_test {
namespace {

const std::string kKinds = " statements request plots that cannot be drawn together in one graph.";
const std::string kOrientations =
    " statements draw one vertically, the other horizontally; a graph with a summarized chart cannot hold both.";

std::string kinds(const std::string& earlier, const std::string& later) {
  return "ERROR: The " + earlier + " and " + later + kKinds;
}
std::string orientations(const std::string& earlier, const std::string& later) {
  return "ERROR: The " + earlier + " and " + later + kOrientations;
}

class PlotMixTest : public ProgramTest {
 protected:
  PlotMixTest() { write_file("d.csv", "x,y,g,p\n1,2,a,u\n2,3,a,u\n3,5,b,u\n1,1,a,v\n2,4,b,v\n"); }
};

TEST_F(PlotMixTest, PlotsThatCannotShareAGraphAreNamed) {
  struct Case {
    const char* program;
    std::string message;
    std::string text;
  };
  const Case cases[] = {
      {"proc vuchart data=d; vbox y; vline g / response=y; run;", id(msg::chart::plots_cannot_mix),
       kinds("VBOX", "VLINE")},
      {"proc vuchart data=d; scatter x=x y=y; vbar g; run;", id(msg::chart::plots_cannot_mix),
       kinds("SCATTER", "VBAR")},
      {"proc vuchart data=d; vbar g; hbarparm category=g response=y; run;", id(msg::chart::plots_cannot_mix),
       kinds("VBAR", "HBARPARM")},
      {"proc vuchart data=d; vbarparm category=g response=y; hbarparm category=g response=y; run;",
       id(msg::chart::plots_cannot_mix), kinds("VBARPARM", "HBARPARM")},
      {"proc vuchart data=d; hbox y; fringe x; run;", id(msg::chart::plots_cannot_mix),
       kinds("HBOX", "FRINGE")},
      // The statements between, and plots that go with both, are passed over: the earlier one
      // named is the first that cannot go with the later.
      {"proc vuchart data=d; scatter x=x y=y; xaxis; keylegend; vbox y; histogram x; run;",
       id(msg::chart::plots_cannot_mix), kinds("SCATTER", "HISTOGRAM")},
      {"proc vuchart data=d; vbar g; hbar g; run;", id(msg::chart::mixed_orientations),
       orientations("VBAR", "HBAR")},
      {"proc vuchart data=d; hbarparm category=g response=y; vbar g; run;",
       id(msg::chart::mixed_orientations), orientations("HBARPARM", "VBAR")},
      // A summarized chart after a plot of the other orientation is told by its orientation,
      // with that plot, though an earlier plot cannot go with it either.
      {"proc vuchart data=d; scatter x=x y=y; needle x=x y=y; hbar g; run;",
       id(msg::chart::mixed_orientations), orientations("NEEDLE", "HBAR")},
      {"proc vumatrix data=d; panelby p; vbox y; vline g / response=y; run;",
       id(msg::chart::plots_cannot_mix), kinds("VBOX", "VLINE")},
      {"proc vumatrix data=d; panelby p; histogram x; density x; loess x=x y=y; run;",
       id(msg::chart::plots_cannot_mix), kinds("HISTOGRAM", "LOESS")},
      {"proc vumatrix data=d; panelby p; dot g; vline g; run;", id(msg::chart::mixed_orientations),
       orientations("DOT", "VLINE")},
      {"proc vumatrix data=d; panelby p; scatter x=x y=y; needle x=x y=y; hbar g; run;",
       id(msg::chart::mixed_orientations), orientations("NEEDLE", "HBAR")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const StepResult step = run_step(c.program);
    EXPECT_EQ(step.code, 112);
    EXPECT_EQ(step.problems, std::vector<std::string>{});
    EXPECT_EQ(step.template_text, "");
    EXPECT_EQ(module_messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(module_message_texts(), std::vector<std::string>{c.text});
  }
}

}  // namespace
}  // namespace runs_test
