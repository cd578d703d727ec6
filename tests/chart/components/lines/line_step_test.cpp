// Whole VUCHART steps with reference and drop lines, read back from the template that the
// compiler was given.
#include "tests/chart/components/component_fixture.h"

namespace chart_test {
namespace {

const std::string kHead = "define statgraph vuchart;begingraph / collation=binary;";

class LineStepTest : public ComponentStepTest {
 protected:
  void expect_template(const std::string& program, const std::string& plots,
                       const std::vector<std::string>& messages = {}) {
    SCOPED_TRACE(program);
    const emu::StepOutcome outcome = run(program);
    EXPECT_EQ(outcome.return_code, 0);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    EXPECT_EQ(this->messages(), messages);
    EXPECT_EQ(template_text(), kHead + kOverlayHead + kScatterXY + plots + kTail);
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
  expect_template(
      "proc vuchart data=a; scatter x=x y=y; refline 1 3 / axis=x label=('low' 'high') "
      "lineattrs=(pattern=dash);"
      " refline 'a' / axis=x2 noclip; refline v / label=lab labelattrs=(size=8pt); run;",
      "ReferenceLine x=1 / clip=true Lineattrs=( Pattern=20) CURVELABEL=\"low\";"
      "ReferenceLine x=3 / clip=true Lineattrs=( Pattern=20) CURVELABEL=\"high\";"
      "ReferenceLine x= \"a\" / clip=false xaxis=x2;"
      "ReferenceLine Y=v / clip=true CURVELABEL=lab CurveLabelAttrs=( Size=8pt );");
}

TEST_F(LineStepTest, ReferenceLineWarningsLetTheRunGoOn) {
  expect_template(
      "proc vuchart data=a; scatter x=x y=y; refline 1 2 / label=lab; run;",
      "ReferenceLine y=1 / clip=true CURVELABEL=\"1\";ReferenceLine y=2 / clip=true CURVELABEL=\"2\";",
      {"854-93"});
  expect_template(
      "proc vuchart data=a; scatter x=x y=y; refline 4 / label labelloc=inside labelpos=auto; run;",
      "ReferenceLine y=4 / clip=true CURVELABEL=\"4\" CurveLabelLocation=Inside CurveLabelPosition=Max;",
      {"854-82"});
}

TEST_F(LineStepTest, DropLinesWithNumbersTextsAndVariables) {
  expect_template(
      "proc vuchart data=a; scatter x=x y=y; dropline x=2 y=3 / dropto=both noclip;"
      " dropline x=x y=y / dropto=x label='Peak' lineattrs=(thickness=2px); dropline x='b' y=v / dropto=y; "
      "run;",
      "Dropline X=2 Y=3 / clip=false DropTo=both;"
      "Dropline X=x Y=y / clip=true DropTo=x Label=\"Peak\" Lineattrs=( Thickness=2px );"
      "Dropline X= \"b\" Y=v / clip=true DropTo=y;");
}

TEST_F(LineStepTest, AnOffsetOutsideHalfACategoryStopsTheRun) {
  expect_stop("proc vuchart data=a; scatter x=x y=y; refline 1 / discreteoffset=0.7; run;", {"854-67"});
  expect_stop("proc vuchart data=a; scatter x=x y=y; dropline x=1 y=2 / discreteoffset=-0.6; run;",
              {"854-67"});
}

}  // namespace
}  // namespace chart_test
