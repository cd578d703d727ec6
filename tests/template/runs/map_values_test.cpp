// The rows of a DATTRMAP map: a row without a value is the entry of the missing value, a
// quoted blank for a character group and a quoted period for a numeric one; a row with a value
// that an earlier row of its map lists is left out with a warning that names the map, the
// value as the map writes it and the rows, the first row of a value giving its attributes.
// Each case is run by each procedure.
#include <string>
#include <vector>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

const char* const kPrograms[] = {
    "proc vuchart data=d dattrmap=m; scatter x=x y=y / group=%s attrid=Kind; run;",
    "proc vumatrix data=d dattrmap=m; panelby p; scatter x=x y=y / group=%s attrid=Kind; run;",
};

struct ValueCase {
  const char* what;
  const char* group;  // the group variable: g character, n numeric
  const char* csv;    // the DATTRMAP data set
  const char* map;    // the map's statements after its header
  std::vector<std::string> told;
};

const ValueCase kCases[] = {
    // clang-format off
    {"a blank value of a character group",
     "g",
     "ID,VALUE,MARKERCOLOR\nKind,a,red\nKind,,blue\nKind,b,green\n",
     // red FF0000, blue 0000FF, green 00FF00 (the colour table's green)
     "Value \"a\" / markerattrs=( color=CXFF0000);Value \" \" / markerattrs=( color=CX0000FF);"
     "Value \"b\" / markerattrs=( color=CX00FF00);",
     {}},
    {"a blank value of a numeric group",
     "n",
     // "none" makes VALUE a character column
     "ID,VALUE,MARKERCOLOR\nKind,2,red\nKind,none,green\nKind,,blue\n",
     "Value \"2\" / markerattrs=( color=CXFF0000);Value \"none\" / markerattrs=( color=CX00FF00);"
     "Value \".\" / markerattrs=( color=CX0000FF);",
     {}},
    {"a missing number", "n", "ID,VALUE,MARKERCOLOR\nKind,1,red\nKind,.,blue\nKind,2,green\n", "Value \"1\" / markerattrs=( color=CXFF0000);Value \".\" / markerattrs=( color=CX0000FF);Value \"2\" / markerattrs=( color=CX00FF00);", {}},
    {"the missing value listed twice", "g", "ID,VALUE,MARKERCOLOR\nKind,a,red\nKind,,blue\nKind,b,green\nKind,,yellow\n", "Value \"a\" / markerattrs=( color=CXFF0000);Value \" \" / markerattrs=( color=CX0000FF);Value \"b\" / markerattrs=( color=CX00FF00);", {"WARNING: The attribute map Kind lists the value ' ' in row 2 and again in row 4 of the DATTRMAP data set; the first, row 2, is used and row 4 is left out."}},
    {"the missing value of a numeric group listed twice, as a period and as nothing", "n", "ID,VALUE,MARKERCOLOR\nKind,1,red\nKind,.,blue\nKind,2,green\nKind,,yellow\n", "Value \"1\" / markerattrs=( color=CXFF0000);Value \".\" / markerattrs=( color=CX0000FF);Value \"2\" / markerattrs=( color=CX00FF00);", {"WARNING: The attribute map Kind lists the value . in row 2 and again in row 4 of the DATTRMAP data set; the first, row 2, is used and row 4 is left out."}},
    {"the missing value of a numeric group listed twice in a column of texts", "n", "ID,VALUE,MARKERCOLOR\nKind,,red\nKind,none,blue\nKind,1,green\nKind,,red\n", "Value \".\" / markerattrs=( color=CXFF0000);Value \"none\" / markerattrs=( color=CX0000FF);Value \"1\" / markerattrs=( color=CX00FF00);", {"WARNING: The attribute map Kind lists the value . in row 1 and again in row 4 of the DATTRMAP data set; the first, row 1, is used and row 4 is left out."}},
    {"a value listed twice: the first row wins", "g", "ID,VALUE,MARKERCOLOR\nKind,a,red\nKind,b,green\nKind,a,blue\n", "Value \"a\" / markerattrs=( color=CXFF0000);Value \"b\" / markerattrs=( color=CX00FF00);", {"WARNING: The attribute map Kind lists the value a in row 1 and again in row 3 of the DATTRMAP data set; the first, row 1, is used and row 3 is left out."}},
    {"values that differ in case are one value when the map ignores case", "g", "ID,VALUE,MARKERCOLOR,NOCASE\nKind,a,red,true\nKind,A,blue,true\nKind,b,green,true\n", "Value \"a\" / markerattrs=( color=CXFF0000);Value \"b\" / markerattrs=( color=CX00FF00);", {"WARNING: The attribute map Kind lists the value A in row 1 and again in row 2 of the DATTRMAP data set; the first, row 1, is used and row 2 is left out."}},
    {"and two values when it does not", "g", "ID,VALUE,MARKERCOLOR\nKind,a,red\nKind,A,blue\n", "Value \"a\" / markerattrs=( color=CXFF0000);Value \"A\" / markerattrs=( color=CX0000FF);", {}},
    // clang-format on
};

class MapValuesTest : public ProgramTest {
 protected:
  MapValuesTest() { write_file("d.csv", "x,y,g,n,p\n1,2,a,1,u\n2,3,a,1,u\n3,5,b,2,v\n4,4,b,2,v\n"); }
};

TEST_F(MapValuesTest, TheMissingValueIsAnEntryAndARepeatedValueIsLeftOutAndNamed) {
  for (const ValueCase& c : kCases) {
    write_data_set("m", c.csv);
    for (std::string program : kPrograms) {
      SCOPED_TRACE(c.what);
      program.replace(program.find("%s"), 2, c.group);
      const std::string text = template_told(program, c.told);
      const std::string header =
          std::string("DiscreteAttrMap name=\"__ATTRMAP__KIND\" /") +
          (std::string(c.csv).find("NOCASE") != std::string::npos ? " ignoreCase=true;" : ";");
      EXPECT_NE(text.find(header + c.map + "EndDiscreteAttrMap;"), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace runs_test
