// An empty NAME= names nothing and an empty TITLE= titles nothing, in every statement of
// both procedures that takes them: the step draws what it draws without the option. Once
// NAME='' named a fit or a reference line "", which listed nothing in the automatic legend,
// and TITLE='' wrote an inset Entry without text, which the compiler refuses.
#include <string>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct EmptyTextCase {
  const char* with_empty;  // a program with the empty text
  const char* without;     // the same program without the option
};

constexpr EmptyTextCase kEmptyTexts[] = {
    {"proc vuchart data=d; scatter x=x y=y; refline 2 / name=''; run;",
     "proc vuchart data=d; scatter x=x y=y; refline 2; run;"},
    {"proc vuchart data=d; scatter x=x y=y; reg x=x y=y / name=''; run;",
     "proc vuchart data=d; scatter x=x y=y; reg x=x y=y; run;"},
    {"proc vuchart data=d; scatter x=x y=y; loess x=x y=y / name=''; run;",
     "proc vuchart data=d; scatter x=x y=y; loess x=x y=y; run;"},
    {"proc vuchart data=d; scatter x=x y=y; pbspline x=x y=y / name=''; run;",
     "proc vuchart data=d; scatter x=x y=y; pbspline x=x y=y; run;"},
    {"proc vuchart data=d; reg x=x y=y / group=g name=''; run;",
     "proc vuchart data=d; reg x=x y=y / group=g; run;"},
    {"proc vuchart data=d; scatter x=x y=y; dropline x=2 y=3 / name=''; run;",
     "proc vuchart data=d; scatter x=x y=y; dropline x=2 y=3; run;"},
    {"proc vuchart data=d; scatter x=x y=y; xaxistable y / name=''; run;",
     "proc vuchart data=d; scatter x=x y=y; xaxistable y; run;"},
    {"proc vuchart data=d; scatter x=x y=y / name=''; run;", "proc vuchart data=d; scatter x=x y=y; run;"},
    {"proc vuchart data=d; scatter x=x y=y; inset 'one' 'two' / title=''; run;",
     "proc vuchart data=d; scatter x=x y=y; inset 'one' 'two'; run;"},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y; refline 2 / name=''; run;",
     "proc vumatrix data=d; panelby p; scatter x=x y=y; refline 2; run;"},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y; reg x=x y=y / name=''; run;",
     "proc vumatrix data=d; panelby p; scatter x=x y=y; reg x=x y=y; run;"},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y; loess x=x y=y / name=''; run;",
     "proc vumatrix data=d; panelby p; scatter x=x y=y; loess x=x y=y; run;"},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y; pbspline x=x y=y / name=''; run;",
     "proc vumatrix data=d; panelby p; scatter x=x y=y; pbspline x=x y=y; run;"},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y; dropline x=2 y=3 / name=''; run;",
     "proc vumatrix data=d; panelby p; scatter x=x y=y; dropline x=2 y=3; run;"},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y; colaxistable y / name=''; run;",
     "proc vumatrix data=d; panelby p; scatter x=x y=y; colaxistable y; run;"},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y; inset y / title=''; run;",
     "proc vumatrix data=d; panelby p; scatter x=x y=y; inset y; run;"},
};

class EmptyTextTest : public ProgramTest {
 protected:
  EmptyTextTest() { write_file("d.csv", "x,y,g,p\n1,2,a,u\n2,3,a,u\n3,5,b,u\n1,1,a,v\n2,4,b,v\n3,3,b,v\n"); }
};

TEST_F(EmptyTextTest, AnEmptyNameOrTitleDrawsWhatLeavingItOutDraws) {
  for (const EmptyTextCase& c : kEmptyTexts) {
    SCOPED_TRACE(c.with_empty);
    const std::string plain = compiled_template(c.without);
    ASSERT_NE(plain, "");
    const std::string empty = compiled_template(c.with_empty);
    EXPECT_EQ(empty, plain);
    EXPECT_EQ(empty.find("=\"\""), std::string::npos);
  }
}

TEST_F(EmptyTextTest, AnUnnamedFitKeepsItsEntryInTheAutomaticLegend) {
  const std::string text =
      compiled_template("proc vuchart data=d; scatter x=x y=y; reg x=x y=y / name=''; run;");
  EXPECT_NE(text.find("RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\""), std::string::npos)
      << text;
  EXPECT_NE(text.find("DiscreteLegend \"SCATTER\" \"REG\""), std::string::npos) << text;
}

}  // namespace
}  // namespace runs_test
