// Panel programs with LOESS, REG and PBSPLINE run whole: their bands, markers and fits in the
// compiled template, their group maps, and the run's end when a fit's role is refused; every
// run leaves nothing behind.
#include <string>

#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/band_names.h"

namespace matrix_test {
namespace {

const std::string kPercent = "(*ESC*){unicode '0025'x}";
// The last statement the driver writes before the plots, and the first after them.
const std::string kPrototype = "layout prototype / __VUPROC wallDisplay=(fill outline);";
const std::string kClose = "endlayout;endlayout;";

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

TEST_F(FitRunTest, ARefusedRoleStopsTheRun) {
  expect_stop("proc vumatrix data=a; panelby g; reg x=x y=y / freq=h; run;", {"860-12"});
  expect_stop("proc vumatrix data=a; panelby g; loess x=x y=y / weight=h; run;", {"860-12"});
}

TEST_F(FitRunTest, AnotherGroupVariableIsDroppedWithAWarning) {
  const std::string text = compiled_template(
      "proc vumatrix data=a; panelby g; reg x=x y=y / group=h nomarkers; loess x=x y=y / group=g nomarkers; "
      "run;",
      {"860-63"});
  EXPECT_EQ(message_args("860-63"), std::vector<std::string>{"LOESS"});
  EXPECT_NE(text.find("LoessPlot X=x Y=y / LineAttrs=GraphFit2 NAME=\"LOESS\""), std::string::npos) << text;
}

}  // namespace
}  // namespace matrix_test
