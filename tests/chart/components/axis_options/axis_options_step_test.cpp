// Axis statements in whole VUCHART steps: the option lists in the compiled template, and
// every failing host call of an axis-heavy run ending the step with an error.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

// Runs whole programs through run() and compares what template_text() reads back. The labels in
// the data set are one letter long, so a longer label given in a program decides which side splits
// its label.
class AxisStepTest : public TemplateStepTest {
 protected:
  AxisStepTest() {
    write_file("s.csv",
               "region,units,revenue,month\n"
               "East,120,360.5,1\nWest,95,290,1\nEast,40,820,2\nWest,55,1130.25,2\nEast,130,395,3\n");
    // Labels of one length: the Y side splits its label.
    write_file("s.json", R"({"variables": {"region": {"label": "R"}, "units": {"label": "U"},
        "revenue": {"label": "V"}, "month": {"label": "M"}}})");
  }

  // A run that ends 0, leaves nothing behind, and whose overlay options are `overlay`.
  void expect_overlay(const std::string& program, const std::string& overlay, const Messages& messages = {}) {
    SCOPED_TRACE(program);
    const emu::StepOutcome outcome = run(program);
    EXPECT_EQ(outcome.return_code, 0);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    EXPECT_EQ(module_messages(host), messages);
    const std::string text = template_text();
    const std::string head = "layout overlay /";
    const size_t start = text.find(head);
    // With start at npos the positions below would mean nothing. The ASSERT leaves only this
    // helper.
    ASSERT_NE(start, std::string::npos) << text;
    const size_t end = text.find(';', start);
    // The options are taken up to the first semicolon, so a raw semicolon in a label would cut the
    // comparison short.
    EXPECT_EQ(text.substr(start + head.size(), end - start - head.size()), overlay) << text;
  }
};

// Every option of the four axis statements, spread over them.
const char* const kEveryOption =
    "proc vuchart data=s;\n"
    " scatter x=units y=revenue;\n"
    " xaxis label='Units \"sold\"' values=(0 to 150 by 50) grid gridattrs=(color=gray thickness=1px "
    "pattern=dot)\n"
    "   minor minorcount=4 minorgrid minorgridattrs=(color=ltgray) offsetmin=0.05 offsetmax=0.1\n"
    "   labelattrs=(size=10pt weight=bold family='Arial') valueattrs=(color=blue style=italic)\n"
    "   display=(noline) refticks=(values) labelpos=right tickstyle=inside fitpolicy=rotate\n"
    "   valuesformat=BEST6. valuesrotate=diagonal thresholdmin=0.1 thresholdmax=0.9 integer reverse\n"
    "   ranges=(min-50 100-max);\n"
    " yaxis type=log logbase=10 logvtype=exponent logstyle=logexpand min=100 max=1500 minor\n"
    "   valueshalign=right labelpos=top;\n"
    " x2axis type=time interval=month minorinterval=week notimesplit minor min=1 max=3 display=none;\n"
    " y2axis type=discrete values=('360.5' '290') valuesdisplay=('a' 'b') colorbands=odd\n"
    "   colorbandsattrs=(color=yellow transparency=0.5) splitchar='-' splitcharnodrop splitjustify=left\n"
    "   discreteorder=data tickstyle=inbetween valuesformat=$CHAR8. grid fitpolicy=split;\n"
    "run;\n";

// The options come out in the writer's order, not the statement's: labelattrs with size, weight,
// family becomes Size, Family, Weight. The list 0 to 150 by 50 gives the ticks 0 50 100 150 and
// the view range 0 to 150, and DISPLAY=(NOLINE) becomes the three parts that remain. On Y2 the
// color bands suppress GRID, so no griddisplay appears there.
TEST_F(AxisStepTest, EveryOptionOfTheFourAxisStatementsCompiles) {
  expect_overlay(
      kEveryOption,
      " xaxisopts=( reverse=true displaysecondary=(line ticks tickvalues) display=( ticks tickvalues label )"
      " LabelPosition=Right Label=\"Units (*ESC*){unicode '0022'x}sold(*ESC*){unicode '0022'x}\" "
      "TickStyle=Inside"
      " offsetmin=0.05 offsetmax=0.1 LabelAttrs=( Size=10pt Family=\"Arial\" Weight=bold)"
      " TickValueAttrs=( Color=CX0000FF Style=italic) type=linear linearopts=( tickvaluelist=( 0 50 100 150 )"
      " viewmin=0 viewmax=150 Integer=true includeRanges=(MIN-50 100-MAX ) thresholdmin=0.1 thresholdmax=0.9"
      " TickValueFitPolicy=Rotate MinorTicks=true MinorTickCount=4 minorgrid=true MinorGridAttrs=("
      " Color=CXC0C0C0) TickValueFormat=BEST6. TickValueRotation=Diagonal ) griddisplay=on GridAttrs=("
      " Color=CX808080 Thickness=1px Pattern=34) )"
      " yaxisopts=( LabelPosition=Top TickValueHAlign=right type=log logopts=( viewmin=100 viewmax=1500"
      " valuesType=Exponent Base=10 TickIntervalStyle=LogExpand MinorTicks=true ) )"
      // The X label is the longer one, and only X2 has no LABELPOS to keep it whole.
      " x2axisopts=( display=none labelFitPolicy=Split type=time timeopts=( viewmin=1 viewmax=3 "
      "MinorTicks=true"
      " SplitTickValue=false Interval=MONTH MinorTickInterval=WEEK ) )"
      " y2axisopts=( type=discrete discreteopts=( tickvaluelist=(  \"360.5\" \"290\")"
      " tickdisplaylist=( \"a\" \"b\") TickValueFitPolicy=Split colorbands=odd"
      " colorBandsAttrs=(Color=CXFFFF00 Transparency=0.5) TickValueSplitCharDrop=false "
      "TickValueSplitChar=\"-\""
      " TickValueSplitJustify=Left tickType=inBetween sortOrder=data TickValueFormat=$CHAR8. ) )");
}

// The XAXIS statement has no options, yet the axis of VBAR is discrete and its list refers to
// _ticklist_. Only this part is searched for; the other overlay options are not compared.
TEST_F(AxisStepTest, BareCategoryAxisTakesTheTickList) {
  const emu::StepOutcome outcome = run("proc vuchart data=s; vbar region / response=units; xaxis; run;");
  EXPECT_EQ(outcome.return_code, 0);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  const std::string text = template_text();
  EXPECT_NE(text.find(" xaxisopts=( type=discrete discreteopts=( TickValueFitPolicy=SplitRotate"
                      " tickValueList=_ticklist_ ) )"),
            std::string::npos)
      << text;
}

// 1 to 1001 is one value more than the 1000 that are still written. The whole list goes, and with
// it the view range taken from it, so only MAX=200 leaves a viewmax. The Y sides get their label
// policy even without a YAXIS statement.
TEST_F(AxisStepTest, TooManyTickValuesAreDroppedWithTheirMessage) {
  expect_overlay("proc vuchart data=s; scatter x=units y=revenue; xaxis values=(1 to 1001) max=200; run;",
                 " xaxisopts=( type=linear linearopts=( viewmax=200 ) ) yaxisopts=(labelFitPolicy=Split)"
                 " y2axisopts=(labelFitPolicy=Split)",
                 {id(msg::matrix::too_many_tick_values)});
}

// Runs the same program repeatedly, with host call 1 failing, then call 2 and so on, until a run
// ends without its failure being logged, which shows that n is past the last call.
TEST_F(AxisStepTest, EveryFailingHostCallOfAnAxisRunEndsTheStep) {
  int64_t failed_calls = 0;
  for (int64_t n = 1; n < 10000; ++n) {
    const emu::StepOutcome outcome = run(kEveryOption, n);
    // The closing blank keeps call 1 from matching the note of call 12.
    const std::string note = "injected failure of call " + std::to_string(n) + " ";
    if (!logged(note)) {
      EXPECT_EQ(outcome.return_code, 0) << "call " << n << " is past the last one";
      break;
    }
    ++failed_calls;
    // No failure is passed over: without an axis list the graph would fall back to the
    // default axes and the step would still end done.
    const int32_t code = outcome.return_code;
    EXPECT_TRUE(code == 112 || code == 1016 || code == 1012) << "call " << n << " ended " << code;
    for (const std::string& problem : outcome.problems) {
      // This exact text is let through for code 1012 alone. Other problems must name the injected
      // failure, so the same block left under code 112 or 1016 fails the test.
      if (code == 1012 && problem == "pool A: 1 block(s) left at step end") continue;
      EXPECT_NE(problem.find("injected"), std::string::npos) << "call " << n << " left: " << problem;
    }
  }
  // A sweep that ended at once, with no failure injected, would otherwise pass without having
  // tested anything.
  EXPECT_GT(failed_calls, 20);
}

}  // namespace
}  // namespace chart_test
