// The axis, orientation and tip switches: fixed texts in a fixed order.
#include "chart_options.h"
#include "tests/chart/plot_writer/fixture.h"

namespace vutest {
namespace {

namespace opt = chart_options;

// The rows put Sales in the x slot and Cost in the y slot, so the texts differ only by keyword and
// switches. They share one fixture, which makes their order count: the second NEEDLE is named
// NEEDLE1, and HLINE reads _Sum2_Cost_ because DOT has already taken ordinal 1.
TEST_F(PlotWriterTest, AxisOrientationAndTipSwitches) {
  struct Case {
    const char* keyword;
    // Order here has no effect on the text: the first row lists y2axis before x2axis, yet xaxis=x2
    // is written first.
    std::vector<int> flags;
    const char* written;
  };
  const Case cases[] = {
      // clang-format off
      {"NEEDLE", {opt::plot::flag::y2axis, opt::plot::flag::x2axis}, "NeedlePlot X=Sales Y=Cost / xaxis=x2 yaxis=y2 LegendLabel=\"Cost\" NAME=\"NEEDLE\";"},
      {"NEEDLE", {opt::plot::flag::tip_none}, "NeedlePlot X=Sales Y=Cost / tip=none LegendLabel=\"Cost\" NAME=\"NEEDLE1\";"},
      {"HBOX", {}, "BoxPlot X=Sales Y=Cost / orient=horizontal LegendLabel=\"Cost\" NAME=\"HBOX\";"},
      {"VBOX", {}, "BoxPlot X=Sales Y=Cost / LegendLabel=\"Cost\" NAME=\"VBOX\";"},
      {"DOT", {}, "ScatterPlot Y=Sales X=_Sum1_Cost_ / Markerattrs=(symbol=circlefilled) LegendLabel=\"Cost (Sum)\" NAME=\"DOT\";"},
      {"HBARBASIC", {}, "BarChart X=Sales Y=Cost / orient=horizontal LegendLabel=\"Cost\" NAME=\"HBARBASIC\";"},
      {"HBARPARM", {opt::vbar::flag::nozerobars, opt::plot::flag::tip_none}, "BarChartParm X=Sales Y=Cost / displayZeroLengthBar=false orient=horizontal tip=none LegendLabel=\"Cost\" NAME=\"HBARPARM\";"},
      {"VBARPARM", {opt::vbar::flag::nozerobars}, "BarChartParm X=Sales Y=Cost / displayZeroLengthBar=false LegendLabel=\"Cost\" NAME=\"VBARPARM\";"},
      {"HLINE", {}, "SeriesPlot X=Sales Y=_Sum2_Cost_ / orient=horizontal LegendLabel=\"Cost (Sum)\" NAME=\"HLINE\";"},
      {"HEATMAP", {opt::heatmap::flag::discretey, opt::heatmap::flag::discretex}, "HeatMap X=Sales Y=Cost / xBinAxis=false yBinAxis=false discretex=true discretey=true NAME=\"HEATMAP\";"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TestStatement statement(c.keyword);
    statement.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kCost);
    for (int bit : c.flags) statement.flag(bit);
    // A nonzero result ends the whole test, since the names and ordinals of later rows build on
    // this one.
    ASSERT_EQ(write(statement), 0);
    EXPECT_EQ(take(), c.written);
  }
}

}  // namespace
}  // namespace vutest
