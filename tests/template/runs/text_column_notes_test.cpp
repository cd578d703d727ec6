// A column of numbers that some values made character is noted only where a statement refuses
// it because it needs numbers, just before the refusal. A column a statement reads as text (a
// range map's ends holding _MIN_ and _MAX_, an identifier, a label, a group) is not, whatever
// its values. Each case is run by each procedure.
#include <string>
#include <vector>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

// The note of a column made character by the value in data row 2 (file line 3).
std::string made_character(const char* variable, const char* data_set, const char* value,
                           const char* counts) {
  return std::string("NOTE: Variable ") + variable + " of data set " + data_set +
         " is character: its value \"" + value +
         "\" in data row 2 (line 3 of the file) does not read as a number, though " + counts +
         " non-missing values do.";
}

struct TextCase {
  const char* what;
  std::vector<std::string> programs;  // a VUCHART step, then the same VUMATRIX step
};

// Every column these steps read mixes numbers and texts, and each is read as text.
const TextCase kReadAsText[] = {
    {"a range map's MIN and MAX holding _MIN_ and _MAX_ among numbers, and an identifier 7",
     {"proc vuchart data=d rattrmap=r; scatter x=x y=y / colorresponse=y rattrid=Heat; run;",
      "proc vumatrix data=d rattrmap=r; panelby p; scatter x=x y=y / colorresponse=y rattrid=Heat; run;"}},
    {"a group and a data label holding a number among texts",
     {"proc vuchart data=d; scatter x=x y=y / group=g datalabel=lab; run;",
      "proc vumatrix data=d; panelby p; scatter x=x y=y / group=g datalabel=lab; run;"}},
    {"a discrete map's identifiers and values holding numbers among texts",
     {"proc vuchart data=d dattrmap=m; series x=x y=y / group=g attrid=Kind; run;",
      "proc vumatrix data=d dattrmap=m; panelby p; series x=x y=y / group=g attrid=Kind; run;"}},
    {"an annotation label 7 among texts",
     {"proc vuchart data=d vuanno=a; scatter x=x y=y; run;",
      "proc vumatrix data=d vuanno=a; panelby p; scatter x=x y=y; run;"}},
};

struct RefusedCase {
  const char* what;
  std::vector<std::string> programs;  // a VUCHART step, then the same VUMATRIX step
  int32_t code;
  std::vector<std::string> log;  // without the lines that end each step
};

// In d, r holds 3, inf, 4 and 5: three of its four values read as numbers.
const RefusedCase kRefused[] = {
    {"a numeric role, refused by the procedure",
     {"proc vuchart data=d; vbar g / response=r; run;",
      "proc vumatrix data=d; panelby p; vbar g / response=r; run;"},
     112,
     {made_character("r", "d", "inf", "3 of its 4"),
      "ERROR: RESPONSE= needs a numeric variable; r is character."}},
    // The parser refuses it: SLOPE= takes only numeric variables. The VUCHART step is padded so
    // that r stands in column 49 in both.
    {"an option that takes only numeric variables, refused by the statement parser",
     {"proc vuchart data=d;             lineparm slope=r x=x y=y; run;",
      "proc vumatrix data=d; panelby p; lineparm slope=r x=x y=y; run;"},
     112,
     {made_character("r", "d", "inf", "3 of its 4"), "ERROR: line 1, column 49: variable r is not numeric"}},
    // Each row then lacks the position the column would give.
    {"an annotation position",
     {"proc vuchart data=d vuanno=b; scatter x=x y=y; run;",
      "proc vumatrix data=d vuanno=b; panelby p; scatter x=x y=y; run;"},
     0,
     {made_character("x1", "b", "inf", "1 of its 2"),
      "WARNING: The annotation column X1 is character, but it needs numbers; the column is not used.",
      "WARNING: The annotation TEXT row 1 has no X1 value; it is not drawn.",
      "WARNING: The annotation TEXT row 2 has no X1 value; it is not drawn."}},
    // The size is refused for each row that gives one, the note comes once.
    {"a size in a discrete attribute map",
     {"proc vuchart data=d dattrmap=s; scatter x=x y=y / group=g attrid=Kind; run;",
      "proc vumatrix data=d dattrmap=s; panelby p; scatter x=x y=y / group=g attrid=Kind; run;"},
     0,
     {made_character("MARKERSIZE", "s", "inf", "1 of its 2"),
      "WARNING: The MARKERSIZE value 5 in row 1 of the DATTRMAP data set is not a number; the row's entry is written without it.",
      "WARNING: The MARKERSIZE value inf in row 2 of the DATTRMAP data set is not a number; the row's entry is written without it."}},
};

class TextColumnNoteTest : public ProgramTest {
 protected:
  TextColumnNoteTest() {
    write_file("d.csv", "x,y,g,lab,p,r\n1,2,A,one,u,3\n2,3,B,7,u,inf\n3,5,7,three,v,4\n4,4,B,four,v,5\n");
    write_file("r.csv", "ID,MIN,MAX,COLOR\nHeat,_MIN_,3,green\nHeat,3,_MAX_,red\n7,1,2,blue\n");
    write_file("m.csv", "ID,VALUE,LINECOLOR\nKind,A,red\nKind,7,blue\n9,B,green\n");
    write_file("a.csv", "function,x1,y1,label\nTEXT,1,2,Hello\nTEXT,2,3,7\n");
    write_file("b.csv", "function,x1,y1,label\nTEXT,1,2,Hi\nTEXT,inf,3,Ho\n");
    write_file("s.csv", "ID,VALUE,MARKERSIZE\nKind,A,5\nKind,B,inf\n");
  }

  // The log the program adds, without the lines that end each step.
  std::vector<std::string> log_of(const std::string& program, int32_t& code) {
    const size_t before = host.log_lines().size();
    code = run_step(program).code;
    std::vector<std::string> lines;
    for (size_t i = before; i < host.log_lines().size(); ++i)
      if (host.log_lines()[i].rfind("NOTE: PROCEDURE ", 0) != 0) lines.push_back(host.log_lines()[i]);
    return lines;
  }
};

TEST_F(TextColumnNoteTest, AColumnReadAsTextIsNotNoted) {
  for (const TextCase& c : kReadAsText)
    for (const std::string& program : c.programs) {
      SCOPED_TRACE(c.what);
      const size_t before = host.log_lines().size();
      (void)template_told(program, {});
      for (size_t i = before; i < host.log_lines().size(); ++i)
        EXPECT_EQ(host.log_lines()[i].rfind("NOTE: Variable ", 0), std::string::npos) << host.log_lines()[i];
    }
}

// Written by hand from the rows of r: "_MIN_" to 3, then 3 to "_MAX_", the numbers read from
// texts; the map of identifier 7 is used by no plot.
TEST_F(TextColumnNoteTest, TheRangeMapReadsItsEndsAsText) {
  const std::string text = template_told(kReadAsText[0].programs[0], {});
  EXPECT_NE(text.find("RangeAttrMap name=\"__RATTRMAP__HEAT\";Range min -3 /"), std::string::npos) << text;
  EXPECT_NE(text.find(";Range 3-max  /"), std::string::npos) << text;
  EXPECT_EQ(text.find("__RATTRMAP__7"), std::string::npos) << text;
}

TEST_F(TextColumnNoteTest, AColumnRefusedWhereNumbersAreNeededIsNotedBeforeTheRefusal) {
  for (const RefusedCase& c : kRefused)
    for (const std::string& program : c.programs) {
      SCOPED_TRACE(program);
      int32_t code = -1;
      EXPECT_EQ(log_of(program, code), c.log);
      EXPECT_EQ(code, c.code);
    }
}

}  // namespace
}  // namespace runs_test
