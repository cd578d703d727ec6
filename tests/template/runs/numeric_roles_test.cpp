// Fits and ellipses compute from the numbers of their X and Y variables, and line
// thicknesses, text sizes and bubble sizes from their response: a character variable in any
// of these roles is refused with its message, like the other numeric roles. The message
// names what the user wrote: the option, or the statement for the variable it names by
// position, and the variable; it still carries the role as the template names it.
#include <string>
#include <vector>

#include "tests/support/message_id.h"
#include "tests/template/runs/run_fixture.h"

using vutest::id;

namespace runs_test {
namespace {

struct NumericRoleCase {
  const char* program;
  host::MessageNumber message;
  const char* carried;  // the message's first argument: the role in the template's words
  const char* subject;  // what the message shows for the role
};

// g is the character variable of every case.
std::string refused_text(const std::string& subject) {
  return "ERROR: " + subject + " needs a numeric variable; g is character.";
}

constexpr NumericRoleCase kRefused[] = {
    // Options that name the variable: shown as the user writes them.
    {"proc vuchart data=d; reg x=g y=y; run;", msg::chart::role_needs_number, " X=", "X="},
    {"proc vuchart data=d; loess x=x y=g; run;", msg::chart::role_needs_number, " Y=", "Y="},
    {"proc vuchart data=d; pbspline x=g y=y; run;", msg::chart::role_needs_number, " X=", "X="},
    {"proc vuchart data=d; ellipse x=g y=y; run;", msg::chart::role_needs_number, " X=", "X="},
    {"proc vuchart data=d; scatter x=x y=y; ellipse x=x y=g; run;", msg::chart::role_needs_number,
     " Y=", "Y="},
    {"proc vumatrix data=d; panelby p; reg x=g y=y; run;", msg::matrix::role_needs_number, " X=", "X="},
    {"proc vumatrix data=d; panelby p; loess x=x y=g; run;", msg::matrix::role_needs_number, " Y=", "Y="},
    {"proc vumatrix data=d; panelby p; pbspline x=x y=g; run;", msg::matrix::role_needs_number, " Y=", "Y="},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y; ellipse x=g y=y; run;",
     msg::matrix::role_needs_number, " X=", "X="},
    {"proc vuchart data=d; series x=x y=y / thickresp=g; run;", msg::chart::role_needs_number,
     " LineThicknessResponse=", "THICKRESP="},
    {"proc vuchart data=d; spline x=x y=y / thickresp=g; run;", msg::chart::role_needs_number,
     " LineThicknessResponse=", "THICKRESP="},
    {"proc vuchart data=d; step x=x y=y / thickresp=g; run;", msg::chart::role_needs_number,
     " LineThicknessResponse=", "THICKRESP="},
    {"proc vuchart data=d; vector x=x y=y / thickresp=g; run;", msg::chart::role_needs_number,
     " LineThicknessResponse=", "THICKRESP="},
    {"proc vuchart data=d; text x=x y=y text=g / sizeresponse=g; run;", msg::chart::role_needs_number,
     " SizeResponse=", "SIZERESPONSE="},
    {"proc vuchart data=d; bubble x=x y=y size=g; run;", msg::chart::role_needs_number, " SIZE=", "SIZE="},
    {"proc vumatrix data=d; panelby p; series x=x y=y / thickresp=g; run;", msg::matrix::role_needs_number,
     " LineThicknessResponse=", "THICKRESP="},
    {"proc vumatrix data=d; panelby p; spline x=x y=y / thickresp=g; run;", msg::matrix::role_needs_number,
     " LineThicknessResponse=", "THICKRESP="},
    {"proc vumatrix data=d; panelby p; step x=x y=y / thickresp=g; run;", msg::matrix::role_needs_number,
     " LineThicknessResponse=", "THICKRESP="},
    {"proc vumatrix data=d; panelby p; vector x=x y=y / thickresp=g; run;", msg::matrix::role_needs_number,
     " LineThicknessResponse=", "THICKRESP="},
    {"proc vumatrix data=d; panelby p; text x=x y=y text=g / sizeresponse=g; run;",
     msg::matrix::role_needs_number, " SizeResponse=", "SIZERESPONSE="},
    {"proc vumatrix data=d; panelby p; bubble x=x y=y size=g; run;", msg::matrix::role_needs_number,
     " SIZE=", "SIZE="},
    // The limits of own-data bars and the error roles of step plots are written alike; each
    // is named by its own option.
    {"proc vuchart data=d; vbarparm category=p response=y / limitupper=g; run;",
     msg::chart::role_needs_number, " ErrorUpper=", "LIMITUPPER="},
    {"proc vuchart data=d; hbarparm category=p response=y / limitlower=g; run;",
     msg::chart::role_needs_number, " ErrorLower=", "LIMITLOWER="},
    {"proc vuchart data=d; step x=x y=y / yerrorupper=g; run;", msg::chart::role_needs_number,
     " ErrorUpper=", "YERRORUPPER="},
    {"proc vuchart data=d; scatter x=x y=y / xerrorlower=g; run;", msg::chart::role_needs_number,
     " XErrorLower=", "XERRORLOWER="},
    {"proc vumatrix data=d; panelby p; vbarparm category=p response=y / limitupper=g; run;",
     msg::matrix::role_needs_number, " ErrorUpper=", "LIMITUPPER="},
    {"proc vumatrix data=d; panelby p; hbarparm category=p response=y / limitlower=g; run;",
     msg::matrix::role_needs_number, " ErrorLower=", "LIMITLOWER="},
    {"proc vumatrix data=d; panelby p; step x=x y=y / yerrorlower=g; run;", msg::matrix::role_needs_number,
     " ErrorLower=", "YERRORLOWER="},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y / yerrorupper=g; run;", msg::matrix::role_needs_number,
     " YErrorUpper=", "YERRORUPPER="},
    // Roles the template names by their axis (" LimitUpper=" of a band drawn along X, " High="
    // of a high-low plot) are named by the option too.
    {"proc vuchart data=d; band x=x upper=g lower=y; run;", msg::chart::role_needs_number,
     " LimitUpper=", "UPPER="},
    {"proc vuchart data=d; band y=y upper=x lower=g; run;", msg::chart::role_needs_number,
     " LimitLower=", "LOWER="},
    {"proc vuchart data=d; highlow x=x high=g low=y; run;", msg::chart::role_needs_number, " High=", "HIGH="},
    {"proc vuchart data=d; highlow y=y high=x low=g; run;", msg::chart::role_needs_number, " Low=", "LOW="},
    {"proc vumatrix data=d; panelby p; band x=x upper=g lower=y; run;", msg::matrix::role_needs_number,
     " LimitUpper=", "UPPER="},
    {"proc vumatrix data=d; panelby p; band y=y upper=x lower=g; run;", msg::matrix::role_needs_number,
     " LimitLower=", "LOWER="},
    {"proc vumatrix data=d; panelby p; highlow x=x high=g low=y; run;", msg::matrix::role_needs_number,
     " High=", "HIGH="},
    {"proc vumatrix data=d; panelby p; highlow y=y high=x low=g; run;", msg::matrix::role_needs_number,
     " Low=", "LOW="},
    {"proc vuchart data=d; vector x=x y=y / xorigin=g; run;", msg::chart::role_needs_number,
     " XOrigin=", "XORIGIN="},
    {"proc vuchart data=d; polygon x=x y=y id=p / label=p rotate=g; run;", msg::chart::role_needs_number,
     " Rotate=", "ROTATE="},
    {"proc vumatrix data=d; panelby p; vector x=x y=y / yorigin=g; run;", msg::matrix::role_needs_number,
     " YOrigin=", "YORIGIN="},
    {"proc vumatrix data=d; panelby p; polygon x=x y=y id=p / label=p rotate=g; run;",
     msg::matrix::role_needs_number, " Rotate=", "ROTATE="},
    // Weights and frequencies, of plots the renderer summarizes and of summarized charts.
    {"proc vuchart data=d; histogram x / freq=g; run;", msg::chart::role_needs_number, " Freq=", "FREQ="},
    // A fit's markers count a point while its weight is positive: their frequency role
    // stands for WEIGHT=.
    {"proc vuchart data=d; reg x=x y=y / weight=g; run;", msg::chart::role_needs_number, " Freq=", "WEIGHT="},
    {"proc vuchart data=d; reg x=x y=y / nomarkers weight=g; run;", msg::chart::role_needs_number,
     " Weight=", "WEIGHT="},
    {"proc vuchart data=d; vbar g / response=y weight=g; run;", msg::chart::role_needs_number,
     " WEIGHT=", "WEIGHT="},
    {"proc vuchart data=d; vbar g / response=y freq=g; run;", msg::chart::role_needs_number,
     " FREQ=", "FREQ="},
    {"proc vumatrix data=d; panelby p; density x / freq=g; run;", msg::matrix::role_needs_number,
     " Freq=", "FREQ="},
    {"proc vumatrix data=d; panelby p; loess x=x y=y / weight=g; run;", msg::matrix::role_needs_number,
     " Freq=", "WEIGHT="},
    {"proc vumatrix data=d; panelby p; reg x=x y=y / freq=g weight=y; run;", msg::matrix::role_needs_number,
     " Freq=", "FREQ="},
    {"proc vumatrix data=d; panelby p; vbar g / response=y weight=g; run;", msg::matrix::role_needs_number,
     " WEIGHT=", "WEIGHT="},
    {"proc vumatrix data=d; panelby p; hline g / response=y freq=g; run;", msg::matrix::role_needs_number,
     " FREQ=", "FREQ="},
    // Colour responses of heat maps, of plots and of summarized charts.
    {"proc vuchart data=d; heatmapparm x=x y=y colorresponse=g; run;", msg::chart::role_needs_number,
     " COLORRESPONSE", "COLORRESPONSE="},
    {"proc vuchart data=d; scatter x=x y=y / colorresponse=g; run;", msg::chart::role_needs_number,
     " COLORRESPONSE", "COLORRESPONSE="},
    {"proc vuchart data=d; vbar p / response=y colorresponse=g; run;", msg::chart::role_needs_number,
     " COLORRESPONSE", "COLORRESPONSE="},
    {"proc vumatrix data=d; panelby p; heatmapparm x=x y=y colorresponse=g; run;",
     msg::matrix::role_needs_number, " COLORRESPONSE", "COLORRESPONSE="},
    {"proc vumatrix data=d; panelby p; scatter x=x y=y / colorresponse=g; run;",
     msg::matrix::role_needs_number, " COLORRESPONSE", "COLORRESPONSE="},
    {"proc vumatrix data=d; panelby p; vbar p / response=y colorresponse=g; run;",
     msg::matrix::role_needs_number, " COLORRESPONSE", "COLORRESPONSE="},
    // The response of a category chart is RESPONSE=, whichever role the template gives it.
    // Both procedures refuse a summarized chart's response with the single-cell message.
    {"proc vuchart data=d; vbar p / response=g; run;", msg::chart::role_needs_number, " RESPONSE",
     "RESPONSE="},
    {"proc vuchart data=d; hline p / response=g; run;", msg::chart::role_needs_number, " RESPONSE",
     "RESPONSE="},
    {"proc vuchart data=d; vbarparm category=p response=g; run;", msg::chart::role_needs_number, " VBAR",
     "RESPONSE="},
    {"proc vuchart data=d; hbarparm category=p response=g; run;", msg::chart::role_needs_number, " HBAR",
     "RESPONSE="},
    {"proc vuchart data=d; vbarbasic p / response=g; run;", msg::chart::role_needs_number, " VBAR",
     "RESPONSE="},
    {"proc vumatrix data=d; panelby p; dot p / response=g; run;", msg::chart::role_needs_number, " RESPONSE",
     "RESPONSE="},
    {"proc vumatrix data=d; panelby p; vbarparm category=p response=g; run;", msg::matrix::role_needs_number,
     " VBAR", "RESPONSE="},
    {"proc vumatrix data=d; panelby p; hbarbasic p / response=g; run;", msg::matrix::role_needs_number,
     " HBAR", "RESPONSE="},
    // The variable a statement names by position is named by the statement. The single-cell
    // procedure carries the role of a histogram's or density's variable, the panel procedure
    // the statement.
    {"proc vuchart data=d; histogram g; run;", msg::chart::role_needs_number,
     " X=", "The HISTOGRAM statement"},
    {"proc vuchart data=d; density g; run;", msg::chart::role_needs_number, " X=", "The DENSITY statement"},
    {"proc vuchart data=d; scatter x=x y=y; fringe g; run;", msg::chart::role_needs_number,
     " X=", "The FRINGE statement"},
    {"proc vuchart data=d; vbox g; run;", msg::chart::role_needs_number, " VBOX", "The VBOX statement"},
    {"proc vuchart data=d; hbox g / category=p; run;", msg::chart::role_needs_number, " HBOX",
     "The HBOX statement"},
    {"proc vumatrix data=d; panelby p; histogram g; run;", msg::matrix::role_needs_number, " HISTOGRAM",
     "The HISTOGRAM statement"},
    {"proc vumatrix data=d; panelby p; density g; run;", msg::matrix::role_needs_number, " DENSITY",
     "The DENSITY statement"},
    {"proc vumatrix data=d; panelby p; fringe g; run;", msg::matrix::role_needs_number,
     " X=", "The FRINGE statement"},
    {"proc vumatrix data=d; panelby p; vbox g / category=p; run;", msg::matrix::role_needs_number, " VBOX",
     "The VBOX statement"},
    {"proc vumatrix data=d; panelby p; hbox g; run;", msg::matrix::role_needs_number, " HBOX",
     "The HBOX statement"},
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
    EXPECT_EQ(module_messages(), std::vector<std::string>{id(c.message)});
    EXPECT_EQ(module_message_texts(), std::vector<std::string>{refused_text(c.subject)});
    const std::vector<std::string> args = vutest::message_args(host, id(c.message));
    EXPECT_EQ(args, (std::vector<std::string>{c.carried, c.subject, "g"}));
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
      // Passed by the option's name, the limits of own-data bars are written as error roles.
      {"proc vuchart data=d; vbarparm category=p response=y / limitupper=y limitlower=x; run;",
       " ErrorUpper=y ErrorLower=x"},
      {"proc vumatrix data=d; panelby p; hbarparm category=p response=y / limitupper=y limitlower=x; run;",
       " ErrorUpper=y ErrorLower=x"},
  };
  for (const Drawn& c : drawn) {
    const std::string text = compiled_template(c.program);
    EXPECT_NE(text.find(c.role), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace runs_test
