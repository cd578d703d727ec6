// Whole VUCHART steps with reference and drop lines, read back from the template that the
// compiler was given.
#include <algorithm>

#include "tests/chart/components/component_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

class LineStepTest : public ComponentStepTest {
 protected:
  // A run whose plot section holds the scatter, then `plots`.
  void expect_plots(const std::string& program, const std::string& plots,
                    const std::vector<std::string>& messages = {}) {
    expect_template(program, kHead + kOverlayHead + kScatterXY + plots + kTail, messages);
  }
  void expect_stop(const std::string& program, const std::vector<std::string>& messages) {
    SCOPED_TRACE(program);
    const emu::StepOutcome outcome = run(program);
    EXPECT_EQ(outcome.return_code, 112);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    EXPECT_EQ(this->messages(), messages);
    EXPECT_EQ(template_text(), "");
  }
};

TEST_F(LineStepTest, ReferenceLinesAtValuesTextsAndAColumn) {
  expect_plots(
      "proc vuchart data=a; scatter x=x y=y; refline 1 3 / axis=x label=('low' 'high') "
      "lineattrs=(pattern=dash);"
      " refline 'a' / axis=x2 noclip; refline v / label=lab labelattrs=(size=8pt); run;",
      "ReferenceLine x=1 / clip=true Lineattrs=( Pattern=20) CURVELABEL=\"low\";"
      "ReferenceLine x=3 / clip=true Lineattrs=( Pattern=20) CURVELABEL=\"high\";"
      "ReferenceLine x= \"a\" / clip=false xaxis=x2;"
      "ReferenceLine Y=v / clip=true CURVELABEL=lab CurveLabelAttrs=( Size=8pt );");
}

// A value list takes signed numbers anywhere, as first value, after another value and
// after TO and BY; each line is drawn at the value as written.
TEST_F(LineStepTest, ReferenceLinesAtNegativeValues) {
  expect_plots(
      "proc vuchart data=a; scatter x=x y=y; refline -5 0.5 / axis=x; refline 1 -2.5;"
      " refline 1 to -1 by -2; run;",
      "ReferenceLine x=-5 / clip=true;ReferenceLine x=0.5 / clip=true;"
      "ReferenceLine y=1 / clip=true;ReferenceLine y=-2.5 / clip=true;"
      "ReferenceLine y=1 / clip=true;ReferenceLine y=-1 / clip=true;");
}

TEST_F(LineStepTest, ReferenceLineWarningsLetTheRunGoOn) {
  expect_plots(
      "proc vuchart data=a; scatter x=x y=y; refline 1 2 / label=lab; run;",
      "ReferenceLine y=1 / clip=true CURVELABEL=\"1\";ReferenceLine y=2 / clip=true CURVELABEL=\"2\";",
      {id(msg::chart::label_variable_at_values)});
  expect_plots(
      "proc vuchart data=a; scatter x=x y=y; refline 4 / label labelloc=inside labelpos=auto; run;",
      "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelLocation=Inside CurveLabelPosition=Max;",
      {id(msg::chart::automatic_label_inside)});
}

TEST_F(LineStepTest, DropLinesWithNumbersTextsAndVariables) {
  expect_plots(
      "proc vuchart data=a; scatter x=x y=y; dropline x=2 y=3 / dropto=both noclip;"
      " dropline x=x y=y / dropto=x label='Peak' lineattrs=(thickness=2px); dropline x='b' y=v / dropto=y; "
      "run;",
      "Dropline X=2 Y=3 / clip=false DropTo=both;"
      "Dropline X=x Y=y / clip=true DropTo=x Label=\"Peak\" Lineattrs=( Thickness=2px );"
      "Dropline X= \"b\" Y=v / clip=true DropTo=y;");
}

// One wording wherever the offset is checked: the plot writer, reference and drop lines.
TEST_F(LineStepTest, AnOffsetOutsideHalfACategoryStopsTheRun) {
  const char* programs[] = {
      "proc vuchart data=a; scatter x=x y=y; refline 1 / discreteoffset=0.7; run;",
      "proc vuchart data=a; scatter x=x y=y; dropline x=1 y=2 / discreteoffset=-0.6; run;",
      "proc vuchart data=a; scatter x=x y=y / discreteoffset=0.51; run;",
  };
  for (const char* program : programs) {
    expect_stop(program, {id(msg::chart::discrete_offset_range)});
    ASSERT_FALSE(host.messages().empty());
    EXPECT_EQ(host.messages().back().text, "ERROR: DISCRETEOFFSET= must be from -0.5 to 0.5.") << program;
  }
}

// Each failable host call of a run with every statement of these writers fails in turn:
// the step stops with its code (1016 when memory ran out), leaves nothing behind and does
// not crash; a legend that a failing call cut short does not end the step as done.
TEST_F(LineStepTest, EveryFailingHostCallEndsTheStepCleanly) {
  const std::string program =
      "proc vuchart data=a; scatter x=x y=y; legenditem type=line name='L' / lineattrs=(thickness=2px);"
      " refline 1 2 / noclip name='r' label=('a' 'b') axis=y2; refline v / label=lab axis=x2;"
      " dropline x=x y=3 / noclip label='d' x2axis; keylegend 'r' 'L' / exclude=('x'); gradlegend 'SCATTER';"
      " discretelegend / location=inside; run;";
  ASSERT_EQ(run(program).return_code, 0);
  int64_t failed_calls = 0;
  for (int64_t n = 1; n < 10000; ++n) {
    const emu::StepOutcome outcome = run(program, n);
    const std::string note = "injected failure of call " + std::to_string(n) + " ";
    if (!logged(note)) break;
    ++failed_calls;
    // The parser set-up's own failure keeps its code and the descriptor whose parse never started.
    const bool registration = logged(note + "(register callback)");
    const int32_t code = outcome.return_code;
    EXPECT_TRUE(code == 112 || code == 1016 || (registration && code == 1012))
        << "call " << n << " ended with " << code;
    if (logged(note + "(pool allocate)")) {
      EXPECT_EQ(code, 1016) << "call " << n;
    }
    for (const std::string& problem : outcome.problems) {
      if (registration && problem == "pool A: 1 block(s) left at step end") continue;
      EXPECT_NE(problem.find("injected"), std::string::npos) << "call " << n << " left: " << problem;
    }
  }
  EXPECT_GT(failed_calls, 20);
}

}  // namespace
}  // namespace chart_test
