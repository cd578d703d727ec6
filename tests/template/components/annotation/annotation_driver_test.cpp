// The annotation driver over data sets written by the test: which rows become statements,
// the runs of POLYCONT and TEXTCONT rows, the rows it skips, and its failures.
#include "emulator/graphics/graphics.h"
#include "tests/template/components/annotation/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace annotation_test {
namespace {

class AnnotationDriverTest : public AnnotationTest {};

// One data set as CSV text, the whole text expected from it, and the message ids in the order they
// are given. A case that names no messages expects none.
struct RunCase {
  const char* what;
  const char* csv;
  const char* expected;
  Messages messages = {};
};

// The cases follow the state that passes from row to row. A POLYGON or POLYLINE row opens a run,
// POLYCONT rows add to it, and the next row that starts something else, or the end of the data,
// brings its End statement. A text run holds its options back until its last piece: TEXT One at
// 1,2 followed by two and three gives "One" "two" "three" / X=1 Y=2.
TEST_F(AnnotationDriverTest, RowsBecomeStatementsAndRunsAreClosed) {
  // A row left out also changes what follows it: after a TEXT row without its position, the
  // TEXTCONT row has no run and gives a second message, while after such a POLYGON row the
  // POLYCONT row stands alone as a Draw. Messages about a column come once, those about rows once
  // per row: a numeric function column over two rows gives 1 + 2 = 3. Blanks between statements
  // are compared too.
  const RunCase cases[] = {
      // clang-format off
      {"a polygon run ends before the next statement", "function,x1,y1,x2,y2\nPOLYGON,0,0,,\nPOLYCONT,1,0,,\nPOLYCONT,1,1,,\nLINE,0,0,1,1\n", " BeginPolygon X=0 Y=0 /; Draw X=1 Y=0 /; Draw X=1 Y=1 /;EndPolygon; DrawLine X1=0 Y1=0 X2=1 Y2=1 /;"},
      {"a run open at the end of the data is closed", "function,x1,y1\nPOLYGON,0,0\nPOLYCONT,1,0\n", " BeginPolygon X=0 Y=0 /; Draw X=1 Y=0 /;EndPolygon;"},
      {"a vertex outside a run stands alone", "function,x1,y1\nPOLYCONT,1,0\n", " Draw X=1 Y=0 /;"},
      {"a polygon ends a polyline run and the reverse", "function,x1,y1\nPOLYLINE,0,0\nPOLYCONT,1,1\nPOLYGON,2,2\nPOLYCONT,3,3\nPOLYLINE,4,4\n", " BeginPolyline X=0 Y=0 /; Draw X=1 Y=1 /;EndPolyline; BeginPolygon X=2 Y=2 /; Draw X=3 Y=3 /;EndPolygon; BeginPolyline X=4 Y=4 /;EndPolyline;"},
      {"a polygon without its position opens no run", "function,x1,y1\nPOLYGON,0,\nPOLYCONT,1,1\n", " Draw X=1 Y=1 /;", {id(msg::chart::annotation_value_missing)}},
      {"a text run collects its pieces and ends with its options",
       "function,label,x1,y1,width,height\nTEXT,One,1,2,,\nTEXTCONT,two,,,,\nTEXTCONT,three,,,,\n"
       "RECTANGLE,,0,0,5,5\n",
       "DrawText  \"One\" \"two\" \"three\" / X=1 Y=2; DrawRectangle X=0 Y=0 WIDTH=5 HEIGHT=5 /;"},
      {"a text run open at the end of the data gets its options", "function,label,x1,y1\nTEXT,One,4,5\nTEXTCONT,two,,\n", "DrawText  \"One\" \"two\" / X=4 Y=5;"},
      {"each TEXT row starts a statement of its own", "function,label,x1,y1\nTEXT,a,1,1\nTEXT,b,2,2\n", "DrawText  \"a\" / X=1 Y=1;DrawText  \"b\" / X=2 Y=2;"},
      {"a TEXT row without its position is left out, and so are its pieces", "function,label,x1,y1\nTEXT,a,1,\nTEXTCONT,b,,\nTEXT,c,2,2\n", "DrawText  \"c\" / X=2 Y=2;", {id(msg::chart::annotation_value_missing), id(msg::chart::textcont_without_text)}},
      {"TEXTCONT without a text run is skipped", "function,label\nTEXTCONT,a\n", "", {id(msg::chart::textcont_without_text)}},
      {"a polygon ends at a TEXTCONT row, which then has no run", "function,label,x1,y1\nPOLYGON,,0,0\nTEXTCONT,a,,\n", " BeginPolygon X=0 Y=0 /;EndPolygon;", {id(msg::chart::textcont_without_text)}},
      {"a TEXT row that fails opens no run", "function,x1,y1\nTEXT,1,1\nTEXTCONT,2,2\nPOLYCONT,3,3\n", " Draw X=3 Y=3 /;", {id(msg::chart::annotation_value_missing), id(msg::chart::textcont_without_text)}},
      {"a blank continuation piece is one blank", "function,label,x1,y1\nTEXT,a,1,1\nTEXTCONT,,,\nTEXTCONT,b,,\n", "DrawText  \"a\"' ' \"b\" / X=1 Y=1;"},
      {"function values ignore case and trailing blanks, not leading blanks", "Function,Label,x1,y1\ntext,a,1,1\nText ,b,2,2\n\" TEXT\",c,3,3\nLine,d,4,4\n", "DrawText  \"a\" / X=1 Y=1;DrawText  \"b\" / X=2 Y=2;", {id(msg::chart::annotation_unknown_function), id(msg::chart::annotation_value_missing)}},
      {"an unknown function is reported, an unknown column ignored", "function,label,shade,x1,y1\nCIRCLE,a,dark,1,1\nPOLYCONT,b,dark,1,1\n", " Draw X=1 Y=1 /;", {id(msg::chart::annotation_unknown_function)}},
      {"without a function column every row is reported", "label,x1,y1\na,1,1\nb,2,2\n", "", {id(msg::chart::annotation_no_function), id(msg::chart::annotation_no_function)}},
      {"a numeric layer column is reported once and not used", "function,x1,y1,width,height,layer\nRECTANGLE,0,0,1,1,3\nRECTANGLE,0,0,1,1,\nOVAL,0,0,2,2,5\n", " DrawRectangle X=0 Y=0 WIDTH=1 HEIGHT=1 /; DrawRectangle X=0 Y=0 WIDTH=1 HEIGHT=1 /; DrawOval X=0 Y=0 WIDTH=2 HEIGHT=2 /;", {id(msg::chart::annotation_column_numeric)}},
      // 00000003 and 00000005: black only, k = 3/255 and 5/255: each component 1 - k, 252 (FC)
      // and 250 (FA).
      {"a numeric fill colour column holds colour codes of eight digits", "function,x1,y1,width,height,fillcolor\nRECTANGLE,0,0,1,1,3\nRECTANGLE,0,0,1,1,\nOVAL,0,0,2,2,5\n", " DrawRectangle X=0 Y=0 WIDTH=1 HEIGHT=1 / fillAttrs=( COLOR=CXFCFCFC); DrawRectangle X=0 Y=0 WIDTH=1 HEIGHT=1 /; DrawOval X=0 Y=0 WIDTH=2 HEIGHT=2 / fillAttrs=( COLOR=CXFAFAFA);"},
      {"a numeric function column is reported once, each of its rows too", "function,x1,y1\n1,0,0\n2,1,1\n", "", {id(msg::chart::annotation_column_numeric), id(msg::chart::annotation_no_function), id(msg::chart::annotation_no_function)}},
      // clang-format on
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the messages of earlier cases would be compared with this case's list.
    clear_messages();
    const std::string written = write_annotations(c.csv);
    EXPECT_EQ(written, c.expected);
    EXPECT_EQ(messages(), c.messages);
    // This holds for the cases that write nothing as well: empty text must compile without a
    // problem.
    EXPECT_EQ(compile_problem(written), "");
  }
}

// The messages about rows name them by their place in the data set.
TEST_F(AnnotationDriverTest, RowsLeftOutAreNamedByTheirNumber) {
  (void)write_annotations(
      "function,x1,y1,x2,y2,label\nLINE,0,0,1,1,\nARROW,0,0,1,,\nSPIRAL,,,,,\nTEXTCONT,,,,,a\n");
  // The messages are read by position below, so the test stops here unless there are exactly these
  // three.
  ASSERT_EQ(messages(),
            (Messages{id(msg::chart::annotation_value_missing), id(msg::chart::annotation_unknown_function),
                      id(msg::chart::textcont_without_text)}));
  // Rows count from 1, and rows that were written count too: LINE is row 1, so ARROW is 2, SPIRAL
  // 3 and TEXTCONT 4. Y2 is the one coordinate the ARROW row leaves empty.
  EXPECT_EQ(message_args(0), (std::vector<std::string>{"ARROW", "2", "Y2"}));
  EXPECT_EQ(message_args(1), (std::vector<std::string>{"SPIRAL", "3"}));
  EXPECT_EQ(message_args(2), (std::vector<std::string>{"4"}));
}

TEST_F(AnnotationDriverTest, AnEmptyDataSetWritesNothing) {
  EXPECT_EQ(write_annotations("function,label,x1,y1\n"), "");
  EXPECT_EQ(messages(), Messages{});
}

// In the first row x1 is empty, so xc1 supplies X1 as a quoted text, placed after the numeric
// options. In the second, x1 holds 4 and the Tue of xc1 is not written.
TEST_F(AnnotationDriverTest, TypesComeFromTheDataSet) {
  // A character coordinate column and shortened numbers, as a sidecar can declare them.
  const std::string written =
      write_annotations("function,x1,xc1,y1,x2,y2\nLINE,,Mon,1.5,2,3\nLINE,4,Tue,1.5,2,3\n",
                        R"({"variables": {"x1": {"length": 4}, "y1": {"length": 4}}})");
  EXPECT_EQ(written, " DrawLine Y1=1.5 X2=2 Y2=3 X1=\"Mon\" /; DrawLine X1=4 Y1=1.5 X2=2 Y2=3 /;");
}

// A first run without a failure gives the complete text and the number of host calls; the loop
// then repeats it with call 1, 2 and so on failing. The rows cover a text run, a line with a
// colour and a polygon left open at the end of the data, so failures fall in different states of
// the driver.
TEST_F(AnnotationDriverTest, EveryFailingHostCallLeavesTheSectionAsItWasAndNothingBehind) {
  const std::string csv =
      "function,label,x1,y1,x2,y2,linecolor,textfont\n"
      "TEXT,A & "
      "B,1,1,,,,Sans\nTEXTCONT,more,,,,,,\nLINE,,0,0,1,1,red,\nPOLYGON,,0,0,,,,\nPOLYCONT,,1,1,,,,\n";
  DataSetHandle* data = open_data("faults", csv);
  // Starts below zero so that a result nobody set cannot pass for success.
  int32_t result = -1;
  const std::string complete = write_annotations(data, &result);
  ASSERT_EQ(result, 0);
  ASSERT_FALSE(complete.empty());
  EXPECT_EQ(compile_problem(complete), "");
  // Kept in a local, so the loop's limit does not depend on a fixture field while further runs go
  // through the same fixture.
  const int64_t calls = driver_calls_;
  ASSERT_GT(calls, 0);
  end_clean();
  int failed_runs = 0;
  for (int64_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    // end_clean() closed the run before, so each one gets a new step, graphics set up again and
    // the data set opened anew.
    session_.begin_step();
    emu::graphics_begin_step(host());
    ended_ = false;
    DataSetHandle* again = open_data("faults", csv);
    const std::string written = write_annotations(again, &result, n);
    // A failed call may be absorbed, but then the text must be whole: 0 with a piece left out
    // would hide the loss.
    if (result == 0) {
      EXPECT_EQ(written, complete);
    } else {
      ++failed_runs;
      EXPECT_LT(result, 0);
      // A run that fails must take back even the statements written before the failing call.
      EXPECT_EQ(written, "");
    }
    end_clean();
  }
  // Guards the loop itself: if no failure ever reached the driver's result, the checks for failed
  // runs would not have been tried.
  EXPECT_GT(failed_runs, 0);
}

}  // namespace
}  // namespace annotation_test
