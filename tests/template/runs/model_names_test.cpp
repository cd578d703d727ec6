// A band names the plot of its model by MODELNAME=, which must be written exactly as that
// plot's NAME= is: a name that the template escapes would otherwise name no plot, or break
// the statement.
#include <string>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

struct ModelNameCase {
  const char* given;    // as the program gives it, inside double quotes
  const char* written;  // as the template writes both names, inside double quotes
};

constexpr ModelNameCase kModelNames[] = {
    {"fit", "fit"},
    {"a\"\"b", "a(*ESC*){unicode '0022'x}b"},
    {"a&b", "a(*ESC*){unicode '0026'x}b"},
    {"50% fit", "50(*ESC*){unicode '0025'x} fit"},
};

// The statements before the plots, one per procedure.
constexpr const char* kProcedures[] = {"proc vuchart data=d;", "proc vumatrix data=d; panelby g;"};

class ModelNameTest : public ProgramTest {
 protected:
  ModelNameTest() { write_file("d.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n"); }
};

TEST_F(ModelNameTest, TheBandNamesItsModelAsThePlotIsNamed) {
  for (const char* procedure : kProcedures) {
    for (const ModelNameCase& c : kModelNames) {
      SCOPED_TRACE(std::string(procedure) + " " + c.given);
      const std::string program = std::string(procedure) + " series x=x y=y / name=\"" + c.given +
                                  "\"; band x=x upper=y lower=0 / modelname=\"" + c.given + "\"; run;";
      const std::string text = compiled_template(program);
      const std::string quoted = std::string("\"") + c.written + "\"";
      EXPECT_NE(statement_of(text, "SeriesPlot").find(" NAME=" + quoted), std::string::npos) << text;
      EXPECT_NE(statement_of(text, "BandPlot").find(" modelName=" + quoted), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace runs_test
