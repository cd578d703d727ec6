// The axis, orientation and tip switches: fixed texts in a fixed order.
#include "chart_options.h"
#include "fixture.h"

namespace vutest {
namespace {

namespace opt = chart_options;

// These texts hold neither LegendLabel nor NAME, so the two NEEDLE rows differ by their switches
// alone. Row order still matters for the summarized charts: DOT takes _Sum1_Cost_, and HLINE, the
// next one to summarize, gets _Sum2_Cost_.
TEST_F(PlotWriterTest, AxisOrientationAndTipSwitches) {
  struct Case {
    const char* keyword;
    std::vector<int> flags;
    // The whole statement, compared exactly. With no option to write, as for VBOX, the slash stays
    // and the semicolon follows it directly.
    const char* written;
  };
  const Case cases[] = {
      {"NEEDLE",
       {opt::plot::flag::y2axis, opt::plot::flag::x2axis},
       "NeedlePlot X=Sales Y=Cost / xaxis=x2 yaxis=y2;"},
      {"NEEDLE", {opt::plot::flag::tip_none}, "NeedlePlot X=Sales Y=Cost / tip=none;"},
      {"HBOX", {}, "BoxPlot X=Sales Y=Cost / orient=horizontal;"},
      {"VBOX", {}, "BoxPlot X=Sales Y=Cost /;"},
      {"DOT", {}, "ScatterPlot Y=Sales X=_Sum1_Cost_ / Markerattrs=(symbol=circlefilled);"},
      {"HBARBASIC", {}, "BarChart X=Sales Y=Cost / orient=horizontal;"},
      {"HBARPARM",
       {opt::vbar::flag::nozerobars, opt::plot::flag::tip_none},
       "BarChartParm X=Sales Y=Cost / displayZeroLengthBar=false orient=horizontal tip=none;"},
      {"VBARPARM",
       {opt::vbar::flag::nozerobars},
       "BarChartParm X=Sales Y=Cost / displayZeroLengthBar=false;"},
      {"HLINE", {}, "SeriesPlot X=Sales Y=_Sum2_Cost_ / orient=horizontal;"},
      {"HEATMAP",
       {opt::heatmap::flag::discretey, opt::heatmap::flag::discretex},
       "HeatMap X=Sales Y=Cost / xBinAxis=false yBinAxis=false discretex=true discretey=true;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TestStatement statement(c.keyword);
    statement.variable(opt::plot::slot::x, kSales).variable(opt::plot::slot::y, kCost);
    // HEATMAP sets discretey first and still expects discretex=true ahead of it.
    for (int bit : c.flags) statement.flag(bit);
    ASSERT_EQ(write(statement), 0);
    // Must hold this row's text only; anything left over from an earlier row would show up as a
    // mismatch.
    EXPECT_EQ(take(), c.written);
  }
}

}  // namespace
}  // namespace vutest
