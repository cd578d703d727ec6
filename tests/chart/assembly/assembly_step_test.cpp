// Whole VUCHART steps through the program runner, read back from the template that the
// compiler was given (stepK.template in the output folder).
#include <fstream>
#include <string>
#include <vector>

#include "tests/chart/driver/driver_fixture.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace chart_test {
namespace {

using Messages = std::vector<std::string>;

// The split-label texts of a chart whose Y labels are at least as long as its X labels.
constexpr const char* kSplitY = " yaxisopts=(labelFitPolicy=Split) y2axisopts=(labelFitPolicy=Split)";
constexpr const char* kSplitX = " xaxisopts=(labelFitPolicy=Split) x2axisopts=(labelFitPolicy=Split)";
constexpr const char* kDiscreteX =
    " xaxisopts=(type=Discrete discreteOpts=(tickValueList=_ticklist_ tickvaluefitpolicy=SplitRotate "
    "tickValueListPolicy=Union))";
constexpr const char* kDiscreteX2 =
    " x2axisopts=(type=Discrete discreteOpts=(tickValueList=_ticklist_ tickvaluefitpolicy=SplitRotate "
    "tickValueListPolicy=Union))";

class AssemblyStepTest : public TemplateStepTest {
 protected:
  AssemblyStepTest() {
    // Each template holds the one plot statement the plot writer writes.
    one_plot_statement = true;
    write_file("s.csv",
               "region,product,units,revenue,month\n"
               "East,Pens,120,360.5,1\nWest,Pens,95,290,1\nEast,Books,40,820,2\nWest,Books,55,1130.25,2\n"
               "East,Pens,130,395,3\nWest,Pens,88,270,3\n");
    // Labels of one length: the Y side gets the split label policy.
    write_file("s.json", R"({"variables": {"region": {"label": "R"}, "product": {"label": "P"},
        "units": {"label": "U"}, "revenue": {"label": "V"}, "month": {"label": "M"}}})");
  }
};

const std::string kHead = "define statgraph vuchart;begingraph / collation=binary;";
const std::string kTail = "endlayout;endgraph;end;";

TEST_F(AssemblyStepTest, OneScatterWithoutOptions) {
  expect_template("proc vuchart data=s; scatter x=units y=revenue; run;",
                  kHead + "layout overlay /" + kSplitY + ";", "ScatterPlot ", kTail);
}

TEST_F(AssemblyStepTest, LongerLabelOnXSplitsTheXAxes) {
  write_file(
      "s.json",
      R"({"variables": {"units": {"label": "Units sold in the month"}, "revenue": {"label": "Rev"}}})");
  expect_template("proc vuchart data=s; scatter x=units y=revenue; run;",
                  kHead + "layout overlay /" + kSplitX + ";", "ScatterPlot ", kTail);
}

TEST_F(AssemblyStepTest, TitlesAndFootnotesFrameTheLayout) {
  expect_template(
      "title1 \"Units\"; footnote1 \"Both regions\"; proc vuchart data=s; series x=month y=units; run;",
      kHead + "EntryTitle \"Units\";layout overlay /" + kSplitY + ";", "SeriesPlot ",
      "endlayout;EntryFootnote \"Both regions\";endgraph;end;");
}

// Options after a line's last text apply to no text: the host warns, and the lines are drawn
// as if they were not there.
TEST_F(AssemblyStepTest, TitleOptionsAfterTheLastTextChangeNothing) {
  expect_template(
      "title1 \"Units\" space=3 color=red height=2 bold; footnote1 \"Both regions\" justify=left;"
      " proc vuchart data=s; series x=month y=units; run;",
      kHead + "EntryTitle \"Units\";layout overlay /" + kSplitY + ";", "SeriesPlot ",
      "endlayout;EntryFootnote \"Both regions\";endgraph;end;");
}

TEST_F(AssemblyStepTest, VerticalBarDeclaresItsDynamicsAndDiscreteAxes) {
  expect_template(
      "proc vuchart data=s; vbar region / response=units; run;",
      "define statgraph vuchart;dynamic _NEGATIVE_;dynamic _ticklist_;begingraph / collation=binary;"
      "layout overlay /" +
          std::string(kSplitY) + kDiscreteX + kDiscreteX2 + ";",
      "BarChartParm ", kTail);
}

TEST_F(AssemblyStepTest, CategoriesOrderedByTheResponseComeFirst) {
  expect_template(
      "proc vuchart data=s; vbar region / response=units categoryorder=respdesc; run;",
      "define statgraph vuchart;dynamic _NEGATIVE_;dynamic _ticklist_;begingraph / collation=binary;"
      "layout overlay / xaxisopts=(discreteOpts=(sortOrder=_InternalData))" +
          std::string(kSplitY) + kDiscreteX + kDiscreteX2 + ";",
      "BarChartParm ", kTail);
}

TEST_F(AssemblyStepTest, DotChartHasAGriddedReversedCategoryAxis) {
  // A horizontal chart writes Y, Y2, then X; without a label the Y side is split. The split
  // and the built-in list of an axis are two lists.
  expect_template(
      "proc vuchart data=s; dot region / response=units; run;",
      "define statgraph vuchart;dynamic _ticklist_;begingraph / collation=binary;layout overlay /" +
          std::string(kSplitY) +
          " yaxisopts=(type=Discrete griddisplay=on reverse=true discreteOpts=(tickValueList=_ticklist_))"
          " y2axisopts=(type=Discrete griddisplay=on reverse=true "
          "discreteOpts=(tickValueList=_ticklist_));",
      "", kTail);
}

TEST_F(AssemblyStepTest, BoxPlotSortsNumericAndCharacterCategories) {
  struct Case {
    std::string category;
    std::string sort;
  };
  for (const Case& c : {Case{"month", "ascendingUnformatted"}, Case{"region", "ascendingFormatted"}}) {
    // The sort order is a list of its own before each category axis's built-in list.
    const std::string sort = "=(discreteOpts=(sortOrder=" + c.sort + "))";
    const Messages notes =
        c.category == "month" ? Messages{id(msg::chart::category_format_best6)} : Messages{};
    expect_template(
        "proc vuchart data=s; vbox units / category=" + c.category + "; run;",
        "define statgraph vuchart;dynamic _ticklist_;begingraph / collation=binary;layout overlay /" +
            std::string(kSplitY) + " xaxisopts" + sort + kDiscreteX + " x2axisopts" + sort + kDiscreteX2 +
            ";",
        "BoxPlot ", kTail, notes);
  }
}

TEST_F(AssemblyStepTest, ByRunWritesTheByLineAndTitleVariables) {
  write_file("b.csv", "region,units,revenue\nEast,1,2\nEast,2,3\nWest,3,4\n");
  expect_template(
      "title1 \"Region #byval(region)\"; title2 \"Plain\"; proc vuchart data=b; by region;"
      " scatter x=units y=revenue; run;",
      "define statgraph vuchart;dynamic __BYLINE__;dynamic TITLE1;begingraph / collation=binary;"
      "EntryTitle TITLE1;EntryTitle \"Plain\" / textattrs=(size=GraphLabelText:fontsize);"
      "EntryTitle __BYLINE__ / textattrs=(size=GraphLabelText:fontsize);layout overlay /" +
          std::string(kSplitY) + ";",
      "ScatterPlot ", kTail);
}

TEST_F(AssemblyStepTest, BeginGraphOptions) {
  struct Case {
    std::string options;
    std::string begingraph;
  };
  const Case cases[] = {
      {"pad=10", " pad=10"},
      {"pad=12px", " pad=12px"},
      {"pad=(left=5px top=1in)", " pad=( left=5px top=1in)"},
      {"pad=(bottom=2.5 right=3cm)", " pad=( right=3cm bottom=2.5)"},
      // Percent is written "%", whichever way it was given.
      {"pad=4%", " pad=4%"},
      {"pad=4pct", " pad=4%"},
      {"pad=(left=2% top=1mm)", " pad=( left=2% top=1mm)"},
      {"subpixel", " subpixel=on"},
      {"nosubpixel", " subpixel=off"},
      {"noopaque", " opaque=false"},
      {"opaque", ""},
  };
  for (const Case& c : cases)
    expect_template("proc vuchart data=s " + c.options + "; scatter x=units y=revenue; run;",
                    "define statgraph vuchart;begingraph / collation=binary" + c.begingraph +
                        ";layout overlay /" + kSplitY + ";",
                    "ScatterPlot ", kTail);
}

TEST_F(AssemblyStepTest, StyleAttributesInStatementOrder) {
  struct Case {
    std::string statements;
    std::string begingraph;
    std::string overlay;  // before the axis texts
    Messages messages;
  };
  const Case cases[] = {
      // clang-format off
      {"styleattrs datacolors=(red \"blue\") datacontrastcolors=(black);", " dataColors=( CXFF0000 CX0000FF ) dataContrastColors=( CX000000 )", "", {}},
      {"styleattrs datasymbols=(circle TriangleFilled) datafillpatterns=(L1 X5);", " dataSymbols=( circle TriangleFilled ) dataFillPatterns=( L1 X5 )", "", {}},
      {"styleattrs datalinepatterns=(4 dash);", " dataLinePatterns=( 4 20 )", "", {}},
      {"styleattrs backcolor=white axisbreak=spark;", " axisBreakType=axis axisBreakSymbol=Spark BackgroundColor=CXFFFFFF", "", {}},
      {"styleattrs datacolors=(red); styleattrs wallcolor=red; styleattrs wallcolor=green datacolors=(blue);", " dataColors=( CXFF0000 ) dataColors=( CX0000FF )", " WallColor=CX00FF00", {}},
      {"styleattrs axisextent=data;", " axisLineExtent=data", " walldisplay=(fill)", {}},
      {"styleattrs axisextent=full;", " axisLineExtent=full", " walldisplay=(fill)", {}},
      // A symbol item that is not a plain name is left out with a warning.
      {"styleattrs datasymbols=(circle \"x) y\");", " dataSymbols=( circle )", "", {id(msg::chart::not_a_plain_name)}},
      // A name that begins with a digit is no plain name of the template language either.
      {"styleattrs datasymbols=(\"1x\" circle);", " dataSymbols=( circle )", "", {id(msg::chart::not_a_plain_name)}},
      // clang-format on
  };
  for (const Case& c : cases)
    expect_template("proc vuchart data=s; " + c.statements + " scatter x=units y=revenue; run;",
                    "define statgraph vuchart;begingraph / collation=binary" + c.begingraph +
                        ";layout overlay /" + c.overlay + kSplitY + ";",
                    "ScatterPlot ", kTail, c.messages);
}

TEST_F(AssemblyStepTest, OverlayOptions) {
  struct Case {
    std::string options;
    std::string statements;
    std::string overlay;
    Messages messages;
  };
  const Case cases[] = {
      {"nowall", "", " walldisplay=(outline)", {}},
      {"nowall", "styleattrs axisextent=data;", " walldisplay=none", {}},
      {"noborder", "", " walldisplay=(fill)", {}},
      {"aspect=0.5", "", " aspectRatio=0.5", {}},
      {"aspect=0", "", "", {id(msg::chart::aspect_not_positive)}},
      {"cycleattrs", "", " cycleattrs=true", {}},
  };
  for (const Case& c : cases) {
    const std::string extent = c.statements.empty() ? "" : " axisLineExtent=data";
    expect_template(
        "proc vuchart data=s " + c.options + "; " + c.statements + " scatter x=units y=revenue; run;",
        "define statgraph vuchart;begingraph / collation=binary" + extent + ";layout overlay /" + c.overlay +
            kSplitY + ";",
        "ScatterPlot ", kTail, c.messages);
  }
}

TEST_F(AssemblyStepTest, OutsideLegendsAtTheBottomFormAnOuterGrid) {
  // Two bottom legends: the second one at the first one's position places them below.
  expect_template(
      "proc vuchart data=s; scatter x=units y=revenue; keylegend / position=bottom;"
      " keylegend / position=bottom; run;",
      kHead + "layout gridded / rowgutter=5;layout overlay /" + kSplitY + ";", "ScatterPlot ",
      "endlayout;DiscreteLegend \"SCATTER\" / Location=Outside valign=bottom;"
      "DiscreteLegend \"SCATTER\" / Location=Outside valign=bottom;endlayout;endgraph;end;");
}

TEST_F(AssemblyStepTest, OutsideLegendsStandOnTheSideTheirPositionNames) {
  // Two legends at one position stand outside the graph on the side it names, a corner
  // counting as the top or the bottom: above or below the graph in a column, at its right or
  // left in a row of two; those at the top or left come before the graph.
  const std::string column = "layout gridded / rowgutter=5;";
  const std::string row = "layout gridded / columns=2 columngutter=5;";
  struct Case {
    const char* position;
    std::string outer;  // the outer layout's start, right after begingraph
    bool legends_first;
  };
  const Case cases[] = {
      {"top", column, true},     {"topright", column, true},     {"topleft", column, true},
      {"bottom", column, false}, {"bottomright", column, false}, {"bottomleft", column, false},
      {"right", row, false},     {"left", row + column, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const std::string position = c.position;
    const std::string text =
        compiled_template("proc vuchart data=s; scatter x=units y=revenue; keylegend / position=" + position +
                          "; keylegend / position=" + position + "; run;");
    ASSERT_EQ(text.rfind(kHead + c.outer, 0), 0u) << text;
    const size_t legend = text.find("DiscreteLegend");
    const size_t overlay = text.find("layout overlay");
    ASSERT_NE(legend, std::string::npos);
    EXPECT_EQ(legend < overlay, c.legends_first) << text;
  }
}

TEST_F(AssemblyStepTest, RunEndingChecks) {
  expect_stop("proc vuchart data=s; xaxis; run;", {id(msg::chart::no_plot_statement)});
  expect_stop("proc vuchart data=s; ellipse x=units y=revenue / clip; run;", {id(msg::chart::ellipse_alone)});
  expect_stop("proc vuchart data=s; reg x=units y=revenue; yaxis type=log; run;",
              {id(msg::chart::reg_on_log_axis)});
  expect_stop("proc vuchart data=s; band x=units upper=revenue lower=units / modelname=\"nofit\"; run;",
              {id(msg::chart::band_model_not_found)});
}

TEST_F(AssemblyStepTest, LinearRegOnALogAxisOfAnotherPlotIsNoStop) {
  const emu::StepOutcome outcome =
      run("proc vuchart data=s; reg x=units y=revenue / degree=2; yaxis type=log; run;");
  EXPECT_EQ(outcome.return_code, 0);
  EXPECT_EQ(module_messages(host), Messages{});
}

TEST_F(AssemblyStepTest, TemplateFileHoldsTheTemplateOneStatementALine) {
  const std::filesystem::path file = dir / "chart.vu";
  const emu::StepOutcome outcome =
      run("proc vuchart data=s tmplout=\"" + file.string() + "\"; scatter x=units y=revenue; run;");
  ASSERT_EQ(outcome.return_code, 0);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "proc template;");
  EXPECT_EQ(lines[1], "define statgraph vuchart;");
  EXPECT_EQ(lines[2], "begingraph / collation=binary;");
  EXPECT_EQ(lines[3], "layout overlay /" + std::string(kSplitY) + ";");
  EXPECT_EQ(lines[4].find("   ScatterPlot "), 0u);
  EXPECT_EQ(lines[5], "endlayout;");
  EXPECT_EQ(lines[6], "endgraph;");
  EXPECT_EQ(lines[7], "end;");
  EXPECT_EQ(lines[8], "run;");
}

// The inset's blocks are written "Layout Gridded"; they are indented like any layout block.
TEST_F(AssemblyStepTest, TemplateFileIndentsLayoutBlocksWhateverTheirCase) {
  const std::filesystem::path file = dir / "inset.vu";
  const emu::StepOutcome outcome = run("proc vuchart data=s tmplout=\"" + file.string() +
                                       "\"; scatter x=units y=revenue; inset 'Note'; run;");
  ASSERT_EQ(outcome.return_code, 0);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[3], "layout overlay /" + std::string(kSplitY) + ";");
  EXPECT_EQ(lines[4].find("   ScatterPlot "), 0u);
  EXPECT_EQ(lines[5].find("   Layout Gridded /"), 0u) << lines[5];
  EXPECT_EQ(lines[6].find("      Layout Gridded"), 0u) << lines[6];
  EXPECT_EQ(lines[7].find("         Entry "), 0u) << lines[7];
  EXPECT_EQ(lines[8], "      endlayout;");
  EXPECT_EQ(lines[9], "   endlayout;");
  EXPECT_EQ(lines[10], "endlayout;");
  EXPECT_EQ(lines[11], "endgraph;");
  EXPECT_EQ(lines[12], "end;");
  EXPECT_EQ(lines[13], "run;");
}

TEST_F(AssemblyStepTest, EveryFailingHostCallEndsTheRunCleanly) {
  const std::string program =
      "title1 \"T\"; proc vuchart data=s pad=3 aspect=2; styleattrs datacolors=(red);"
      " vbar region / response=units; run;";
  ASSERT_EQ(run(program).return_code, 0);
  const int64_t calls = host.failable_calls();
  ASSERT_GT(calls, 0);
  int32_t out_of_memory = 0;
  for (int64_t failing = 1; failing <= calls; ++failing) {
    SCOPED_TRACE(failing);
    const emu::StepOutcome outcome = run(program, failing);
    // 1012: the parser set-up could not register its services (before this module's steps).
    if (outcome.return_code == 1012) continue;
    EXPECT_TRUE(outcome.return_code == 0 || outcome.return_code == 112 || outcome.return_code == 1016)
        << outcome.return_code;
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    if (outcome.return_code == 1016) ++out_of_memory;
  }
  // Some of the failing calls are allocations, and each of those ends the run with 1016.
  EXPECT_GT(out_of_memory, 0);
}

}  // namespace
}  // namespace chart_test
