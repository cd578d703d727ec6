// Fits and ellipses compute from the numbers of their X and Y variables, and line
// thicknesses, text sizes and bubble sizes from their response: a character variable in any
// of these roles is refused with its message, like the other numeric roles.
#include <string>
#include <vector>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct NumericRoleCase {
  const char* program;
  const char* message;  // "SET-NUMBER"
  const char* role;     // the role as the message names it
};

constexpr NumericRoleCase kRefused[] = {
    {"proc vuchart data=d; reg x=g y=y; run;", "854-6", "X="},
    {"proc vuchart data=d; loess x=x y=g; run;", "854-6", "Y="},
    {"proc vuchart data=d; pbspline x=g y=y; run;", "854-6", "X="},
    {"proc vuchart data=d; ellipse x=g y=y; run;", "854-6", "X="},
    {"proc vuchart data=d; scatter x=x y=y; ellipse x=x y=g; run;", "854-6", "Y="},
    {"proc vumatrix data=d; panelby p; reg x=g y=y; run;", "860-12", "X="},
    {"proc vumatrix data=d; panelby p; loess x=x y=g; run;", "860-12", "Y="},
    {"proc vumatrix data=d; panelby p; pbspline x=x y=g; run;", "860-12", "Y="},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y; ellipse x=g y=y; run;", "860-12", "X="},
    {"proc vuchart data=d; series x=x y=y / thickresp=g; run;", "854-6", " LineThicknessResponse="},
    {"proc vuchart data=d; spline x=x y=y / thickresp=g; run;", "854-6", " LineThicknessResponse="},
    {"proc vuchart data=d; step x=x y=y / thickresp=g; run;", "854-6", " LineThicknessResponse="},
    {"proc vuchart data=d; vector x=x y=y / thickresp=g; run;", "854-6", " LineThicknessResponse="},
    {"proc vuchart data=d; text x=x y=y text=g / sizeresponse=g; run;", "854-6", " SizeResponse="},
    {"proc vuchart data=d; bubble x=x y=y size=g; run;", "854-6", " SIZE="},
    {"proc vumatrix data=d; panelby p; series x=x y=y / thickresp=g; run;", "860-12", " LineThicknessResponse="},
    {"proc vumatrix data=d; panelby p; spline x=x y=y / thickresp=g; run;", "860-12", " LineThicknessResponse="},
    {"proc vumatrix data=d; panelby p; step x=x y=y / thickresp=g; run;", "860-12", " LineThicknessResponse="},
    {"proc vumatrix data=d; panelby p; vector x=x y=y / thickresp=g; run;", "860-12", " LineThicknessResponse="},
    {"proc vumatrix data=d; panelby p; text x=x y=y text=g / sizeresponse=g; run;", "860-12", " SizeResponse="},
    {"proc vumatrix data=d; panelby p; bubble x=x y=y size=g; run;", "860-12", " SIZE="},
};

class NumericRoleTest : public ProgramTest {
 protected:
  NumericRoleTest() {
    write_file("d.csv",
               "x,y,g,p\n1,2,a,u\n2,3,a,u\n3,5,b,u\n4,4,b,u\n5,7,a,u\n6,6,b,u\n"
               "1,1,a,v\n2,4,a,v\n3,3,b,v\n4,6,b,v\n5,5,a,v\n6,8,b,v\n");
  }
};

TEST_F(NumericRoleTest, NumericRolesRefuseACharacterVariable) {
  for (const NumericRoleCase& c : kRefused) {
    SCOPED_TRACE(c.program);
    const StepResult step = run_step(c.program);
    EXPECT_EQ(step.code, 112);
    EXPECT_EQ(step.problems, std::vector<std::string>{});
    EXPECT_EQ(step.template_text, "");
    EXPECT_EQ(module_messages(), std::vector<std::string>{c.message});
    const std::vector<std::string> texts = module_message_texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::string("ERROR: The") + (c.role[0] == ' ' ? "" : " ") + c.role +
                            " role needs a numeric variable; a character variable cannot be used.");
  }
}

TEST_F(NumericRoleTest, NumericVariablesAreDrawn) {
  for (const char* program : {"proc vuchart data=d; reg x=x y=y; ellipse x=x y=y; run;",
                              "proc vumatrix data=d; panelby p; loess x=x y=y; pbspline x=x y=y; run;"}) {
    const std::string text = compiled_template(program);
    EXPECT_NE(text.find("X=x Y=y"), std::string::npos) << text;
  }
  struct Drawn {
    const char* program;
    const char* role;  // as written
  };
  const Drawn drawn[] = {
      {"proc vuchart data=d; series x=x y=y / thickresp=y; run;", " LineThicknessResponse=y"},
      {"proc vuchart data=d; text x=x y=y text=g / sizeresponse=y; run;", " SizeResponse=y"},
      {"proc vuchart data=d; bubble x=x y=y size=y; run;", " SIZE=y"},
      {"proc vumatrix data=d; panelby p; vector x=x y=y / thickresp=y; run;", " LineThicknessResponse=y"},
      {"proc vumatrix data=d; panelby p; text x=x y=y text=g / sizeresponse=y; run;", " SizeResponse=y"},
      {"proc vumatrix data=d; panelby p; bubble x=x y=y size=y; run;", " SIZE=y"},
  };
  for (const Drawn& c : drawn) {
    const std::string text = compiled_template(c.program);
    EXPECT_NE(text.find(c.role), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace runs_test
