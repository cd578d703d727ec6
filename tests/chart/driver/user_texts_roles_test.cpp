// What the user leaves empty or gives of the wrong type, in whole VUCHART steps: an empty
// NAME= or TITLE= draws what leaving the option out draws, a character variable in a
// numeric response role is refused by the procedure, and a VALUES= list holds on a
// category axis.
#include <string>
#include <vector>

#include "tests/chart/driver/driver_fixture.h"

namespace chart_test {
namespace {

class UserTextsRolesTest : public TemplateStepTest {
 protected:
  void SetUp() override { write_standard_data(); }
  static std::string program(const std::string& statements) {
    return "proc vuchart data=a; " + statements + " run;";
  }
};

struct EmptyTextCase {
  const char* what;
  const char* with_empty;  // the statements with the empty text
  const char* without;     // the same statements without the option
};

// NAME='' once named its plot "", which listed nothing in the automatic legend, and
// TITLE='' wrote an Entry without text, which the compiler refuses.
TEST_F(UserTextsRolesTest, AnEmptyNameOrTitleDrawsWhatLeavingItOutDraws) {
  const EmptyTextCase cases[] = {
      {"reference line", "scatter x=x y=y; refline 2 / name='';", "scatter x=x y=y; refline 2;"},
      {"regression", "scatter x=x y=y; reg x=x y=y / name='';", "scatter x=x y=y; reg x=x y=y;"},
      {"loess", "scatter x=x y=y; loess x=x y=y / name='';", "scatter x=x y=y; loess x=x y=y;"},
      {"penalized spline", "scatter x=x y=y; pbspline x=x y=y / name='';", "scatter x=x y=y; pbspline x=x y=y;"},
      {"grouped regression", "reg x=x y=y / group=g name='';", "reg x=x y=y / group=g;"},
      {"drop line", "scatter x=x y=y; dropline x=2 y=3 / name='';", "scatter x=x y=y; dropline x=2 y=3;"},
      {"axis table", "scatter x=x y=y; xaxistable y / name='';", "scatter x=x y=y; xaxistable y;"},
      {"scatter", "scatter x=x y=y / name='';", "scatter x=x y=y;"},
      {"inset title", "scatter x=x y=y; inset 'one' 'two' / title='';", "scatter x=x y=y; inset 'one' 'two';"},
  };
  for (const EmptyTextCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string plain = compiled_template(program(c.without));
    ASSERT_NE(plain, "");
    const std::string empty = compiled_template(program(c.with_empty));
    EXPECT_EQ(empty, plain);
    EXPECT_EQ(empty.find("=\"\""), std::string::npos);
  }
}

TEST_F(UserTextsRolesTest, AnUnnamedFitKeepsItsEntryInTheAutomaticLegend) {
  const std::string text = compiled_template(program("scatter x=x y=y; reg x=x y=y / name='';"));
  // The fit is named after its keyword, and the legend lists that name.
  EXPECT_NE(text.find("RegressionPlot X=x Y=y / NAME=\"REG\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"REG\""), text.rfind("\"REG\"")) << text;
}

struct RefusedRoleCase {
  const char* statements;
  const char* role;  // as the message names it
};

// Every numeric role refuses a character variable before the template is written.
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
    expect_stop(program(c.statements), {"854-6"});
    EXPECT_EQ(vutest::module_message_texts(host),
              std::vector<std::string>{std::string("ERROR: The") + c.role +
                                       " role needs a numeric variable; a character variable cannot be used."});
  }
  // The same roles take a numeric variable.
  for (const char* statements : {"series x=x y=y / thickresp=y;", "text x=x y=y text=g / sizeresponse=y;",
                                 "bubble x=x y=y size=y;"})
    EXPECT_NE(compiled_template(program(statements)), "") << statements;
}

struct ValuesCase {
  const char* statements;
  const char* axis;  // the axis options as written, whole
};

// A category axis lists the user's VALUES= and not the category list besides: joined in one
// discrete list, the user's values were dropped.
TEST_F(UserTextsRolesTest, TheUsersTickValuesHoldOverTheCategoryList) {
  const ValuesCase cases[] = {
      {"vbar g / response=y; xaxis values=(1 2 3);",
       " xaxisopts=( type=discrete discreteopts=( tickvaluelist=( \"1\" \"2\" \"3\" ) TickValueFitPolicy=SplitRotate ) )"},
      {"vbar g / response=y; xaxis values=('b' 'a');",
       " xaxisopts=( type=discrete discreteopts=( tickvaluelist=(  \"b\" \"a\") TickValueFitPolicy=SplitRotate ) )"},
      {"vbar g / response=y; xaxis;",
       " xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate tickValueList=_ticklist_ ) )"},
  };
  for (const ValuesCase& c : cases) {
    SCOPED_TRACE(c.statements);
    const std::string text = compiled_template(program(c.statements));
    EXPECT_NE(text.find(c.axis), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace chart_test
