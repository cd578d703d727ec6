// The user's VALUES= on a category axis holds over the category list in both procedures:
// joined with " tickValueList=_ticklist_" in one discrete list, the user's values were dropped.
#include <string>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct TickValuesCase {
  const char* program;
  const char* axis;  // the category axis's options as written, whole
};

constexpr TickValuesCase kTickValues[] = {
    {"proc vuchart data=d; vbar g / response=y; xaxis values=(1 2 3); run;",
     " xaxisopts=( type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"3\" ) TickValueFitPolicy=SplitRotate ) )"},
    {"proc vuchart data=d; vbar g / response=y; xaxis values=('b' 'a'); run;",
     " xaxisopts=( type=discrete discreteopts=( tickvaluelist=(  \"b\" \"a\") TickValueFitPolicy=SplitRotate ) )"},
    {"proc vuchart data=d; vbar g / response=y; xaxis; run;",
     " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate tickValueList=_ticklist_ ) )"},
    {"proc vumatrix data=d; panelby p; vbar g / response=y; colaxis values=(1 2 3); run;",
     " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"3\" )"
     " TickValueFitPolicy=SplitRotate ) )"},
    {"proc vumatrix data=d; panelby p; vbar g / response=y; colaxis values=('b' 'a'); run;",
     " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"b\" \"a\")"
     " TickValueFitPolicy=SplitRotate ) )"},
    {"proc vumatrix data=d; panelby p; vbar g / response=y; colaxis; run;",
     " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( TickValueFitPolicy=SplitRotate"
     " tickValueList=_ticklist_ tickValueListPolicy=Union ) )"},
};

class TickValuesTest : public ProgramTest {
 protected:
  TickValuesTest() { write_file("d.csv", "y,g,p\n2,a,u\n3,b,u\n1,a,v\n4,b,v\n"); }
};

TEST_F(TickValuesTest, TheUsersValuesHoldOverTheCategoryList) {
  for (const TickValuesCase& c : kTickValues) {
    SCOPED_TRACE(c.program);
    const std::string text = compiled_template(c.program);
    EXPECT_NE(text.find(c.axis), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace runs_test
