// An annotation text of a TEXT row and the TEXTCONT rows after it is one DrawText statement
// whose pieces each carry their own text attributes: colours (codes of eight digits and colours
// named in words too), style elements or both. A text starts with a label. Each case is run by
// each procedure.
#include <string>
#include <vector>

#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

const std::vector<std::string> kSteps = {
    "proc vuchart data=d vuanno=a; scatter x=x y=y; run;",
    "proc vumatrix data=d vuanno=a; panelby p; scatter x=x y=y; run;",
};

struct PiecesCase {
  const char* what;
  const char* csv;                    // the annotation data set
  const char* sidecar;                // its column types, or empty
  const char* statement;              // the DrawText statement written
  std::vector<std::string> messages;  // the module messages, as the log shows them
};

const PiecesCase kCases[] = {
    // clang-format off
    {"a colour of its own for each piece",
     "function,x1,y1,drawspace,label,textcolor\n"
     "TEXT,10,90,GRAPHPERCENT,Hello,red\nTEXTCONT,,,,world,blue\nTEXTCONT,,,,again,green\n",
     "",
     "DrawText  TEXTATTRS=( COLOR=red)  \"Hello\" TEXTATTRS=( COLOR=blue)  \"world\" TEXTATTRS=( "
     "COLOR=green)  "
     "\"again\" / X=10 Y=90 DRAWSPACE=GRAPHPERCENT;",
     {}},
    {"a style element of its own for each piece",
     "function,x1,y1,label,textstyleelement\n"
     "TEXT,1,2,A,GraphTitleText\nTEXTCONT,,,B,GraphLabelText\n",
     "",
     "DrawText  TEXTATTRS=GraphTitleText \"A\" TEXTATTRS=GraphLabelText \"B\" / X=1 Y=2;",
     {}},
    {"style elements and colours, and a piece with neither",
     "function,x1,y1,label,textstyleelement,textcolor,textsize,textweight\n"
     "TEXT,1,2,A,GraphTitleText,red,,\nTEXTCONT,,,B,,,,\nTEXTCONT,,,C,GraphLabelText,,12,BOLD\n",
     "",
     "DrawText  TEXTATTRS=GraphTitleText( COLOR=red)  \"A\" \"B\" TEXTATTRS=GraphLabelText( SIZE=12 "
     "WEIGHT=BOLD)  "
     "\"C\" / X=1 Y=2;",
     {}},
    {"colour codes of eight digits and colours named in words",
     "function,x1,y1,label,textcolor,fillcolor\n"
     "TEXT,1,2,a,00000000,12345678\nTEXTCONT,,,b,80FF0000,\nTEXTCONT,,,c,very-light-blue,\n"
     "TEXTCONT,,,d,very light blue,\nTEXTCONT,,,e,dark_red,\n",
     R"({"variables": {"FILLCOLOR": {"type": "character"}}})",
     "DrawText  TEXTATTRS=( COLOR=CXFFFFFF)  \"a\" TEXTATTRS=( COLOR=CX7F00FF)  \"b\" TEXTATTRS=( "
     "COLOR=CXA8A8FF)  "
     "\"c\" TEXTATTRS=( COLOR=CXA8A8FF)  \"d\" TEXTATTRS=( COLOR=dark_red)  \"e\" / X=1 Y=2 "
     "backgroundAttrs=( COLOR=CX7D6B59 transparency=0);",
     {}},
    // As every unknown colour, once for the value: its first row is named.
    {"a piece whose colour is not known is drawn gray", "function,x1,y1,label,textcolor\nTEXT,1,2,a,red\nTEXTCONT,,,b,light\nTEXTCONT,,,c,Light\n", "", "DrawText  TEXTATTRS=( COLOR=red)  \"a\" TEXTATTRS=( COLOR=CX808080)  \"b\" TEXTATTRS=( COLOR=CX808080)  \"c\" / X=1 Y=2;", {"WARNING: The color light in column TEXTCOLOR of the annotation data set, first in row 2, is not recognized; gray (CX808080) is used instead."}},
    // clang-format on
};

class AnnotationPiecesTest : public ProgramTest {
 protected:
  AnnotationPiecesTest() { write_file("d.csv", "x,y,p\n1,2,u\n2,3,u\n3,5,v\n4,4,v\n"); }
};

TEST_F(AnnotationPiecesTest, EachPieceDrawsWithItsOwnAttributes) {
  for (const PiecesCase& c : kCases) {
    write_data_set("a", c.csv, c.sidecar);
    for (const std::string& step : kSteps) {
      SCOPED_TRACE(c.what);
      const std::string text = template_told(step, c.messages);
      EXPECT_EQ(statement_of(text, "DrawText"), c.statement) << text;
    }
  }
}

// A text starts with a label: a TEXT row whose label is blank is not drawn, and the pieces
// that would go on with it follow no text.
TEST_F(AnnotationPiecesTest, ATextWithABlankLabelIsNotDrawn) {
  write_data_set("a", "function,x1,y1,label\nTEXT,1,2,\nTEXTCONT,,,b\nTEXT,3,4,c\nTEXTCONT,,,\n");
  for (const std::string& step : kSteps) {
    const std::string text =
        template_told(step, {"WARNING: The annotation TEXT row 1 has no LABEL value; it is not drawn.",
                             "WARNING: The annotation TEXTCONT row 2 follows no TEXT row; it is not drawn."});
    // A blank piece may still go on with a text.
    EXPECT_EQ(statement_of(text, "DrawText"), "DrawText  \"c\"' ' / X=3 Y=4;") << text;
    EXPECT_EQ(text.find("\"b\""), std::string::npos) << text;
  }
}

// A text of three hundred pieces, each with its colour: one statement, every piece with its list.
TEST_F(AnnotationPiecesTest, ALongRunOfContinuationRowsIsOneStatement) {
  const char* kColours[] = {"red", "CX336699", "00000000", "very light blue"};
  std::string csv = "function,x1,y1,label,textcolor\nTEXT,1,2,p0,red\n";
  std::string pieces = "DrawText  TEXTATTRS=( COLOR=red)  \"p0\"";
  const char* kWritten[] = {"red", "CX336699", "CXFFFFFF", "CXA8A8FF"};
  for (int k = 1; k < 300; ++k) {
    csv += "TEXTCONT,,,p" + std::to_string(k) + "," + kColours[k % 4] + "\n";
    pieces += " TEXTATTRS=( COLOR=" + std::string(kWritten[k % 4]) + ")  \"p" + std::to_string(k) + "\"";
  }
  write_data_set("a", csv);
  for (const std::string& step : kSteps)
    EXPECT_EQ(statement_of(template_told(step, {}), "DrawText"), pieces + " / X=1 Y=2;");
}

}  // namespace
}  // namespace runs_test
