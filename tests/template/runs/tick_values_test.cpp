// The user's VALUES= on a category axis holds over the category list in both procedures:
// joined with " tickValueList=_ticklist_" in one discrete list, the user's values were dropped.
// Numbers on an axis of texts name none of its categories: the renderer says so.
// Values of the wrong kind for their axis are named by whoever knows: the procedure for texts
// on an axis that is not discrete, the renderer for numbers a discrete axis does not show.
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
    "WARNING: Renderer, X axis: the tick values \"1\" \"2\" \"3\" name none of the values of the character variable g that the axis shows; no category is shown.";

constexpr TickValuesCase kTickValues[] = {
    // clang-format off
    {"proc vuchart data=d; vbar g / response=y; xaxis values=(1 2 3); run;", " xaxisopts=( type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"3\" ) TickValueFitPolicy=SplitRotate ) )", kNoCategory},
    {"proc vuchart data=d; vbar g / response=y; xaxis values=('b' 'a'); run;", " xaxisopts=( type=discrete discreteopts=( tickvaluelist=(  \"b\" \"a\") TickValueFitPolicy=SplitRotate ) )", nullptr},
    {"proc vuchart data=d; vbar g / response=y; xaxis; run;", " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate tickValueList=_ticklist_ ) )", nullptr},
    {"proc vumatrix data=d; panelby p; vbar g / response=y; colaxis values=(1 2 3); run;", " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"3\" ) TickValueFitPolicy=SplitRotate ) )", kNoCategory},
    {"proc vumatrix data=d; panelby p; vbar g / response=y; colaxis values=('b' 'a'); run;", " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"b\" \"a\") TickValueFitPolicy=SplitRotate ) )", nullptr},
    {"proc vumatrix data=d; panelby p; vbar g / response=y; colaxis; run;", " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( TickValueFitPolicy=SplitRotate tickValueList=_ticklist_ tickValueListPolicy=Union ) )", nullptr},
    // clang-format on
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
    EXPECT_EQ(renderer_messages(),
              c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    EXPECT_NE(step.template_text.find(c.axis), std::string::npos) << step.template_text;
  }
}

// Texts on an axis of undecided type (no TYPE=, no variable that sets it): the axis is drawn
// linear for the numbers on it, so each procedure leaves the texts out with its own warning,
// as on a linear axis, rather than write what the renderer refuses. Numbers on a discrete axis
// of numbers that are none of its values are named by the renderer: they are not shown.
struct WrongValuesCase {
  const char* program;
  const char* axis;                       // the axis's options as written, whole
  std::vector<std::string> module_texts;  // the procedure's messages
  std::vector<std::string> renderer;      // the renderer's
};

std::string texts_left_out(const char* keyword) {
  return std::string("WARNING: The ") + keyword +
         " statement's VALUES=('a' 'b') lists texts, which only a discrete axis takes, and its axis is not discrete; the tick values are left out.";
}

// The renderer's warning of tick values that the discrete axis of x does not show.
std::string not_shown(const char* place, const char* values) {
  return std::string("WARNING: Renderer, X axis") + place + ": the tick values " + values +
         " match no value of the numeric variable x on the discrete axis; they are not shown.";
}

const WrongValuesCase kWrongValues[] = {
    // clang-format off
    // The response axis of summarized bars is of no type yet.
    {"proc vuchart data=n; vbar g / response=y; yaxis values=('a' 'b'); run;", " yaxisopts=( labelFitPolicy=Split type=auto )", {texts_left_out("YAXIS")}, {}},
    {"proc vumatrix data=n; panelby p; vbar g / response=y; rowaxis values=('a' 'b'); run;", " rowAxisOpts=( display=all altdisplay=all offsetmin=_offsetmin_ offsetmax=_offsetmax_ type=auto linearopts=( viewmin=_yviewmin_ viewmax=_yviewmax_ ) )", {texts_left_out("ROWAXIS")}, {}},
    // A histogram's axis in the panel procedure: its discrete sub-list keeps its fit policy.
    {"proc vumatrix data=n; panelby p; histogram y; colaxis values=('a' 'b'); run;", " columnAxisOpts=( display=all altdisplay=all type=auto discreteopts=( TickValueFitPolicy=SplitRotate ) linearopts=( viewmin=_xviewmin_ viewmax=_xviewmax_ ) )", {texts_left_out("COLAXIS")}, {}},
    // x holds 1, 2, 3 and 4: 9 and 0.5 are none of them.
    {"proc vuchart data=n; scatter x=x y=y; xaxis type=discrete values=(1 2 9 0.5); run;", " xaxisopts=( type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"9\" \"0.5\" ) TickValueFitPolicy=SplitRotate ) )", {}, {not_shown("", "\"9\" \"0.5\"")}},
    {"proc vumatrix data=n; panelby p; scatter x=x y=y; colaxis type=discrete values=(1 2 9 0.5); run;", " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"9\" \"0.5\" ) TickValueFitPolicy=SplitRotate ) )", {}, {not_shown("", "\"9\" \"0.5\"")}},
    {"proc vuchart data=n; scatter x=x y=y; xaxis type=discrete values=(4 1); run;", " xaxisopts=( type=discrete discreteopts=( tickvaluelist=( \"4\" \"1\" ) TickValueFitPolicy=SplitRotate ) )", {}, {}},
    {"proc vumatrix data=n; panelby p; scatter x=x y=y; colaxis type=discrete values=(4 1); run;", " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"4\" \"1\" ) TickValueFitPolicy=SplitRotate ) )", {}, {}},
    // The response axis made discrete shows the summed y, a column the procedure made: the
    // warning names y, the variable the user wrote. A text list is written with a blank before
    // each quoted item.
    {"proc vuchart data=n; vbar g / response=y; yaxis type=discrete values=('a' 'b'); run;", " yaxisopts=( labelFitPolicy=Split type=discrete discreteopts=( tickvaluelist=(  \"a\" \"b\") ) )", {}, {"WARNING: Renderer, Y axis: the tick values \"a\" \"b\" match no value of the numeric variable y on the discrete axis; they are not shown."}},
    // Each BY group's axis shows its own values: 1 and 2 in p=u, 3 and 4 in p=v.
    {"proc vuchart data=n; by p; scatter x=x y=y; xaxis type=discrete values=(1 4); run;", " xaxisopts=( type=discrete discreteopts=( tickvaluelist=( \"1\" \"4\" ) TickValueFitPolicy=SplitRotate ) )", {}, {not_shown(" (BY group p=u)", "\"4\""), not_shown(" (BY group p=v)", "\"1\"")}},
    // clang-format on
};

TEST_F(TickValuesTest, ValuesTheAxisCannotShowAreNamed) {
  write_file("n.csv", "x,y,g,p\n1,2,a,u\n2,3,b,u\n3,1,a,v\n4,4,b,v\n");
  for (const WrongValuesCase& c : kWrongValues) {
    SCOPED_TRACE(c.program);
    const StepResult step = run_step(c.program);
    EXPECT_EQ(step.code, 0);
    EXPECT_EQ(step.problems, std::vector<std::string>{});
    EXPECT_EQ(module_message_texts(), c.module_texts);
    EXPECT_EQ(renderer_messages(), c.renderer);
    EXPECT_NE(step.template_text.find(c.axis), std::string::npos) << step.template_text;
  }
}

}  // namespace
}  // namespace runs_test
