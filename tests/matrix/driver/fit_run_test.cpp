// Panel programs with LOESS, REG and PBSPLINE run whole: their bands, markers and fits in the
// compiled template, their group maps, and the run's end when a fit's role is refused; every
// run leaves nothing behind.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/band_names.h"
#include "tests/support/message_id.h"
#include "tests/support/silent_failure.h"

using vutest::id;

namespace matrix_test {
namespace {

using Json = nlohmann::json;

const std::string kPercent = "(*ESC*){unicode '0025'x}";
// The last statement the driver writes before the plots, and the first after them.
const std::string kPrototype = "layout prototype / __VUPROC wallDisplay=(fill outline);";
const std::string kClose = "endlayout;endlayout;";

// Sorted by g; three points of each group in each panel cell of h, so that every group's
// fit has a curve and limits.
const char* const kSortedByGroup =
    "x,y,g,h\n1,2,a,p\n2,3,a,q\n3,3,a,p\n4,4,a,q\n5,4,a,p\n6,6,a,q\n"
    "1,5,b,p\n2,5,b,q\n3,6,b,p\n4,7,b,q\n5,9,b,p\n6,8,b,q\n";

class FitRunTest : public MatrixStepTest {
 protected:
  // Six points a panel, so that every fit the tests draw has a curve and limits in each.
  void SetUp() override {
    write_file("a.csv",
               "x,y,g,h\n1,2,a,p\n2,3,a,q\n3,2.5,a,p\n4,4,a,q\n5,3.5,a,p\n6,5,a,q\n"
               "1,5,b,p\n2,4,b,q\n3,6,b,p\n4,5,b,q\n5,7,b,p\n6,6,b,q\n");
  }

  // The plot statements of a run that ends 0 without module messages, band names read as
  // B1, B2 ...
  std::string plots(const std::string& body) {
    const std::string text =
        compiled_template("proc vumatrix data=a; panelby g / columns=2 rows=1; " + body + " run;");
    const size_t begin = text.find(kPrototype);
    const size_t end = text.find(kClose);
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "<no plots> " + text;
    template_ = text;
    return vutest::numbered_bands(text.substr(begin + kPrototype.size(), end - begin - kPrototype.size()));
  }
  bool in_template(const std::string& piece) const { return template_.find(piece) != std::string::npos; }

  std::string template_;
};

TEST_F(FitRunTest, GroupedRegressionWithBandsAndALoessCurve) {
  // The regression is the primary plot and has markers, so its groups take automatic
  // attribute maps from the start; two fits, one without markers, cycle the fit styles.
  EXPECT_EQ(
      plots("reg x=x y=y / group=h clm cli; loess x=x y=y / nomarkers smooth=0.5;"),
      "ModelBand \"B1\" / ;ModelBand \"B2\" /  display=(outline);"
      "ScatterPlot X=x Y=y / primary=true Group=__ATTRVAR1__;"
      "RegressionPlot X=x Y=y / Group=__ATTRVAR2__ NAME=\"REG\" LegendLabel=\"Regression\" clm=\"B1\""
      " cli=\"B2\";"
      "LoessPlot X=x Y=y / LineAttrs=GraphFit2 Smooth=0.5 NAME=\"LOESS\" LegendLabel=\"Loess, Smooth=0.5\";");
  // Each attribute variable is defined for the group variable it stands for.
  EXPECT_TRUE(in_template("attrvar=__ATTRVAR1__ var=H")) << template_;
  EXPECT_TRUE(in_template("attrvar=__ATTRVAR2__ var=eval(sort(H, RETAIN=ALL))")) << template_;
}

TEST_F(FitRunTest, PenalizedSplineWithItsConfidenceBand) {
  EXPECT_EQ(
      plots("pbspline x=x y=y / clm alpha=0.1 curvelabel;"),
      "ModelBand \"B1\" /  Name=\"MODELBAND\" LegendLabel=\"90" + kPercent +
          " Confidence Limits\";ScatterPlot X=x Y=y / primary=true;PBSplinePlot X=x Y=y / NAME=\"PBSPLINE\""
          " LegendLabel=\"Penalized B-Spline\" clm=\"B1\" Alpha=0.1 CurveLabel=\"y\";");
}

TEST_F(FitRunTest, FitWithoutMarkersIsThePrimaryPlotItself) {
  EXPECT_EQ(plots("reg x=x y=y / nomarkers degree=2 cli;"),
            "ModelBand \"B1\" /  display=(outline) OutLineAttrs=GraphPredictionLimits Name=\"MODELBAND\""
            " LegendLabel=\"95" +
                kPercent +
                " Prediction Limits\";RegressionPlot X=x Y=y / primary=true NAME=\"REG\""
                " LegendLabel=\"Regression\" cli=\"B1\" Degree=2;");
}

// Fits the renderer computes per panel cell: the two rows of the example class data in the first
// cell, three more rows in the second. A quadratic through two heights is their line (with a
// warning), through three heights their parabola; a spline's limits that no error degree of
// freedom supports are missing, with a warning and no error of a numeric library.
TEST_F(FitRunTest, FitsThroughFewRowsDrawTheirCurvesInEveryCell) {
  write_file("class.csv",
             "Name,Height,Weight,P\nAlfred,69,112.5,1\nAlice,56.5,84,1\nBob,60,99,2\nCarol,62.8,102.5,2\n"
             "Dan,57.3,83,2\n");
  // The parabola through the second cell's points, by Lagrange's formula.
  auto parabola = [](double x) {
    const double xs[] = {60, 62.8, 57.3}, ys[] = {99, 102.5, 83};
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
      double term = ys[i];
      for (int j = 0; j < 3; ++j)
        if (j != i) term *= (x - xs[j]) / (xs[i] - xs[j]);
      sum += term;
    }
    return sum;
  };
  auto line = [](double x) { return 84 + (x - 56.5) * 28.5 / 12.5; };
  struct Case {
    const char* statement;
    std::string prefix;
    bool limits;
    std::vector<std::string> warnings;
    std::function<double(double)> second_cell;  // null: not checked
  };
  const Case cases[] = {
      // clang-format off
      {"reg x=Height y=Weight / degree=2", "REGRESSION_REG", false, {"WARNING: Renderer, RegressionPlot REG (panel cell P=1): its distinct X values determine a polynomial of degree 1 at most; that polynomial is drawn instead of one of degree 2."}, parabola},
      {"pbspline x=Height y=Weight / nknots=5 maxpoints=50 clm",
       "PBSPLINE_PBSPLINE",
       true,
       {"WARNING: Renderer, PBSplinePlot PBSPLINE (panel cell P=1): its limits are missing: the fit leaves too few error degrees of freedom.",
        "WARNING: Renderer, PBSplinePlot PBSPLINE (panel cell P=2): its limits are missing: the fit leaves too few error degrees of freedom."},
       nullptr},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // The warnings, each naming its panel cell, are what the test is about.
    const vutest::ExpectRenderWarnings expected(c.warnings);
    const emu::StepOutcome outcome =
        run(std::string("proc vumatrix data=class; panelby P; ") + c.statement + "; run;");
    ASSERT_EQ(outcome.return_code, 0);
    EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    EXPECT_EQ(module_messages(), Messages{});
    std::vector<std::string> renderer;
    for (const emu::MessageRecord& record : host.messages())
      if (record.set == 970 && std::find(renderer.begin(), renderer.end(), record.text) == renderer.end())
        renderer.push_back(record.text);
    EXPECT_EQ(renderer, c.warnings);
    EXPECT_FALSE(logged("Error in function"));
    // The first publication of each cell holds its computed columns. The host numbers the
    // steps of this test's runs one after the other.
    std::vector<Json> cells;
    std::ifstream in(out_dir / ("step" + std::to_string(host.step_number()) + ".renders.jsonl"));
    for (std::string text; std::getline(in, text) && cells.size() < 2;) cells.push_back(Json::parse(text));
    ASSERT_EQ(cells.size(), 2u);
    for (size_t cell = 0; cell < 2; ++cell) {
      SCOPED_TRACE(cell);
      std::map<std::string, size_t> at;
      const Json& columns = cells[cell].at("columns");
      for (size_t k = 0; k < columns.size(); ++k) at[columns[k].at("name").get<std::string>()] = k;
      ASSERT_TRUE(at.count(c.prefix + "__X") && at.count(c.prefix + "__Y")) << columns.dump();
      EXPECT_EQ(at.count(c.prefix + "__CLMLL") + at.count(c.prefix + "__CLMLU"), c.limits ? 2u : 0u);
      size_t points = 0;
      for (const Json& row : cells[cell].at("rows")) {
        const Json& x = row.at(at[c.prefix + "__X"]);
        if (x.is_null()) continue;
        ++points;
        const Json& y = row.at(at[c.prefix + "__Y"]);
        ASSERT_TRUE(y.is_number());
        if (cell == 0) {
          EXPECT_NEAR(y.get<double>(), line(x.get<double>()), 1e-9);
        } else if (c.second_cell) {
          EXPECT_NEAR(y.get<double>(), c.second_cell(x.get<double>()), 1e-9);
        }
      }
      EXPECT_EQ(points, 201u);
    }
  }
}

TEST_F(FitRunTest, ARefusedRoleStopsTheRun) {
  expect_stop("proc vumatrix data=a; panelby g; reg x=x y=y / freq=h; run;",
              {id(msg::matrix::role_needs_number)});
  expect_stop("proc vumatrix data=a; panelby g; loess x=x y=y / weight=h; run;",
              {id(msg::matrix::role_needs_number)});
}

TEST_F(FitRunTest, AnotherGroupVariableIsDroppedWithAWarning) {
  const std::string text = compiled_template(
      "proc vumatrix data=a; panelby g; reg x=x y=y / group=h nomarkers; loess x=x y=y / group=g nomarkers; "
      "run;",
      {id(msg::matrix::fit_group_differs)});
  EXPECT_EQ(message_args(id(msg::matrix::fit_group_differs)), std::vector<std::string>{"LOESS"});
  EXPECT_NE(text.find("LoessPlot X=x Y=y / LineAttrs=GraphFit2 NAME=\"LOESS\""), std::string::npos) << text;
}

// Each failable host call of panel runs with fits fails in turn: the step leaves nothing
// behind and stops with its code, or ends done only when it says what it did instead or
// draws what the clean run draws. The clock is fixed so that the bands' names agree from run
// to run; the second input is marked sorted by its group variable, so the fit's groups are
// sorted in the template only when that mark cannot be read.
TEST_F(FitRunTest, NoFailingHostCallIsPassedOverWithoutAWord) {
  write_file("s.csv", kSortedByGroup);
  write_file("s.json", R"({"attributes": {"sorted_by": ["g"]}})");
  const std::string clock = "options clock='2001-02-03 04:05:06'; ";
  for (const std::string& program : std::vector<std::string>{
           clock + "proc vumatrix data=a; panelby h; reg x=x y=y / clm cli lineattrs=(color=red); run;",
           clock + "proc vumatrix data=s; panelby h; reg x=x y=y / group=g clm cli; run;",
       }) {
    SCOPED_TRACE(program);
    EXPECT_GT(walk_failing_calls(program), 20);
  }
}

// A grouped fit names its group column directly only when the input is known to be sorted
// by it; when that cannot be read, the groups are sorted in the template and a note says so.
TEST_F(FitRunTest, AnUnreadableSortOrderIsNotedAndTheGroupsAreSorted) {
  write_file("s.csv", kSortedByGroup);
  write_file("s.json", R"({"attributes": {"sorted_by": ["g"]}})");
  const std::string program = "proc vumatrix data=s; panelby h; reg x=x y=y / group=g nomarkers; run;";
  EXPECT_NE(compiled_template(program).find(" Group=g "), std::string::npos) << template_text();
  bool met = false;
  for (int64_t n = 1; n < 1000 && !met; ++n) {
    // The checks of the input read its attributes too: those failures end the step.
    const emu::StepOutcome outcome = run_program(program, n).at(0);
    met = logged("injected failure of call " + std::to_string(n) + " (data-set attribute)");
    met = met && outcome.return_code == 0;
    if (!met) continue;
    ASSERT_EQ(module_messages(), Messages{id(msg::matrix::sort_order_unknown)});
    EXPECT_EQ(
        host.messages().front().text,
        "NOTE: The sort order of the input data set could not be read; the groups of the fit are sorted before they are fitted.");
    EXPECT_NE(template_text().find(" Group=eval(sort(g, RETAIN=ALL)) "), std::string::npos)
        << template_text();
  }
  EXPECT_TRUE(met);
}

}  // namespace
}  // namespace matrix_test
