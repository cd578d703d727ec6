// Whole VUCHART steps with LOESS, REG and PBSPLINE statements: the template that the compiler
// was given, and the render records of BY runs whose axes share the range of the fits that
// the renderer computed.
#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "tests/chart/components/component_fixture.h"
#include "tests/support/band_names.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"
#include "tests/support/render_records.h"
#include "tests/support/silent_failure.h"

using vutest::id;

namespace chart_test {
namespace {

using json = nlohmann::json;

// Two BY groups sorted by batch; within each, g alternates.
const char* const kBatches =
    "batch,x,y,g\n1,1,2,a\n1,2,3.5,b\n1,3,3,a\n1,4,5.2,b\n1,5,5,a\n1,6,7.5,b\n"
    "2,1,1,a\n2,2,4,b\n2,3,2.5,a\n2,4,6,b\n2,5,4,a\n2,6,9,b\n";

// The statements between the overlay's options and the legend or the end of the overlay.
std::string plot_statements(const std::string& text) {
  const size_t overlay = text.find("layout overlay");
  if (overlay == std::string::npos) return "(no overlay)";
  const size_t begin = text.find(';', overlay) + 1;
  size_t end = text.find("DiscreteLegend", begin);
  if (end == std::string::npos) end = text.find("endlayout;", begin);
  return vutest::numbered_bands(text.substr(begin, end - begin));
}

class FitStepTest : public ComponentStepTest {
 protected:
  FitStepTest() { write_file("b.csv", kBatches); }

  std::vector<json> render_records() const {
    std::vector<json> records;
    std::ifstream in(out_dir / "step1.renders.jsonl");
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line));
    return records;
  }

  void expect_line_through_two_rows(const std::string& statement, const std::string& prefix, bool limits,
                                    const std::string& warning);
};

// The renderer's texts of a run (message set 970).
std::vector<std::string> renderer_texts(emu::Host& host) {
  std::vector<std::string> texts;
  for (const emu::MessageRecord& record : host.messages())
    if (record.set == 970) texts.push_back(record.text);
  return texts;
}

TEST_F(FitStepTest, GroupedRegressionWithBothBandsSharesTheRangeOfTheComputedFitsAcrossByGroups) {
  const emu::StepOutcome outcome =
      run("proc vuchart data=b uniform=all; by batch; reg x=x y=y / clm cli group=g; run;");
  ASSERT_EQ(outcome.return_code, 0);
  for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(messages(), std::vector<std::string>{});

  // Group attributes are shared across the BY groups, so both statements name automatic
  // attribute variables: the markers by the variable, the line by its sorted expression.
  // Grouped bands take no legend entry; the prediction band follows the confidence band.
  const std::string text = template_text();
  EXPECT_EQ(plot_statements(text),
            "ModelBand \"B1\" / ; ModelBand \"B2\" /  display=(outline); "
            "ScatterPlot X=x Y=y / primary=true Group=__ATTRVAR1__; "
            "RegressionPlot X=x Y=y / NAME=\"REG\" LegendLabel=\"Regression\" clm=\"B1\" cli=\"B2\""
            " Group=__ATTRVAR2__; ");
  EXPECT_NE(text.find("DiscreteAttrVar attrvar=__ATTRVAR1__ var=G attrmap="), std::string::npos);
  EXPECT_NE(text.find("DiscreteAttrVar attrvar=__ATTRVAR2__ var=eval(sort(G, RETAIN=ALL)) attrmap="),
            std::string::npos);
  EXPECT_NE(text.find("DiscreteLegend \"REG\""), std::string::npos);

  // Each BY group is rendered once to read its fit back, then published with the range of
  // the data and of every fitted value and limit of all groups.
  std::vector<json> records = render_records();
  ASSERT_EQ(records.size(), 4u);
  double low = std::numeric_limits<double>::max(), high = -low;
  int computed = 0;
  for (size_t k = 0; k < 2; ++k) {
    const json& columns = records[k].at("columns");
    for (const json& row : records[k].at("rows")) {
      for (size_t c = 0; c < columns.size(); ++c) {
        const std::string name = columns[c].at("name");
        const bool widens =
            name == "y" || name == "REGRESSION_REG__Y" || name.ends_with("LL") || name.ends_with("LU");
        if (!widens || row[c].is_null()) continue;
        if (name != "y") ++computed;
        low = std::min(low, row[c].get<double>());
        high = std::max(high, row[c].get<double>());
      }
    }
  }
  EXPECT_EQ(computed, 2 * 2 * 201 * 5)
      << "curve, confidence and prediction limits of both g groups of both BY groups";
  EXPECT_LT(low, 1.0) << "the prediction limits reach below the data";
  EXPECT_GT(high, 9.0) << "and above it";
  const std::vector<std::string> lines = {"batch=1", "batch=2"};
  for (size_t k = 2; k < 4; ++k) {
    SCOPED_TRACE(k);
    const std::map<std::string, json> values = vu::test::dynamics(records[k]);
    EXPECT_EQ(values.at("__BYLINE__"), lines[k - 2]);
    EXPECT_EQ(values.at("__VIEWMIN__"), low);
    EXPECT_EQ(values.at("__VIEWMAX__"), high);
  }
}

TEST_F(FitStepTest, EveryOptionOfTheThreeStatementsCompiles) {
  // Enough rows that the local fits leave error degrees of freedom for their limits.
  write_file("c.csv",
             "x,y,g,lab,w\n1,2,a,one,1\n2,3.5,b,two,2\n3,3,a,three,1\n4,5.2,b,four,0\n5,5,a,five,3\n"
             "6,6.1,b,six,1\n7,5.8,a,seven,2\n8,7.4,b,eight,1\n9,8,a,nine,2\n10,8.3,b,ten,1\n"
             "11,9.6,a,eleven,2\n12,9.1,b,twelve,1\n");
  // The curve is an exact local fit at each of its points.
  vutest::ExpectRenderWarnings not_applied(
      {"WARNING: Renderer, LoessPlot Lo: its option Interpolation= is not applied; its values are computed as without it."});
  const emu::StepOutcome outcome = run(
      "proc vuchart data=c; "
      "loess x=x y=y / name='Lo' legendlabel='Local fit' smooth=0.6 degree=2 reweight=2 interpolation=linear"
      " maxpoints=100 weight=w alpha=0.1 clm='Mean band' clmattrs=(clmlineattrs=(color=red thickness=2px"
      " pattern=dash) clmfillattrs=(color=pink transparency=0.5)) clmtransparency=0.3 curvelabel='L'"
      " curvelabelloc=outside curvelabelpos=max curvelabelattrs=(color=blue size=8pt family='Mono'"
      " weight=bold style=italic) splitchar='/' splitjustify=left splitcharnodrop lineattrs=(color=red"
      " thickness=2px pattern=dash) markerattrs=GraphData2(symbol=circle size=6px color=green)"
      " filledoutlinedmarkers markerfillattrs=(color=yellow) markeroutlineattrs=(color=black thickness=1px)"
      " datalabel=lab datalabelpos=topleft datalabelattrs=(color=gray size=7pt family='Mono' weight=bold"
      " style=italic) tip=(lab w) tipformat=(best8. auto) tiplabel=('Label' auto) transparency=0.2 jitter"
      " nolegclm; "
      "reg x=x y=y / degree=3 cli='Spread' clm cliattrs=GraphData3 clmattrs=(outline fill) freq=w"
      " weight=w x2axis y2axis nolegfit; "
      "pbspline x=x y=y / nknots=5 smooth=10 degree=3 cli clm group=g attrid=none nomarkers"
      " curvelabel nolegcli; run;");
  ASSERT_EQ(outcome.return_code, 0);
  for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(messages(), std::vector<std::string>{id(msg::chart::grouped_fit_curve_label)});
  const std::string text = template_text();
  for (const char* statement : {"LoessPlot X=x Y=y /", "RegressionPlot X=x Y=y /", "PBSplinePlot X=x Y=y /"})
    EXPECT_NE(text.find(statement), std::string::npos) << statement;
  size_t bands = 0;
  for (size_t at = text.find("ModelBand"); at != std::string::npos; at = text.find("ModelBand", at + 1))
    ++bands;
  EXPECT_EQ(bands, 5u);
  // The weight is also the frequency: a point counts once while its weight is positive.
  EXPECT_NE(text.find(" Freq=eval(ifn(w>0,1,0)); RegressionPlot"), std::string::npos);
  // The primary fit shows its markers, so groups go through automatic attribute variables.
  EXPECT_NE(text.find(" Group=__ATTRVAR1__ NKnots=5; "), std::string::npos);
}

// Two fits cycle through the fit styles; the primary fit shows its markers, so its group goes
// through automatic attribute variables.
TEST_F(FitStepTest, AnotherGroupVariableWarnsAndTheRunGoesOn) {
  const emu::StepOutcome outcome =
      run("proc vuchart data=b; reg x=x y=y / group=g; loess x=x y=y / group=batch; run;");
  EXPECT_EQ(outcome.return_code, 0);
  EXPECT_EQ(messages(), std::vector<std::string>{id(msg::chart::fit_group_differs)});
  EXPECT_EQ(
      plot_statements(template_text()),
      "ScatterPlot X=x Y=y / primary=true Group=__ATTRVAR1__; RegressionPlot X=x Y=y / NAME=\"REG\""
      " LegendLabel=\"Regression\" Group=__ATTRVAR2__ Maxpoints=2; "
      "ScatterPlot X=x Y=y / MarkerAttrs=GraphFit2; LoessPlot X=x Y=y / LineAttrs=GraphFit2 NAME=\"LOESS\""
      " LegendLabel=\"Loess\"; ");
}

TEST_F(FitStepTest, ACharacterVariableStopsTheRun) {
  const emu::StepOutcome outcome = run("proc vuchart data=b; reg x=x y=y / clm freq=g; run;");
  EXPECT_EQ(outcome.return_code, 112);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(messages(), std::vector<std::string>{id(msg::chart::role_needs_number)});
  EXPECT_EQ(template_text(), "");
}

// The two rows of the example class data. `prefix` names the computed columns, whose curve must
// be the line through the two points; `limits`: its confidence limits are there, all missing.
void FitStepTest::expect_line_through_two_rows(const std::string& statement, const std::string& prefix,
                                               bool limits, const std::string& warning) {
  write_file("class.csv", "Name,Sex,Age,Height,Weight\nAlfred,M,14,69,112.5\nAlice,F,13,56.5,84\n");
  vutest::ExpectRenderWarnings expected({warning});
  const emu::StepOutcome outcome = run("proc vuchart data=class; " + statement + "; run;");
  ASSERT_EQ(outcome.return_code, 0);
  for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(messages(), std::vector<std::string>{});
  EXPECT_EQ(renderer_texts(host), std::vector<std::string>{warning});
  const std::vector<json> records = render_records();
  ASSERT_EQ(records.size(), 1u);
  const json& columns = records[0].at("columns");
  std::map<std::string, size_t> at;
  for (size_t k = 0; k < columns.size(); ++k) at[columns[k].at("name").get<std::string>()] = k;
  ASSERT_TRUE(at.count(prefix + "__X") && at.count(prefix + "__Y")) << columns.dump();
  EXPECT_EQ(at.count(prefix + "__CLMLL") + at.count(prefix + "__CLMLU"), limits ? 2u : 0u);
  size_t points = 0;
  for (const json& row : records[0].at("rows")) {
    const json& x = row.at(at[prefix + "__X"]);
    if (x.is_null()) continue;
    ++points;
    // The line through (56.5, 84) and (69, 112.5).
    EXPECT_NEAR(row.at(at[prefix + "__Y"]).get<double>(), 84 + (x.get<double>() - 56.5) * 28.5 / 12.5, 1e-9);
    if (limits) {
      EXPECT_TRUE(row.at(at[prefix + "__CLMLL"]).is_null());
      EXPECT_TRUE(row.at(at[prefix + "__CLMLU"]).is_null());
    }
  }
  EXPECT_EQ(points, 201u);
}

// A quadratic regression draws the line that two heights determine, and says so.
TEST_F(FitStepTest, AQuadraticThroughTwoRowsIsTheirLine) {
  expect_line_through_two_rows(
      "reg x=Height y=Weight / degree=2", "REGRESSION_REG", false,
      "WARNING: Renderer, RegressionPlot REG: its distinct X values determine a polynomial of degree 1 at most; that polynomial is drawn instead of one of degree 2.");
}

// A spline with five knots draws the line too; its limits are missing (no error degree of
// freedom is left), with a warning and no error of a numeric library.
TEST_F(FitStepTest, ASplineWithLimitsThroughTwoRowsIsTheirLine) {
  expect_line_through_two_rows(
      "pbspline x=Height y=Weight / nknots=5 maxpoints=50 clm", "PBSPLINE_PBSPLINE", true,
      "WARNING: Renderer, PBSplinePlot PBSPLINE: its limits are missing: the fit leaves too few error degrees of freedom.");
}

// Each failable host call of runs with fit statements fails in turn: the step leaves nothing
// behind and does not crash. It stops with its code, or ends done only when it says what it
// did instead or draws what the clean run draws. The clock is fixed so that the bands'
// names agree from run to run; the second input is marked sorted by its group variable, so
// the fit's groups are sorted in the template only when that mark cannot be read.
TEST_F(FitStepTest, NoFailingHostCallIsPassedOverWithoutAWord) {
  write_file("s.csv", "x,y,g\n1,2,a\n2,3,a\n3,3,a\n4,5,b\n5,5,b\n6,8,b\n");
  write_file("s.json", R"({"attributes": {"sorted_by": ["g"]}})");
  const std::string clock = "options clock='2001-02-03 04:05:06'; ";
  for (const std::string& program : std::vector<std::string>{
           clock + "proc vuchart data=b; reg x=x y=y / clm cli group=g tip=(batch) datalabel weight=x"
                   " cliattrs=(fill); loess x=x y=y / nomarkers clm name='L'; run;",
           clock + "proc vuchart data=b; reg x=x y=y / clm cli lineattrs=(color=red); loess x=x y=y / clm;"
                   " pbspline x=x y=y / clm cli; run;",
           clock + "proc vuchart data=s; reg x=x y=y / group=g clm cli; run;",
       }) {
    SCOPED_TRACE(program);
    // A failed registration of the parser callback leaves the descriptor of a parse never begun.
    EXPECT_GT(walk_failing_calls(program, "pool A: 1 block(s) left at step end"), 20);
  }
}

// A grouped fit names its group column directly only when the input is known to be sorted
// by it; when that cannot be read, the groups are sorted in the template and a note says so.
TEST_F(FitStepTest, AnUnreadableSortOrderIsNotedAndTheGroupsAreSorted) {
  write_file("s.csv", "x,y,g\n1,2,a\n2,3,a\n3,3,a\n4,5,b\n5,5,b\n6,8,b\n");
  write_file("s.json", R"({"attributes": {"sorted_by": ["g"]}})");
  const std::string program = "proc vuchart data=s; reg x=x y=y / group=g nomarkers; run;";
  ASSERT_EQ(run(program).return_code, 0);
  EXPECT_NE(template_text().find(" Group=g "), std::string::npos) << template_text();
  bool met = false;
  for (int64_t n = 1; n < 1000 && !met; ++n) {
    // The checks of the input read its attributes too: those failures end the step.
    const emu::StepOutcome outcome = run(program, n);
    const std::string note = "injected failure of call " + std::to_string(n) + " (data-set attribute)";
    met = logged(note) && outcome.return_code == 0;
    if (!met) continue;
    ASSERT_EQ(module_messages(host), std::vector<std::string>{id(msg::chart::sort_order_unknown)});
    EXPECT_EQ(
        host.messages().front().text,
        "NOTE: The sort order of the input data set could not be read; the groups of the fit are sorted before they are fitted.");
    EXPECT_NE(template_text().find(" Group=eval(sort(g, RETAIN=ALL)) "), std::string::npos)
        << template_text();
  }
  EXPECT_TRUE(met);
}

}  // namespace
}  // namespace chart_test
