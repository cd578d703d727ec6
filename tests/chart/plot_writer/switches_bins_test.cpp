// The first option groups after " /": heat-map bin axes and plot switches, then offsets,
// bins and clipping.
#include "chart/plot_writer.h"
#include "chart_options.h"
#include "compiler/template_compiler.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;

using SwitchesTest = PlotWriterTest;

// The cases share one state and run in order. A repeated keyword gets a number after its name,
// counted per keyword: the third HEATMAP becomes HEATMAP2 although a HEATMAPPARM stands between.
// Inserting a case therefore shifts the names expected further down. Both bin-axis switches are
// written even when no option asks for them.
TEST_F(SwitchesTest, HeatMapBinAxesAndValuePositions) {
  const WrittenCase cases[] = {
      {"bare heat map: both bin axes off", "HEATMAP", xy_roles,
       "HeatMap X=Sales Y=Cost / xBinAxis=false yBinAxis=false NAME=\"HEATMAP\";"},
      {"end labels follow a shown bin axis only", "HEATMAP",
       [](TestStatement& s) {
         // YENDLABELS is set without SHOWYBINS, so it must leave no trace in the text, while the X
         // labels appear because their axis is shown.
         xy_roles(s);
         s.flag(opt::heatmap::flag::showxbins)
             .flag(opt::heatmap::flag::xendlabels)
             .flag(opt::heatmap::flag::yendlabels);
       },
       "HeatMap X=Sales Y=Cost / xBinAxis=true xEndLabels=true yBinAxis=false NAME=\"HEATMAP1\";"},
      {"missing colours and value positions; an unknown position is the midpoint", "HEATMAPPARM",
       [](TestStatement& s) {
         // Position 2 is written as leftpoints. Position 7 is outside the known ones and falls
         // back to midpoints without a message.
         xy_roles(s);
         s.variable(opt::plot::slot::group, kShop)
             .flag(opt::heatmapparm::flag::nomissingcolor)
             .flag(opt::heatmap::flag::showybins)
             .number(opt::heatmapparm::slot::xvalues, 2)
             .number(opt::heatmapparm::slot::yvalues, 7);
       },
       "HeatMapParm X=Sales Y=Cost colorGroup=Shop / xBinAxis=false yBinAxis=true includemissingcolor=false "
       "xValues=leftpoints yValues=midpoints NAME=\"HEATMAPPARM\";"},
      {"heat-map bins", "HEATMAP",
       [](TestStatement& s) {
         // A start of 0 must be written: a value that was given as zero differs from an option
         // that was not given. A negative start passes through unchanged.
         xy_roles(s);
         s.number(opt::heatmap::slot::nxbins, 10)
             .number(opt::heatmap::slot::xbinstart, 0)
             .number(opt::heatmap::slot::xbinsize, 2.5)
             .number(opt::heatmap::slot::nybins, 5)
             .number(opt::heatmap::slot::ybinstart, -1)
             .number(opt::heatmap::slot::ybinsize, 3);
       },
       "HeatMap X=Sales Y=Cost / xBinAxis=false yBinAxis=false nxbins=10 xbinstart=0 xbinsize=2.5 nybins=5 "
       "ybinstart=-1 ybinsize=3 NAME=\"HEATMAP2\";"},
  };
  expect_written(cases);
  EXPECT_TRUE(message_ids().empty());
}

// The option names the axis along which points are joined, and the keyword decides how: BAND says
// axis, SERIES and STEP say xaxis, HLINE says yaxis, and VLINE writes nothing.
TEST_F(SwitchesTest, ConnectOrderOnlyForInputInItsOwnOrder) {
  const WrittenCase cases[] = {
      // clang-format off
      {"band", "BAND",
       [](TestStatement& s) {
         s.variable(opt::plot::slot::x, kSales)
             .variable(opt::plot::slot::upper, kCost)
             .number(opt::plot::slot::lower, 0);
       },
       "BandPlot X=Sales LimitUpper=Cost LimitLower=0 / connectorder=axis LegendLabel=\"Band\" "
       "NAME=\"BAND\";"},
      {"series", "SERIES", xy_roles, "SeriesPlot X=Sales Y=Cost / connectorder=xaxis LegendLabel=\"Cost\" NAME=\"SERIES\";"},
      {"step", "STEP", xy_roles, "StepPlot X=Sales Y=Cost / connectorder=xaxis LegendLabel=\"Cost\" NAME=\"STEP\";"},
      {"horizontal line chart", "HLINE", [](TestStatement& s) { s.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kCost); }, "SeriesPlot X=Region Y=_Sum1_Cost_ / connectorder=yaxis orient=horizontal LegendLabel=\"Cost (Sum)\" NAME=\"HLINE\";"},
      {"vertical line chart: none", "VLINE", [](TestStatement& s) { s.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kCost); }, "SeriesPlot X=Region Y=_Sum2_Cost_ / LegendLabel=\"Cost (Sum)\" NAME=\"VLINE\";"},
      // clang-format on
  };
  state_.input_unusable = 1;
  expect_written(cases);
  // The same kind of series without the switch loses the option, which ties it to this state field
  // and not to the statement.
  state_.input_unusable = 0;
  TestStatement series("SERIES");
  xy_roles(series);
  ASSERT_EQ(write(series), 0);
  EXPECT_EQ(take(), "SeriesPlot X=Sales Y=Cost / LegendLabel=\"Cost\" NAME=\"SERIES1\";");
}

// A scatter plot turns subpixel rendering off by itself. It leaves the option out once the state
// says that subpixel rendering is forced for the graph.
TEST_F(SwitchesTest, ScatterSubpixelSwitch) {
  TestStatement scatter("SCATTER");
  xy_roles(scatter);
  ASSERT_EQ(write(scatter), 0);
  EXPECT_EQ(take(), "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" NAME=\"SCATTER\";");
  state_.line_plot_present = LinePlotState::subpixel_forced;
  ASSERT_EQ(write(scatter), 0);
  EXPECT_EQ(take(), "ScatterPlot X=Sales Y=Cost / LegendLabel=\"Cost\" NAME=\"SCATTER1\";")
      << "subpixel rendering asked for the graph";
  // Put back to none so that the missing option in the dot chart comes from its keyword and not
  // from this state.
  state_.line_plot_present = LinePlotState::none;
  TestStatement dot("DOT");
  dot.variable(opt::plot::slot::x, kRegion).flag(opt::mark::cycle_attrs);
  ASSERT_EQ(write(dot), 0);
  EXPECT_EQ(take(), "ScatterPlot Y=Region X=_FREQUENCY_ / LegendLabel=\"Frequency\" NAME=\"DOT\";")
      << "DOT is no SCATTER";
}

// Walks through the switches one statement at a time. The expected text fixes the order of the
// options as well as their values, and the trailing numbers in NAME= depend on the order of the
// cases.
TEST_F(SwitchesTest, PlotSwitches) {
  const WrittenCase cases[] = {
      {"own-data bar limits", "VBARPARM",
       [](TestStatement& s) {
         // The limits of this chart are variables of the input, so no summary columns are made.
         // They are written after the slash as error roles, not among the leading roles.
         s.variable(opt::plot::slot::x, kRegion)
             .variable(opt::plot::slot::y, kSales)
             .variable(opt::plot::slot::limitupper, kCost)
             .variable(opt::plot::slot::limitlower, kWeight);
       },
       "BarChartParm X=Region Y=Sales / ErrorUpper=Cost ErrorLower=Weight LegendLabel=\"Sales in k$\" "
       "NAME=\"VBARPARM\";"},
      {"colour model by style element", "BUBBLE",
       [](TestStatement& s) {
         xy_roles(s);
         // The style element goes out as a bare name, without quotes.
         s.variable(opt::plot::slot::size, kWeight).name(opt::bubble::slot::colormodel_243, "ThreeColorRamp");
       },
       "BubblePlot X=Sales Y=Cost SIZE=Weight / ColorModel=ThreeColorRamp LegendLabel=\"Cost\" "
       "NAME=\"BUBBLE\";"},
      {"missing groups and classes", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         s.flag(opt::plot::flag::nomissinggroup);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off includemissinggroup=false LegendLabel=\"Cost\" "
       "NAME=\"SCATTER\";"},
      {"smooth connection and breaks", "SERIES",
       [](TestStatement& s) {
         xy_roles(s);
         // Both flags are independent, and the text keeps smoothconnect ahead of break.
         s.flag(opt::series::flag::smoothconnect).flag(opt::plot::flag::break_);
       },
       "SeriesPlot X=Sales Y=Cost / smoothconnect=true break=true LegendLabel=\"Cost\" NAME=\"SERIES\";"},
      {"spline points and type", "SPLINE",
       [](TestStatement& s) {
         xy_roles(s);
         // The spline is written as a SeriesPlot, with its point count and a fixed spline type.
         s.number(opt::spline::slot::segpoints, 50);
       },
       "SeriesPlot X=Sales Y=Cost / SplinePoints=50 splineType=quadraticbezier LegendLabel=\"Cost\" "
       "NAME=\"SPLINE\";"},
      {"jitter, uniform", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         // The uniform flag is enough to switch jittering on; the plain jitter flag is not needed
         // beside it.
         s.flag(opt::scatter::flag::jitter_uniform);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off jitter=auto jitteropts=(uniform=true) LegendLabel=\"Cost\" "
       "NAME=\"SCATTER1\";"},
      {"jitter with a width", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         s.flag(opt::scatter::flag::jitter).number(opt::scatter::slot::jitterwidth, 0.5);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off jitter=auto jitteropts=(width=0.5) LegendLabel=\"Cost\" "
       "NAME=\"SCATTER2\";"},
      {"jitter width and uniform", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         // Width and uniform share one pair of parentheses, with the width first.
         s.flag(opt::scatter::flag::jitter_uniform).number(opt::scatter::slot::jitterwidth, 0.5);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off jitter=auto jitteropts=(width=0.5 uniform=true) "
       "LegendLabel=\"Cost\" "
       "NAME=\"SCATTER3\";"},
      {"band between constants extends", "BAND",
       [](TestStatement& s) {
         // With both limits constant the band has no data to end at, so it is extended. In the
         // step case below, where the upper limit is a variable, extend is left out.
         s.variable(opt::plot::slot::x, kSales)
             .number(opt::plot::slot::upper, 5)
             .number(opt::plot::slot::lower, 1);
       },
       "BandPlot X=Sales LimitUpper=5 LimitLower=1 / extend=true LegendLabel=\"Band\" NAME=\"BAND\";"},
      {"band with NOEXTEND", "BAND",
       [](TestStatement& s) {
         // NOEXTEND drops the option altogether; extend=false is not written.
         s.variable(opt::plot::slot::x, kSales)
             .number(opt::plot::slot::upper, 5)
             .number(opt::plot::slot::lower, 1)
             .flag(opt::plot::flag::noextend);
       },
       "BandPlot X=Sales LimitUpper=5 LimitLower=1 / LegendLabel=\"Band\" NAME=\"BAND1\";"},
      {"step band", "BAND",
       [](TestStatement& s) {
         // Type 2 is written as step. One variable limit is enough to keep the band from being
         // extended, even without NOEXTEND.
         s.variable(opt::plot::slot::x, kSales)
             .variable(opt::plot::slot::upper, kCost)
             .number(opt::plot::slot::lower, 1)
             .number(opt::band::slot::type, 2);
       },
       "BandPlot X=Sales LimitUpper=Cost LimitLower=1 / type=step LegendLabel=\"Band\" NAME=\"BAND2\";"},
      {"parametric line: extends and is not clipped", "LINEPARM",
       [](TestStatement& s) {
         // The line is given by a point and a slope, all constants. Without options it is
         // extended, and clip=false is spelled out instead of being left to a default.
         s.number(opt::plot::slot::x, 0).number(opt::plot::slot::y, 1).number(opt::plot::slot::slope, 2);
       },
       "LineParm X=0 Y=1 slope=2 / extend=true clip=false LegendLabel=\"LineParm\" NAME=\"LINEPARM\";"},
      {"parametric line with CLIP and NOEXTEND", "LINEPARM",
       [](TestStatement& s) {
         // CLIP turns the written value to true and NOEXTEND removes extend, so neither flag
         // affects the other's option.
         s.number(opt::plot::slot::x, 0)
             .number(opt::plot::slot::y, 1)
             .number(opt::plot::slot::slope, 2)
             .flag(opt::plot::flag::clip)
             .flag(opt::plot::flag::noextend);
       },
       "LineParm X=0 Y=1 slope=2 / clip=true LegendLabel=\"LineParm\" NAME=\"LINEPARM1\";"},
  };
  expect_written(cases);
  EXPECT_TRUE(message_ids().empty());
}

// The same colour option lands in different places. With type 2 the plot draws bars, and the line
// colour becomes that of their outline; with type 1 it stays a line attribute and no type is
// written. The colour name red is turned into CXFF0000 in both.
TEST_F(SwitchesTest, HighLowBarsCountAsFills) {
  TestStatement bars("HIGHLOW");
  bars.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::high, kSales)
      .variable(opt::plot::slot::low, kCost)
      .number(opt::highlow::slot::type, 2)
      .text(opt::plot::slot::lineattrs_color, "red");
  ASSERT_EQ(write(bars), 0);
  EXPECT_EQ(take(),
            "HighLowPlot X=Region High=Sales Low=Cost / type=bar OutLineAttrs=( Color=CXFF0000) "
            "LegendLabel=\"HighLow\" NAME=\"HIGHLOW\";");
  TestStatement lines("HIGHLOW");
  lines.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::high, kSales)
      .variable(opt::plot::slot::low, kCost)
      .number(opt::highlow::slot::type, 1)
      .text(opt::plot::slot::lineattrs_color, "red");
  ASSERT_EQ(write(lines), 0);
  EXPECT_EQ(take(),
            "HighLowPlot X=Region High=Sales Low=Cost / Lineattrs=( Color=CXFF0000) LegendLabel=\"HighLow\" "
            "NAME=\"HIGHLOW1\";");
}

// A block plot takes the statement's Y variable as its Block role and ends without a legend label
// or a name. Its display and value placement are written although no option asked for them.
TEST_F(SwitchesTest, BlockMissingClassesAndPrimary) {
  TestStatement block("BLOCK");
  block.variable(opt::plot::slot::x, kDay)
      .variable(opt::plot::slot::y, kRegion)
      .flag(opt::block::flag::nomissingclass);
  ASSERT_EQ(write(block), 0);
  EXPECT_EQ(take(),
            "BlockPlot X=Day Block=Region / includemissingclass=false Display=( Fill Outline Values ) "
            "valueFitPolicy=split valueHAlign=center valueVAlign=top;");
  TestStatement series("SERIES");
  xy_roles(series);
  // The second argument marks the statement as the primary one, which puts primary=true first
  // after the slash.
  ASSERT_EQ(write(series, true), 0);
  EXPECT_EQ(take(), "SeriesPlot X=Sales Y=Cost / primary=true LegendLabel=\"Cost\" NAME=\"SERIES\";");
}

// The limits are written after the slash, so the plot's own roles are already out when variable 99
// fails. The host status is returned and the partial text stays in the buffer: a caller has to
// look at the result before using the text.
TEST_F(SwitchesTest, FailingLimitRoleEndsTheStatement) {
  TestStatement bar("HBARPARM");
  bar.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kSales)
      .variable(opt::plot::slot::limitupper, 99);
  EXPECT_EQ(write(bar), kStatusNotFound);
  EXPECT_EQ(take(), "BarChartParm X=Region Y=Sales /") << "nothing after the failing role";
}

// Half a category is allowed in either direction, both ends included.
TEST_F(SwitchesTest, DiscreteOffsetWithinHalfACategory) {
  const WrittenCase cases[] = {
      {"upper end", "SCATTER",
       [](TestStatement& s) {
         xy_roles(s);
         s.number(opt::plot::slot::discreteoffset, 0.5);
       },
       "ScatterPlot X=Sales Y=Cost / subpixel=off discreteOffset=0.5 LegendLabel=\"Cost\" NAME=\"SCATTER\";"},
      {"lower end", "NEEDLE",
       [](TestStatement& s) {
         xy_roles(s);
         s.number(opt::plot::slot::discreteoffset, -0.5);
       },
       "NeedlePlot X=Sales Y=Cost / discreteOffset=-0.5 LegendLabel=\"Cost\" NAME=\"NEEDLE\";"},
  };
  expect_written(cases);
  EXPECT_TRUE(message_ids().empty());
  // Both values lie just outside the range. The second misses it by 0.000001 and is still refused,
  // so the limit has no tolerance of that size.
  for (const double offset : {0.51, -0.500001}) {
    TestStatement scatter("SCATTER");
    xy_roles(scatter);
    scatter.number(opt::plot::slot::discreteoffset, offset);
    // A refusal returns 1, after the subpixel switch has already been written. Each of the two
    // passes leaves one message, which the check after the loop counts.
    EXPECT_EQ(write(scatter), 1) << offset;
    EXPECT_EQ(take(), "ScatterPlot X=Sales Y=Cost / subpixel=off") << "the statement ends at the offset";
  }
  EXPECT_EQ(message_ids(), (std::vector<std::string>{id(msg::chart::discrete_offset_range),
                                                     id(msg::chart::discrete_offset_range)}));
}

// With shared ranges the bins have to agree between BY groups, so a bin option that was not given
// is filled from a dynamic variable: _nbins_, _binstart_ or _binwidth_. A given option replaces
// its own dynamic and leaves the others. The bin axis stays off although SHOWBINS is set for all
// cases.
TEST_F(SwitchesTest, HistogramBinsSharedAcrossByGroups) {
  struct BinCase {
    const char* what;
    StatementFill fill;
    const char* written;
  };
  const BinCase cases[] = {
      // clang-format off
      {"no bin option: every bin from the dynamics", [](TestStatement&) {}, "Histogram Sales / nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ binaxis=false LegendLabel=\"Sales in k$\";"},
      {"count and width: the count stays",
       [](TestStatement& s) {
         // Count and width are both kept as given, and only the start still comes from its
         // dynamic.
         s.number(opt::histogram::slot::nbins, 20).number(opt::histogram::slot::binwidth, 5);
       },
       "Histogram Sales / nbins=20 binstart=_binstart_ binwidth=5 binaxis=false LegendLabel=\"Sales in "
       "k$\";"},
      {"width alone", [](TestStatement& s) { s.number(opt::histogram::slot::binwidth, 5); }, "Histogram Sales / nbins=_nbins_ binstart=_binstart_ binwidth=5 binaxis=false LegendLabel=\"Sales in k$\";"},
      {"start alone", [](TestStatement& s) { s.number(opt::histogram::slot::binstart, 2.5); }, "Histogram Sales / nbins=_nbins_ binstart=2.5 binwidth=_binwidth_ binaxis=false LegendLabel=\"Sales in k$\";"},
      {"start and width of nine digits, as given",
       [](TestStatement& s) {
         // Nine significant digits must survive the conversion to text; a shorter number format
         // would move the bins.
         s.number(opt::histogram::slot::binstart, 0.123456789)
             .number(opt::histogram::slot::binwidth, 1.23456789);
       },
       "Histogram Sales / nbins=_nbins_ binstart=0.123456789 binwidth=1.23456789 binaxis=false "
       "LegendLabel=\"Sales in k$\";"},
      {"a count that is no integer of the driver's range", [](TestStatement& s) { s.number(opt::histogram::slot::nbins, 1e12); }, "Histogram Sales / nbins=1e+12 binstart=_binstart_ binwidth=_binwidth_ binaxis=false LegendLabel=\"Sales in k$\";"},
      // clang-format on
  };
  for (const BinCase& c : cases) {
    TestStatement histogram("HISTOGRAM");
    // The roles and flags common to all cases are set first, and the case then adds its own bin
    // options.
    histogram.variable(opt::plot::slot::x, kSales)
        .flag(opt::mark::shared_ranges)
        .flag(opt::histogram::flag::showbins);
    c.fill(histogram);
    ASSERT_EQ(write(histogram), 0) << c.what;
    const std::string text = take();
    EXPECT_EQ(text, c.written) << c.what;
    // Matching text alone would not show that the template language accepts it. The statement is
    // therefore compiled inside a minimal template, which has to declare the three dynamics the
    // text refers to.
    const emu::CompileResult compiled = emu::compile(
        "define statgraph vuchart;dynamic _nbins_ _binstart_ _binwidth_;begingraph;layout overlay;" + text +
        "endlayout;endgraph;end;");
    EXPECT_TRUE(compiled.ok()) << c.what << ": " << (compiled.error ? compiled.error->message() : "");
  }
}

// Without shared ranges no dynamics are written. SHOWBINS then controls the bin axis, except when
// several histograms are marked: that turns the axis off again and also gives the statement a
// name.
TEST_F(SwitchesTest, HistogramBinAxisWithoutSharedScales) {
  struct AxisCase {
    bool show_bins;
    bool several;
    const char* written;
  };
  // NBINS= itself follows with the histogram options.
  const AxisCase cases[] = {
      {false, false, "Histogram Sales / binaxis=false nbins=8 LegendLabel=\"Sales in k$\";"},
      {true, false, "Histogram Sales / binaxis=true nbins=8 LegendLabel=\"Sales in k$\";"},
      {true, true,
       "Histogram Sales / binaxis=false nbins=8 LegendLabel=\"Sales in k$\" NAME=\"HISTOGRAM\";"}};
  for (const AxisCase& c : cases) {
    TestStatement histogram("HISTOGRAM");
    histogram.variable(opt::plot::slot::x, kSales).number(opt::histogram::slot::nbins, 8);
    if (c.show_bins) histogram.flag(opt::histogram::flag::showbins);
    if (c.several) histogram.flag(opt::mark::several_histograms);
    ASSERT_EQ(write(histogram), 0);
    EXPECT_EQ(take(), c.written) << c.show_bins << c.several;
  }
}

// Three ways to reach the clip option: shared ranges force it and leave a notice, the CLIP flag
// asks for it silently, and without either it is not written.
TEST_F(SwitchesTest, EllipseClipping) {
  TestStatement shared("ELLIPSE");
  xy_roles(shared);
  shared.flag(opt::mark::shared_ranges);
  ASSERT_EQ(write(shared), 0);
  EXPECT_EQ(take(),
            "Ellipse X=Sales Y=Cost / clip=true Type=Predicted LegendLabel=\"95(*ESC*){unicode '0025'x} "
            "Prediction Ellipse\" NAME=\"ELLIPSE\";");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::ellipse_clipped_uniform)})
      << "a notice: the statement goes on";
  // Just the two axes are given, so the slope and both origins are filled in as 0.
  TestStatement clipped("ELLIPSEPARM");
  clipped.number(opt::plot::slot::semimajor, 2)
      .number(opt::plot::slot::semiminor, 1)
      .flag(opt::plot::flag::clip);
  ASSERT_EQ(write(clipped), 0);
  EXPECT_EQ(take(),
            "EllipseParm slope=0 SemiMajor=2 SemiMinor=1 XOrigin=0 YOrigin=0 / clip=true "
            "LegendLabel=\"EllipseParm\" "
            "NAME=\"ELLIPSEPARM\";");
  TestStatement plain("ELLIPSE");
  xy_roles(plain);
  ASSERT_EQ(write(plain), 0);
  EXPECT_EQ(take(),
            "Ellipse X=Sales Y=Cost / Type=Predicted LegendLabel=\"95(*ESC*){unicode '0025'x} Prediction "
            "Ellipse\" NAME=\"ELLIPSE1\";");
  // Still the one notice from the first ellipse: neither the requested clipping nor the plain
  // ellipse added another.
  EXPECT_EQ(message_ids().size(), 1u);
}

}  // namespace
}  // namespace vutest
