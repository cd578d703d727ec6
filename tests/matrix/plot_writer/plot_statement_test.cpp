// The frame of the panel procedure's plot writer: the keyword dispatch, the statements
// written before the plot statement, the marks of the dispatch and the statement's end.
#include <string>

#include "matrix/plot_kinds.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

using PlotStatementTest = MatrixPlotWriterTest;

// Looks the keywords up in the plot-kind table without any run state, hence no fixture. Marks are
// compared whole, so a mark too many fails just like a mark too few: HBAR must carry the bar,
// summarized and horizontal marks and nothing else.
TEST(MatrixPlotKinds, ClassesOfTheKeywords) {
  struct Case {
    const char* keyword;
    uint16_t marks;
    ElementKind element;
  };
  // The two kinds of bar share only the bar-chart mark; no keyword in the table below carries both
  // the summarized and the own-data mark.
  constexpr uint16_t kSummarizedBar = kMarkBarChart | kMarkSummarizedChart;
  constexpr uint16_t kOwnDataBar = kMarkBarChart | kMarkOwnDataBar;
  const Case cases[] = {
      {"VBAR", kSummarizedBar, ElementKind::fills},
      {"HBAR", kSummarizedBar | kMarkHorizontal, ElementKind::fills},
      {"VBARPARM", kOwnDataBar, ElementKind::fills},  // pre-summarized, not summarized
      {"HBARPARM", kOwnDataBar | kMarkHorizontal, ElementKind::fills},
      {"VBARBASIC", kOwnDataBar | kMarkBasicBar, ElementKind::fills},
      {"VLINE", kMarkSummarizedChart | kMarkSummarizedLine, ElementKind::lines},
      {"HLINE", kMarkSummarizedChart | kMarkSummarizedLine | kMarkHorizontal, ElementKind::lines},
      {"DOT", kMarkSummarizedChart | kMarkHorizontal, ElementKind::markers},
      {"HBOX", kMarkBoxPlot | kMarkHorizontal, ElementKind::fills},
      {"HISTOGRAM", kMarkBinPlot, ElementKind::fills},
      {"DENSITY", kMarkBinPlot, ElementKind::lines},
      {"ELLIPSEPARM", 0, ElementKind::fills},
      {"HEATMAPPARM", 0, ElementKind::fills},
      {"LINEPARM", 0, ElementKind::lines},
      {"SCATTER", 0, ElementKind::markers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    const PlotKindRow* row = matrix_plot_kind(c.keyword);
    // Stops the test here, as the next lines read through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->marks, c.marks);
    EXPECT_EQ(row->element, c.element);
  }
  // These keywords share their beginnings, so each must find its own row and not the row of the
  // shorter or longer word.
  EXPECT_TRUE(matrix_plot_kind("ELLIPSEPARM")->is(PlotKind::ellipse_parm));
  EXPECT_TRUE(matrix_plot_kind("ELLIPSE")->is(PlotKind::ellipse));
  EXPECT_TRUE(matrix_plot_kind("HEATMAP")->is(PlotKind::heatmap));
  EXPECT_EQ(matrix_plot_kind("WATERFALL"), nullptr);  // no waterfall chart in panels
}

// With no options at all, what remains is each plot's fixed text: orient=horizontal for the
// horizontal bars, lines and boxes, _FREQUENCY_ as the response of a summarized chart, the bin
// placeholders of a histogram. The dot plot has no orient and puts the response on X instead. The
// histogram and the block are the only ones without a NAME.
TEST_F(PlotStatementTest, KeywordTableGivesTheTemplateStatement) {
  // Longer keywords are tested before the keywords they begin with; a plot without options
  // still has " /", its legend-entry name (unless it stands alone) and ";".
  const WrittenCase cases[] = {
      // clang-format off
      {"scatter", "SCATTER", [](TestStatement&) {}, "ScatterPlot / subpixel=off LegendLabel=\"Band\" NAME=\"SCATTER\";"},
      {"series", "SERIES", [](TestStatement&) {}, "SeriesPlot / LegendLabel=\"Band\" NAME=\"SERIES\";"},
      {"spline", "SPLINE", [](TestStatement&) {}, "SeriesPlot / splineType=quadraticbezier LegendLabel=\"Band\" NAME=\"SPLINE\";"},
      {"needle", "NEEDLE", [](TestStatement&) {}, "NeedlePlot / LegendLabel=\"Band\" NAME=\"NEEDLE\";"},
      {"step", "STEP", [](TestStatement&) {}, "StepPlot / LegendLabel=\"Band\" NAME=\"STEP\";"},
      {"vector", "VECTOR", [](TestStatement&) {}, "VectorPlot XOrigin=0 YOrigin=0 / LegendLabel=\"Band\" NAME=\"VECTOR\";"},
      {"band", "BAND", [](TestStatement&) {}, "BandPlot / LegendLabel=\"Band\" NAME=\"BAND\";"},
      {"bubble", "BUBBLE", [](TestStatement&) {}, "BubblePlot / LegendLabel=\"Band\" NAME=\"BUBBLE\";"},
      {"ellipseparm", "ELLIPSEPARM", [](TestStatement&) {}, "EllipseParm slope=0 XOrigin=0 YOrigin=0 / clip=true LegendLabel=\"EllipseParm\" NAME=\"ELLIPSEPARM\";"},
      {"ellipse", "ELLIPSE", [](TestStatement&) {}, "Ellipse / clip=true Type=Predicted LegendLabel=\"95(*ESC*){unicode '0025'x} Prediction Ellipse\" NAME=\"ELLIPSE\";"},
      {"highlow", "HIGHLOW", [](TestStatement&) {}, "HighLowPlot / LegendLabel=\"HighLow\" NAME=\"HIGHLOW\";"},
      {"heatmapparm", "HEATMAPPARM", [](TestStatement&) {}, "HeatMapParm / xBinAxis=false yBinAxis=false NAME=\"HEATMAPPARM\";"},
      {"heatmap", "HEATMAP", [](TestStatement&) {}, "HeatMap / xBinAxis=false yBinAxis=false xbinsize=_xbinsize_ ybinsize=_ybinsize_ NAME=\"HEATMAP\";"},
      {"vbarbasic", "VBARBASIC", [](TestStatement&) {}, "BarChart / LegendLabel=\"Band\" NAME=\"VBARBASIC\";"},
      {"hbarbasic", "HBARBASIC", [](TestStatement&) {}, "BarChart / orient=horizontal LegendLabel=\"Band\" NAME=\"HBARBASIC\";"},
      {"vbarparm", "VBARPARM", [](TestStatement&) {}, "BarChartParm / LegendLabel=\"Band\" NAME=\"VBARPARM\";"},
      {"hbarparm", "HBARPARM", [](TestStatement&) {}, "BarChartParm / orient=horizontal LegendLabel=\"Band\" NAME=\"HBARPARM\";"},
      {"vbar", "VBAR", [](TestStatement&) {}, "BarChartParm Y=_FREQUENCY_ / LegendLabel=\"Frequency\" NAME=\"VBAR\";"},
      {"hbar", "HBAR", [](TestStatement&) {}, "BarChartParm Y=_FREQUENCY_ / orient=horizontal LegendLabel=\"Frequency\" NAME=\"HBAR\";"},
      {"vline", "VLINE", [](TestStatement&) {}, "SeriesPlot Y=_FREQUENCY_ / LegendLabel=\"Frequency\" NAME=\"VLINE\";"},
      {"hline", "HLINE", [](TestStatement&) {}, "SeriesPlot Y=_FREQUENCY_ / orient=horizontal LegendLabel=\"Frequency\" NAME=\"HLINE\";"},
      {"dot", "DOT", [](TestStatement&) {}, "ScatterPlot X=_FREQUENCY_ / Markerattrs=(symbol=circlefilled) LegendLabel=\"Frequency\" NAME=\"DOT\";"},
      {"vbox", "VBOX", [](TestStatement&) {}, "BoxPlot / LegendLabel=\"Band\" NAME=\"VBOX\";"},
      {"hbox", "HBOX", [](TestStatement&) {}, "BoxPlot / orient=horizontal LegendLabel=\"Band\" NAME=\"HBOX\";"},
      {"histogram", "HISTOGRAM", [](TestStatement&) {}, "ReferenceLine y=0 / lineattrs=GraphAxisLines;Histogram / nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ binaxis=false LegendLabel=\"Band\";"},
      {"lineparm", "LINEPARM", [](TestStatement&) {}, "LineParm / extend=true clip=false LegendLabel=\"LineParm\" NAME=\"LINEPARM\";"},
      {"density", "DENSITY", [](TestStatement&) {}, "DensityPlot / LineAttrs=(thickness=GraphFit:lineThickness) normal() LegendLabel=\"Normal\" NAME=\"DENSITY\";"},
      {"polygon", "POLYGON", [](TestStatement&) {}, "PolygonPlot / LegendLabel=\"Band\" NAME=\"POLYGON\";"},
      {"text", "TEXT", [](TestStatement&) {}, "TextPlot / LegendLabel=\"Band\" NAME=\"TEXT\";"},
      {"fringe", "FRINGE", [](TestStatement&) {}, "FringePlot / LegendLabel=\"Band\" NAME=\"FRINGE\";"},
      {"block", "BLOCK", [](TestStatement&) {}, "BlockPlot / Display=( Fill Outline Values ) valueFitPolicy=split valueHAlign=center valueVAlign=top;"},
      // clang-format on
  };
  expect_written(cases);
}

// The legend label comes from the response: its own label where it has one, as Sales in k$, and
// otherwise its name, as Cost. Summarized charts without a response say Frequency.
TEST_F(PlotStatementTest, MainRolesFollowTheStatementWord) {
  const WrittenCase cases[] = {
      // clang-format off
      {"scatter", "SCATTER", [](TestStatement& s) { s.variable(slot::x, kSales).variable(slot::y, kCost); }, "ScatterPlot X=Sales Y=Cost / subpixel=off LegendLabel=\"Cost\" NAME=\"SCATTER\";"},
      {"histogram", "HISTOGRAM", [](TestStatement& s) { s.variable(slot::x, kSales); }, "ReferenceLine y=0 / lineattrs=GraphAxisLines;Histogram Sales / nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ binaxis=false LegendLabel=\"Sales in k$\";"},
      {"dot category", "DOT", [](TestStatement& s) { s.variable(slot::x, kRegion); }, "ScatterPlot Y=Region X=_FREQUENCY_ / Markerattrs=(symbol=circlefilled) LegendLabel=\"Frequency\" NAME=\"DOT\";"},
      {"box", "VBOX", [](TestStatement& s) { s.variable(slot::x, kRegion).variable(slot::y, kSales); }, "BoxPlot X=Region Y=Sales / LegendLabel=\"Sales in k$\" NAME=\"VBOX\";"},
      // clang-format on
  };
  expect_written(cases);
  // The cases write into one run record, so the marks of two of them can be checked after the
  // last: 25 for the axis that carries the category.
  EXPECT_EQ(state_.axis_kind_x, 25u);  // the box plot's category
  EXPECT_EQ(state_.axis_kind_y, 25u);  // the dot plot's category
}

// The histogram needs a number but gets the character column Region. Text already written is not
// taken back: the reference line is complete, and the plot statement breaks off after its word,
// with no slash, name or semicolon. The caller learns of it from status 1.
TEST_F(PlotStatementTest, RoleFailureEndsTheStatement) {
  TestStatement histogram("HISTOGRAM");
  histogram.variable(slot::x, kRegion);
  EXPECT_EQ(write(histogram), 1);
  EXPECT_EQ(take(), "ReferenceLine y=0 / lineattrs=GraphAxisLines;Histogram");
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::role_needs_number)});
  EXPECT_EQ(message_args(0), (std::vector<std::string>{" HISTOGRAM", "The HISTOGRAM statement", "Region"}));
}

// A density with the mark is written as two statements, first a fully transparent histogram over
// the same column and then the curve. Scale 2 becomes scale=count in the histogram; group and
// frequency appear in both.
TEST_F(PlotStatementTest, HiddenHistogramBeforeAMarkedDensity) {
  TestStatement density("DENSITY");
  density.variable(slot::x, kSales)
      .number(slot::scale, 2)
      .variable(slot::group, kRegion)
      .variable(slot::freq, kWeight);
  density.flag(opt::mark::hidden_histogram);
  EXPECT_EQ(write(density), 0);
  EXPECT_EQ(
      take(),
      "Histogram Sales / dataTransparency=1 nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_"
      " binaxis=false scale=count Group=Region Freq=Weight;"
      "DensityPlot Sales / Group=Region LineAttrs=(thickness=GraphFit:lineThickness) Freq=Weight normal()"
      " LegendLabel=\"Normal\" NAME=\"DENSITY\";");
  // Set here because the scale is a count; the percent case below, marked as well, leaves it off.
  EXPECT_TRUE(state_.flag(opt::mark::integer_response));

  // Without the mark, or with another scale, no hidden histogram and no integer mark.
  struct Case {
    int scale;
    bool marked;
    const char* written;
  };
  // Scale 1 gives scale=percent and 4 gives no scale text at all. Scale 2 without the mark writes
  // the curve alone, so the scale by itself does not bring the histogram. The names run on as
  // DENSITY1 to DENSITY3, since the first density in this record was DENSITY.
  const Case cases[] = {
      // clang-format off
      {1, true, "Histogram Sales / dataTransparency=1 nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ binaxis=false scale=percent;DensityPlot Sales / LineAttrs=(thickness=GraphFit:lineThickness) normal() LegendLabel=\"Normal\" NAME=\"DENSITY1\";"},
      {4, true, "Histogram Sales / dataTransparency=1 nbins=_nbins_ binstart=_binstart_ binwidth=_binwidth_ binaxis=false;DensityPlot Sales / LineAttrs=(thickness=GraphFit:lineThickness) normal() LegendLabel=\"Normal\" NAME=\"DENSITY2\";"},
      {2, false, "DensityPlot Sales / LineAttrs=(thickness=GraphFit:lineThickness) normal() LegendLabel=\"Normal\" NAME=\"DENSITY3\";"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TestStatement statement("DENSITY");
    statement.variable(slot::x, kSales).number(slot::scale, c.scale);
    if (c.marked) statement.flag(opt::mark::hidden_histogram);
    EXPECT_EQ(write(statement), 0);
    EXPECT_EQ(take(), c.written);
    // The flag was on after the first density, so this also shows that it is not carried from one
    // statement to the next.
    EXPECT_FALSE(state_.flag(opt::mark::integer_response));
  }
}

// Each part of the block is on unless its no-flag is given, and one no-flag leaves the other parts
// alone. The flags read from the record are those of the statement written last: fill is on after
// the first, off after the second and on again after the third.
TEST_F(PlotStatementTest, BlockTurnsOnWhatItDrawsByDefault) {
  namespace flag = opt::block::flag;
  TestStatement plain("BLOCK");
  EXPECT_EQ(write(plain), 0);
  EXPECT_TRUE(state_.flag(flag::fill));
  EXPECT_TRUE(state_.flag(flag::outline));
  EXPECT_TRUE(state_.flag(flag::values));

  TestStatement no_fill("BLOCK");
  no_fill.flag(flag::nofill);
  EXPECT_EQ(write(no_fill), 0);
  EXPECT_FALSE(state_.flag(flag::fill));
  EXPECT_TRUE(state_.flag(flag::outline));
  EXPECT_TRUE(state_.flag(flag::values));

  TestStatement neither("BLOCK");
  neither.flag(flag::nooutline).flag(flag::novalues);
  EXPECT_EQ(write(neither), 0);
  EXPECT_TRUE(state_.flag(flag::fill));
  EXPECT_FALSE(state_.flag(flag::outline));
  EXPECT_FALSE(state_.flag(flag::values));
}

// The fields checked here outlive the statement that sets them, so the order counts: each group of
// checks starts from what the plots before it left, except where a field is set by hand.
TEST_F(PlotStatementTest, DispatchRecordsItsMarksInTheRunRecord) {
  TestStatement series("SERIES");
  EXPECT_EQ(write(series), 0);
  EXPECT_EQ(state_.line_plot_present, LinePlotState::present);
  EXPECT_EQ(state_.scatter_present, 0);

  state_.line_plot_present = LinePlotState::subpixel_forced;  // sub-pixel forced by the procedure stays
  // Stands for the X variable stored by an earlier plot. Without a value other than 0 here, the
  // check that it ends at 0 would prove nothing.
  state_.plot_marker_value = kSales;
  TestStatement scatter("SCATTER");
  EXPECT_EQ(write(scatter), 0);
  EXPECT_EQ(state_.line_plot_present, LinePlotState::subpixel_forced);
  // The dispatch opened the comparison with the earlier plot; the roles closed it.
  EXPECT_EQ(state_.scatter_present, 0);
  EXPECT_EQ(state_.plot_marker_value, 0);

  TestStatement heatmap("HEATMAP");
  // Checked before the write, so that the 1 afterwards can only come from this statement.
  EXPECT_EQ(state_.heat_map_present, 0);
  EXPECT_EQ(write(heatmap), 0);
  EXPECT_EQ(state_.heat_map_present, 1);
  TestStatement heatmap_parm("HEATMAPPARM");
  // Cleared by hand, as the heat map before left it at 1; HEATMAPPARM must not set it.
  state_.heat_map_present = 0;
  EXPECT_EQ(write(heatmap_parm), 0);
  EXPECT_EQ(state_.heat_map_present, 0);

  TestStatement vline("VLINE");
  EXPECT_EQ(write(vline), 0);
  // The vertical chart is written first: the horizontal one sets the Y axis to 25, and that value
  // could then still be there.
  EXPECT_EQ(state_.axis_kind_y, 0u);
  TestStatement hline("HLINE");
  EXPECT_EQ(write(hline), 0);
  EXPECT_EQ(state_.axis_kind_y, 25u);
}

}  // namespace
}  // namespace vutest
