// The user's VALUES= on a category axis holds over the category list in both procedures:
// joined with " tickValueList=_ticklist_" in one discrete list, the user's values were dropped.
// Numbers on an axis of texts name none of its categories: the renderer says so.
#include <string>
#include <vector>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct TickValuesCase {
  const char* program;
  const char* axis;     // the category axis's options as written, whole
  const char* warning;  // the renderer's, or null
};

constexpr const char* kNoCategory =
    "WARNING: Renderer, X axis: the tick values \"1\" \"2\" \"3\" name none of the values of the character "
    "variable g that the axis shows; no category is shown.";

constexpr TickValuesCase kTickValues[] = {
    {"proc vuchart data=d; vbar g / response=y; xaxis values=(1 2 3); run;",
     " xaxisopts=( type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"3\" ) TickValueFitPolicy=SplitRotate ) )",
     kNoCategory},
    {"proc vuchart data=d; vbar g / response=y; xaxis values=('b' 'a'); run;",
     " xaxisopts=( type=discrete discreteopts=( tickvaluelist=(  \"b\" \"a\") TickValueFitPolicy=SplitRotate ) )",
     nullptr},
    {"proc vuchart data=d; vbar g / response=y; xaxis; run;",
     " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate tickValueList=_ticklist_ ) )",
     nullptr},
    {"proc vumatrix data=d; panelby p; vbar g / response=y; colaxis values=(1 2 3); run;",
     " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"3\" )"
     " TickValueFitPolicy=SplitRotate ) )",
     kNoCategory},
    {"proc vumatrix data=d; panelby p; vbar g / response=y; colaxis values=('b' 'a'); run;",
     " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"b\" \"a\")"
     " TickValueFitPolicy=SplitRotate ) )",
     nullptr},
    {"proc vumatrix data=d; panelby p; vbar g / response=y; colaxis; run;",
     " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( TickValueFitPolicy=SplitRotate"
     " tickValueList=_ticklist_ tickValueListPolicy=Union ) )",
     nullptr},
};

class TickValuesTest : public ProgramTest {
 protected:
  TickValuesTest() { write_file("d.csv", "y,g,p\n2,a,u\n3,b,u\n1,a,v\n4,b,v\n"); }
};

TEST_F(TickValuesTest, TheUsersValuesHoldOverTheCategoryList) {
  for (const TickValuesCase& c : kTickValues) {
    SCOPED_TRACE(c.program);
    const StepResult step = run_step(c.program);
    EXPECT_EQ(step.code, 0);
    EXPECT_EQ(step.problems, std::vector<std::string>{});
    EXPECT_EQ(module_messages(), std::vector<std::string>{});
    EXPECT_EQ(renderer_messages(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    EXPECT_NE(step.template_text.find(c.axis), std::string::npos) << step.template_text;
  }
}

}  // namespace
}  // namespace runs_test
