// What the user leaves empty or gives of the wrong type, in whole VUMATRIX steps: an empty
// NAME= or TITLE= draws what leaving the option out draws, a character variable in a
// numeric response role is refused by the procedure, and a VALUES= list holds on a
// category axis.
#include <string>
#include <vector>

#include "tests/matrix/driver/step_fixture.h"

namespace matrix_test {
namespace {

// Runs whole VUMATRIX steps over one small data set and checks the template text or the messages
// that come out. Each test walks a table of statement snippets: program() wraps a snippet into a
// step, then compiled_template() returns the template text for comparison, or expect_stop() runs a
// step that has to fail and leaves its messages in the host. The data set written by SetUp() is
// shared by all the tests, so the snippets may use only its four columns.
class UserTextsRolesTest : public MatrixStepTest {
 protected:
  // Here p, x and y hold numbers and g holds letters, which makes g the character variable of the
  // refusal cases. The two values of p give PANELBY more than one panel.
  void SetUp() override { write_file("a.csv", "p,x,y,g\n1,1,2,a\n1,2,3,a\n1,3,5,b\n2,1,4,a\n2,2,1,b\n2,3,3,b\n"); }
  static std::string program(const std::string& statements) {
    return "proc vumatrix data=a; panelby p; " + statements + " run;";
  }
};

struct EmptyTextCase {
  const char* what;
  const char* with_empty;  // the statements with the empty text
  const char* without;     // the same statements without the option
};

TEST_F(UserTextsRolesTest, AnEmptyNameOrTitleDrawsWhatLeavingItOutDraws) {
  const EmptyTextCase cases[] = {
      {"reference line", "scatter x=x y=y; refline 2 / name='';", "scatter x=x y=y; refline 2;"},
      {"regression", "scatter x=x y=y; reg x=x y=y / name='';", "scatter x=x y=y; reg x=x y=y;"},
      {"loess", "scatter x=x y=y; loess x=x y=y / name='';", "scatter x=x y=y; loess x=x y=y;"},
      {"penalized spline", "scatter x=x y=y; pbspline x=x y=y / name='';", "scatter x=x y=y; pbspline x=x y=y;"},
      {"drop line", "scatter x=x y=y; dropline x=2 y=3 / name='';", "scatter x=x y=y; dropline x=2 y=3;"},
      {"axis table", "scatter x=x y=y; colaxistable y / name='';", "scatter x=x y=y; colaxistable y;"},
      {"scatter", "scatter x=x y=y / name='';", "scatter x=x y=y;"},
      {"inset title", "scatter x=x y=y; inset y / title='';", "scatter x=x y=y; inset y;"},
  };
  for (const EmptyTextCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string plain = compiled_template(program(c.without));
    // Two empty results would compare equal below, so the plain step has to yield a template
    // before the comparison means anything.
    ASSERT_NE(plain, "");
    const std::string empty = compiled_template(program(c.with_empty));
    EXPECT_EQ(empty, plain);
    // Equality alone would still pass if both templates carried an empty quoted option.
    EXPECT_EQ(empty.find("=\"\""), std::string::npos);
  }
}

struct RefusedRoleCase {
  const char* statements;
  const char* role;  // as the message names it
};

TEST_F(UserTextsRolesTest, ACharacterVariableInANumericResponseRoleIsRefused) {
  const RefusedRoleCase cases[] = {
      {"series x=x y=y / thickresp=g;", " LineThicknessResponse="},
      {"spline x=x y=y / thickresp=g;", " LineThicknessResponse="},
      {"step x=x y=y / thickresp=g;", " LineThicknessResponse="},
      {"vector x=x y=y / thickresp=g;", " LineThicknessResponse="},
      {"text x=x y=y text=g / sizeresponse=g;", " SizeResponse="},
      {"bubble x=x y=y size=g;", " SIZE="},
  };
  for (const RefusedRoleCase& c : cases) {
    SCOPED_TRACE(c.statements);
    expect_stop(program(c.statements), {"860-12"});
    // The whole message list is compared, so a second message after the refusal fails the case
    // too. Each role starts with a blank because it is joined directly to "The".
    EXPECT_EQ(vutest::module_message_texts(host),
              std::vector<std::string>{std::string("ERROR: The") + c.role +
                                       " role needs a numeric variable; a character variable cannot be used."});
  }
  // The same options with the numeric y must compile, which shows that the type of g causes the
  // refusal and not the option itself.
  for (const char* statements : {"series x=x y=y / thickresp=y;", "text x=x y=y text=g / sizeresponse=y;",
                                 "bubble x=x y=y size=y;"})
    EXPECT_NE(compiled_template(program(statements)), "") << statements;
}

struct ValuesCase {
  const char* statements;
  const char* axis;  // the column axis options as written, whole
};

TEST_F(UserTextsRolesTest, TheUsersTickValuesHoldOverTheCategoryList) {
  // A written list appears as quoted strings in the order given, even 1 2 3, which are not values
  // of g, and 'b' before 'a'. Only the case without VALUES= expects _ticklist_ with the Union
  // policy. The closing parentheses belong to the expected text, so an extra option after the fit
  // policy would break the match.
  const ValuesCase cases[] = {
      {"vbar g / response=y; colaxis values=(1 2 3);",
       " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"3\" )"
       " TickValueFitPolicy=SplitRotate ) )"},
      {"vbar g / response=y; colaxis values=('b' 'a');",
       " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( tickvaluelist=( \"b\" \"a\")"
       " TickValueFitPolicy=SplitRotate ) )"},
      {"vbar g / response=y; colaxis;",
       " columnAxisOpts=( display=all altdisplay=all type=discrete discreteopts=( TickValueFitPolicy=SplitRotate"
       " tickValueList=_ticklist_ tickValueListPolicy=Union ) )"},
  };
  for (const ValuesCase& c : cases) {
    SCOPED_TRACE(c.statements);
    const std::string text = compiled_template(program(c.statements));
    EXPECT_NE(text.find(c.axis), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace matrix_test
