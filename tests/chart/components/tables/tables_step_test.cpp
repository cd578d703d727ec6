// Whole VUCHART steps with axis tables, an inset and axis ranges shared across BY groups,
// read back from the template that the compiler was given.
#include <algorithm>

#include "tests/chart/components/component_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

const std::string kHideX =
    " xaxisopts=(display=none griddisplay=off displaySecondary=none) x2axisopts=(display=none "
    "griddisplay=off "
    "displaySecondary=none);";
const std::string kLattice =
    "layout lattice / columnweights=preferred rowweights=preferred columndatarange=union rowdatarange=union "
    "columns=";

// A BY run with shared ranges, an outside and an inside axis table, and an inset.
const char* const kByProgram =
    "proc vuchart data=a uniform=all; by g; scatter x=x y=y;"
    " xaxistable v / title='Value'; yaxistable lab / location=inside;"
    " inset ('Rows'='3') / title='Counts' position=bottomright; run;";

class TablesStepTest : public ComponentStepTest {
 protected:
  std::string compiled(const std::string& program, const std::vector<std::string>& expected_messages = {}) {
    SCOPED_TRACE(program);
    const emu::StepOutcome outcome = run(program);
    EXPECT_EQ(outcome.return_code, 0);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    EXPECT_EQ(messages(), expected_messages);
    return template_text();
  }
};

TEST_F(TablesStepTest, AByRunWithSharedRangesTablesAndAnInset) {
  const std::string text = compiled(kByProgram);
  // The shared ranges are fixed from all BY groups (x 1 to 3, y 2 to 5); an outside axis
  // table keeps the labels whole.
  EXPECT_NE(text.find("layout overlay / xaxisopts=( type=linear linearopts=( viewmin=1 viewmax=3))"
                      " yaxisopts=( type=linear linearopts=( viewmin=2 viewmax=5));"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("labelFitPolicy"), std::string::npos) << text;
  // The plot section: the scatter, the inset, then the inside table.
  EXPECT_NE(text.find(kScatterXY +
                      "Layout Gridded / Border=false halign=right valign=bottom; Entry \"Counts\" /"
                      " textattrs=GraphLabelText;Layout Gridded / columns=2 columngutter=1;"
                      "Entry halign=left \"Rows\" / textattrs=GraphValueText;"
                      "Entry halign=right \"3\" / textattrs=GraphValueText;endlayout;endlayout;"
                      "InnerMargin / align=right opaque=true;  AxisTable Value=lab Y=y / labelPosition=max"
                      " Display=(Label); EndInnerMargin;endlayout;"),
            std::string::npos)
      << text;
  // The outside table is a lattice cell of its own below the graph.
  const size_t lattice = text.find(kLattice + "1;");
  const size_t overlay = text.find("layout overlay /");
  const size_t cell = text.find(" Layout Overlay /  walldisplay=none" + kHideX +
                                " AxisTable Value=v X=x / HeaderLabel=\"Value\" labelPosition=min"
                                " Display=( Header Label Values); endlayout;");
  ASSERT_NE(lattice, std::string::npos) << text;
  ASSERT_NE(cell, std::string::npos) << text;
  EXPECT_LT(lattice, overlay);
  EXPECT_LT(overlay, cell);
}

TEST_F(TablesStepTest, SharedRangesOfCategoryChartsTakeTheDynamicRangeAndTheTickList) {
  const std::string text = compiled("proc vuchart data=a uniform=all; by g; hbar lab / response=y; run;");
  // The category names are the longer labels: the X axis splits its labels, in a list of
  // its own before the axis's range.
  EXPECT_NE(
      text.find("layout overlay / xaxisopts=(labelFitPolicy=Split) xaxisopts=( type=linear linearopts=("
                " viewmin=__VIEWMIN__"
                " viewmax=__VIEWMAX__)) yaxisopts=( type=discrete discreteopts=( tickValueList=_ticklist_"
                " tickValueListPolicy=Union) reverse=true)"),
      std::string::npos)
      << text;
}

TEST_F(TablesStepTest, TablesOnBothSidesTakeTheirLatticeColumns) {
  const std::string text = compiled(
      "proc vuchart data=a; scatter x=x y=y; yaxistable v lab / position=left; yaxistable y;"
      " xaxistable v / position=top; run;");
  EXPECT_NE(text.find(kLattice + "4;"), std::string::npos) << text;
  // The top row pads its cell with the two left and the one right column.
  const std::string placeholder = "discretelegend \"_placeholder_\" / border=false;";
  EXPECT_NE(text.find(placeholder + placeholder + " Layout Overlay /"), std::string::npos) << text;
}

TEST_F(TablesStepTest, SummarizedTablesCountTheirStatistics) {
  const std::string text = compiled(
      "proc vuchart data=a; vbar g / response=y stat=mean; xaxistable y g / stat=sum location=inside; run;",
      {id(msg::chart::axis_table_category_counted)});
  EXPECT_NE(
      text.find(" AxisTable VALUE=_Sum2_y_ X=g / labelPosition=min Display=(Label);"
                " AxisTable Value=_FREQUENCY_ X=g / labelPosition=min Display=(Label); EndInnerMargin;"),
      std::string::npos)
      << text;
}

TEST_F(TablesStepTest, ATableOnTheResponseAxisIsLeftOut) {
  const std::string text = compiled("proc vuchart data=a; vbar g / response=y; yaxistable y; run;",
                                    {id(msg::chart::statement_on_response_axis)});
  EXPECT_EQ(text.find("AxisTable"), std::string::npos) << text;
  EXPECT_EQ(text.find("layout lattice"), std::string::npos) << text;
}

// Every failable host call of the BY run fails in turn: the step ends with a code and
// leaves nothing behind.
TEST_F(TablesStepTest, EveryFailingHostCallEndsCleanly) {
  int64_t failed_calls = 0;
  for (int64_t n = 1; n < 20000; ++n) {
    const emu::StepOutcome outcome = run(kByProgram, n);
    if (!logged("injected failure of call " + std::to_string(n) + " ")) {
      EXPECT_EQ(outcome.return_code, 0) << "call " << n << " is past the last one";
      break;
    }
    ++failed_calls;
    for (const std::string& problem : outcome.problems) {
      if (outcome.return_code == 1012 && problem == "pool A: 1 block(s) left at step end") continue;
      EXPECT_NE(problem.find("injected"), std::string::npos) << "call " << n << " left: " << problem;
    }
  }
  EXPECT_GT(failed_calls, 50);
}

}  // namespace
}  // namespace chart_test
