// Whole VUCHART steps with VUANNO= run by vuhost: the annotation lands inside the overlay
// layout, and the host compiles the template.
#include <cstdlib>
#include <fstream>

#include "compiler/template_compiler.h"
#include "tests/support/file_text.h"
#include "tests/template/components/annotation/fixture.h"

namespace annotation_test {
namespace {

struct VuhostRun {
  // Stays -1 until vuhost() stores a result, so an unset run cannot pass for the 0 the tests ask
  // for.
  int status = -1;
  std::string log;
  std::string template_text;  // step 1's template
};

// Takes only the temporary library_ folder from AnnotationTest; the program itself runs in a
// separate process. Its messages have to be looked up in the text of the log, since messages()
// sees just the emulated host inside this test.
class AnnotationEndToEndTest : public AnnotationTest {
 protected:
  // Saves the program in library_, runs it through the shell and reads back what the run left
  // there. The data library is a parameter of its own so that a program can take its data from
  // another folder while its output still lands in the temporary one.
  VuhostRun vuhost(const std::string& program, const std::filesystem::path& library) {
    const std::filesystem::path file = library_ / "program.vu";
    const std::filesystem::path out = library_ / "out";
    const std::filesystem::path log = library_ / "log.txt";
    std::filesystem::create_directories(out);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command below opens it.
    std::ofstream(file) << program;
    const std::string command = std::string(VU_TEST_VUHOST) + " run " + file.string() + " --lib " +
                                library.string() + " --out " + out.string() + " > " + log.string() + " 2>&1";
    VuhostRun run;
    // On POSIX systems this is a wait status, not the plain exit code, so the tests compare it
    // with 0 and nothing else.
    run.status = std::system(command.c_str());
    run.log = vutest::file_text(log);
    run.template_text = vutest::file_text(out / "step1.template");
    return run;
  }

  void write(const std::string& name, const std::string& text) { std::ofstream(library_ / name) << text; }
};

TEST_F(AnnotationEndToEndTest, EveryFunctionIsDrawnInsideTheGraphCell) {
  write("points.csv", "x,y\n1,1\n2,3\n3,2\n4,4\n");
  // Eight rows start a statement; TEXTCONT and the POLYCONT rows continue the one before. The two
  // POLYCONT rows after POLYGON become its vertices, the one after POLYLINE goes to the polyline,
  // and each group is closed before the next function's statement.
  write("anno.csv",
        "function,x1,y1,x2,y2,label,image,width,height,widthunit,drawspace,linecolor,linethickness,"
        "linepattern,fillcolor,filltransparency,textcolor,textsize,textweight,display,shape,direction,"
        "scale,anchor,url,layer,transparency,cornerradius\n"
        "TEXT,5,95,,,Peak & valley,,,,,GRAPHPERCENT,,,,yellow,,blue,10,BOLD,,,,,TOPLEFT,,,,\n"
        "TEXTCONT,,,,,(*ESC*){sup '2'},,,,,,,,,,,,,,,,,,,,,,\n"
        "LINE,1,2,3,4,,,,,,DATAVALUE,red,2,dash,,,,,,,,,,,,,,\n"
        "ARROW,1,4,2,3,,,,,,DATAVALUE,CX336699,,,,,,,,,FILLED,OUT,0.5,,,,,\n"
        "RECTANGLE,50,50,,,,,20,10,PERCENT,WALLPERCENT,,,,#FFCC00,0.5,,,,FILL,,,,,,,,0.1\n"
        "OVAL,2.5,2.5,,,,,1,1,,DATAVALUE,green,,,,,,,,OUTLINE,,,,,,,,\n"
        "POLYGON,1,1,,,,,,,,DATAVALUE,,,,pink,,,,,,,,,,,,0.3,\n"
        "POLYCONT,2,1,,,,,,,,,,,,,,,,,,,,,,,,,\n"
        "POLYCONT,1.5,2,,,,,,,,,,,,,,,,,,,,,,,,,\n"
        "POLYLINE,1,3,,,,,,,,DATAVALUE,maroon,,,,,,,,,,,,,,,,\n"
        "POLYCONT,2,3.5,,,,,,,,,,,,,,,,,,,,,,,,,\n"
        "IMAGE,90,10,,,,logo.png,40,,PIXEL,GRAPHPERCENT,,,,,,,,,,,,,BOTTOMRIGHT,http://example.org/"
        "?a=1&b=2,BACK,,\n");
  const VuhostRun run = vuhost("proc vuchart data=points vuanno=anno;\n  scatter x=x y=y;\nrun;\n", library_);
  EXPECT_EQ(run.status, 0) << run.log;
  // A status of 0 is not enough: refused values and rows only give a warning, as the next test
  // shows, so the log must be searched too.
  EXPECT_EQ(run.log.find("WARNING"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;

  // The order of options belongs to each statement, not to the columns of the file: DRAWSPACE
  // comes after lineAttrs in DrawLine but before it in DrawArrow. #FFCC00 turns into CXFFCC00, and
  // the text background gets transparency=0 though its row gives none.
  const std::string annotation =
      std::string("DrawText  TEXTATTRS=( COLOR=blue SIZE=10 WEIGHT=BOLD)  \"Peak ") + kAmpersand +
      " valley\" {sup '2'} / X=5 Y=95 DRAWSPACE=GRAPHPERCENT backgroundAttrs=( COLOR=yellow transparency=0)"
      " ANCHOR=TOPLEFT;"
      " DrawLine X1=1 Y1=2 X2=3 Y2=4 / lineAttrs=( COLOR=red PATTERN=dash THICKNESS=2) DRAWSPACE=DATAVALUE;"
      " DrawArrow X1=1 Y1=4 X2=2 Y2=3 / DRAWSPACE=DATAVALUE lineAttrs=( COLOR=CX336699) ARROWHEADSCALE=0.5"
      " ARROWHEADSHAPE=FILLED ARROWHEADDIRECTION=OUT;"
      " DrawRectangle X=50 Y=50 WIDTH=20 HEIGHT=10 / DRAWSPACE=WALLPERCENT"
      " fillAttrs=( COLOR=CXFFCC00 TRANSPARENCY=0.5) DISPLAY=(FILL) CORNERRADIUS=0.1 WIDTHUNIT=PERCENT;"
      " DrawOval X=2.5 Y=2.5 WIDTH=1 HEIGHT=1 / DRAWSPACE=DATAVALUE outlineAttrs=( COLOR=green)"
      " DISPLAY=(OUTLINE);"
      " BeginPolygon X=1 Y=1 / TRANSPARENCY=0.3 fillAttrs=( COLOR=pink) DRAWSPACE=DATAVALUE;"
      " Draw X=2 Y=1 /; Draw X=1.5 Y=2 /;EndPolygon;"
      " BeginPolyline X=1 Y=3 / lineAttrs=( COLOR=maroon) DRAWSPACE=DATAVALUE; Draw X=2 Y=3.5 /;EndPolyline;"
      " DrawImage \"logo.png\" / X=90 Y=10 LAYER=BACK DRAWSPACE=GRAPHPERCENT ANCHOR=BOTTOMRIGHT WIDTH=40"
      " SIZEUNIT=PIXEL URL=\"http://example.org/?a=1&b=2\";";
  // The annotation closes the overlay layout of the graph cell.
  const std::string tail = annotation + "endlayout;endgraph;end;";
  // Stops the test on a short template; the unsigned subtraction below would wrap round and substr
  // would throw.
  ASSERT_GE(run.template_text.size(), tail.size()) << run.template_text;
  EXPECT_EQ(run.template_text.substr(run.template_text.size() - tail.size()), tail) << run.template_text;
  const std::string before = run.template_text.substr(0, run.template_text.size() - tail.size());
  EXPECT_NE(before.find("layout overlay"), std::string::npos) << run.template_text;
  EXPECT_NE(before.find("ScatterPlot"), std::string::npos) << run.template_text;
  const emu::CompileResult compiled = emu::compile(run.template_text);
  // The message is evaluated only when the check fails, so error is not dereferenced for a
  // template that compiled.
  EXPECT_TRUE(compiled.ok()) << compiled.error->message();
}

TEST_F(AnnotationEndToEndTest, RowsThatCannotBeDrawnAreReportedAndTheGraphStillDrawn) {
  write("points.csv", "x,y\n1,1\n2,3\n");
  // Data rows are counted from 1 without the header. Row 1 continues a text that was never
  // started, row 2 has no Y2 because the header lacks that column, and row 3 is usable apart from
  // its colour.
  write("anno.csv",
        "function,x1,y1,x2,label,linecolor\n"
        "TEXTCONT,,,,orphan,\nLINE,1,1,2,,red\nTEXT,1,1,,ok,not a colour\n");
  const VuhostRun run = vuhost("proc vuchart data=points vuanno=anno;\n  scatter x=x y=y;\nrun;\n", library_);
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("WARNING: The annotation TEXTCONT row 1 follows no TEXT row; it is not drawn."),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("WARNING: The annotation LINE row 2 has no Y2 value; it is not drawn."),
            std::string::npos)
      << run.log;
  // A colour the colour table does not know is drawn gray, as every unknown colour.
  EXPECT_NE(
      run.log.find(
          "WARNING: The color not a colour in column LINECOLOR of the annotation data set, first in row 3, is not recognized; gray (CX808080) is used instead."),
      std::string::npos)
      << run.log;
  const std::string tail = "DrawText  \"ok\" / X=1 Y=1 borderAttrs=( COLOR=CX808080);endlayout;endgraph;end;";
  ASSERT_GE(run.template_text.size(), tail.size()) << run.template_text;
  EXPECT_EQ(run.template_text.substr(run.template_text.size() - tail.size()), tail) << run.template_text;
}

TEST_F(AnnotationEndToEndTest, TheExampleProgramRunsAndCompiles) {
  const std::filesystem::path examples = std::filesystem::path(VU_TEST_SOURCE_DIR) / "examples";
  const VuhostRun run = vuhost(vutest::file_text(examples / "annotation.vu"), examples);
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("WARNING"), std::string::npos) << run.log;
  // The blank and the semicolons are part of the search: " Draw X" cannot match DrawText or
  // another longer Draw word, and the End statements are complete with their semicolon.
  for (const char* statement :
       {"DrawText", "DrawLine", "DrawArrow", "DrawRectangle", "DrawOval", "BeginPolygon", "EndPolygon;",
        "BeginPolyline", "EndPolyline;", "DrawImage", " Draw X"})
    EXPECT_NE(run.template_text.find(statement), std::string::npos) << statement << "\n" << run.template_text;
  const emu::CompileResult compiled = emu::compile(run.template_text);
  EXPECT_TRUE(compiled.ok()) << compiled.error->message();
}

}  // namespace
}  // namespace annotation_test
