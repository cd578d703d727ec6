// The character code of a SYMBOLCHAR statement is kept in a block of the run until the
// symbol writer has written it; a run that ends before, or whose parse fails, frees it too.
#include <string>
#include <vector>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct SymbolRunCase {
  const char* program;
  int32_t code;
};

constexpr SymbolRunCase kRuns[] = {
    // Stopped by a plot writer before the symbol statement.
    {"proc vuchart data=d; vbox g; symbolchar name=s char='03b1'x; run;", 112},
    {"proc vumatrix data=d; panelby g; vbox g; symbolchar name=s char='03b1'; run;", 112},
    // A parse error after the symbol statement.
    {"proc vuchart data=d; symbolchar name=s char='03b1'x; scatter x=x y=y / nosuchoption; run;", 112},
    {"proc vumatrix data=d; panelby g; symbolchar name=s char='03b1'; scatter x=x y=y / nosuchoption; run;",
     112},
    // A parse error in the symbol statement itself, after its code: the parser drops it.
    {"proc vuchart data=d; symbolchar name=s char='03b1'x nosuchoption; scatter x=x y=y; run;", 112},
    {"proc vumatrix data=d; panelby g; symbolchar name=s char='03b1' nosuchoption; scatter x=x y=y; run;",
     112},
    // Written: the writer frees it.
    {"proc vuchart data=d; symbolchar name=s char='03b1'x; scatter x=x y=y / markerattrs=(symbol=s); run;",
     0},
    {"proc vumatrix data=d; panelby g; symbolchar name=s char='03b1'; scatter x=x y=y / "
     "markerattrs=(symbol=s); "
     "run;",
     0},
};

class SymbolCodeTest : public ProgramTest {
 protected:
  SymbolCodeTest() { write_file("d.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n"); }
};

TEST_F(SymbolCodeTest, EveryRunFreesItsCharacterCodes) {
  for (const SymbolRunCase& c : kRuns) {
    SCOPED_TRACE(c.program);
    const StepResult step = run_step(c.program);
    EXPECT_EQ(step.code, c.code);
    EXPECT_EQ(step.problems, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace runs_test
