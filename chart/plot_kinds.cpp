#include "chart/plot_kinds.h"

#include <array>

#include "chart_options.h"
#include "template/plot/statement_access.h"

namespace {

using enum PlotKind;
using E = ElementKind;
using M = PlotMix;
using O = PlotOrientation;

constexpr uint16_t kH = kMarkHorizontal;

// This procedure's own rows: which kinds it has, their classes, role rules and refusal
// texts differ from VUMATRIX's. Longer keywords before the keywords they begin
// with (VBARBASIC and VBARPARM before VBAR).
constexpr auto kRows = std::to_array<PlotKindRow>({
    // keyword, kind, statement, element, marks, roles, class, mix, orientation, cycles, summary, refused
    {"SCATTER", scatter, "ScatterPlot", E::markers, 0, 0, 4, M::basic, O::none, true, kSummaryOther, ""},
    {"SERIES", series, "SeriesPlot", E::lines, 0, 0, 3, M::basic, O::none, true, kSummaryOther, ""},
    {"SPLINE", spline, "SeriesPlot", E::lines, 0, 0, 3, M::basic, O::none, false, kSummaryOther, ""},
    {"NEEDLE", needle, "NeedlePlot", E::lines, 0, 0, 5, M::basic, O::vertical, true, kSummaryOther, ""},
    {"STEP", step, "StepPlot", E::lines, 0, 0, 6, M::basic, O::vertical, true, kSummaryOther, ""},
    {"VECTOR", vector, "VectorPlot", E::lines, 0, 0, 3, M::basic, O::none, true, kSummaryOther, ""},
    {"BAND", band, "BandPlot", E::fills, 0, 0, 0, M::basic, O::none, true, kSummaryOther, ""},
    {"BUBBLE", bubble, "BubblePlot", E::fills, 0, 0, 8, M::basic, O::none, true, kSummaryOther, ""},
    {"ELLIPSEPARM", ellipse_parm, "EllipseParm", E::fills, 0, 0, 0, M::fit, O::none, false, kSummaryOther,
     ""},
    {"ELLIPSE", ellipse, "Ellipse", E::fills, 0, kRolesNumericXY, 0, M::fit, O::none, false, kSummaryOther,
     ""},
    {"HIGHLOW", highlow, "HighLowPlot", E::lines, 0, 0, 7, M::basic, O::none, true, kSummaryOther, ""},
    {"HEATMAPPARM", heatmap_parm, "HeatMapParm", E::fills, 0, 0, kHeatMapClass, M::basic, O::none, false,
     kSummaryOther, ""},
    {"HEATMAP", heatmap, "HeatMap", E::fills, 0, kRoleBinnedAxes, kHeatMapClass, M::basic, O::none, false,
     kSummaryOther, ""},
    {"VBARBASIC", bar_basic, "BarChart", E::fills, kMarksBasicBar, kRolesVerticalCategory, kSummaryClass,
     M::basic, O::vertical, true, kSummaryBar, " VBAR"},
    {"HBARBASIC", bar_basic, "BarChart", E::fills, kMarksBasicBar | kH, kRolesHorizontalCategory,
     kSummaryClass, M::basic, O::horizontal, true, kSummaryBar, " HBAR"},
    {"VBARPARM", bar, "BarChartParm", E::fills, kMarksOwnDataBar, kRolesVerticalCategory, kSummaryClass,
     M::basic, O::vertical, true, kSummaryBar, " VBAR"},
    {"HBARPARM", bar, "BarChartParm", E::fills, kMarksOwnDataBar | kH, kRolesHorizontalCategory,
     kSummaryClass, M::basic, O::horizontal, true, kSummaryBar, " HBAR"},
    {"VBAR", bar, "BarChartParm", E::fills, kMarksSummarizedBar, kRolesVerticalCategory, kSummaryClass,
     M::summarized, O::vertical, true, kSummaryBar, " VBAR"},
    {"HBAR", bar, "BarChartParm", E::fills, kMarksSummarizedBar | kH, kRolesHorizontalCategory, 9,
     M::summarized, O::horizontal, true, kSummaryBar, " HBAR"},
    {"VLINE", line_chart, "SeriesPlot", E::lines, kMarksLineChart, kRolesVerticalCategory, kSummaryClass,
     M::summarized, O::vertical, false, kSummaryLine, " VLINE"},
    {"HLINE", line_chart, "SeriesPlot", E::lines, kMarksLineChart | kH, kRolesHorizontalCategory, 9,
     M::summarized, O::horizontal, false, kSummaryLine, " HLINE"},
    {"DOT", dot, "ScatterPlot", E::markers, kMarkSummarizedChart | kH, kRoleCategoryY, kSummaryClass,
     M::summarized, O::horizontal, true, kSummaryDot, ""},
    {"VBOX", box, "BoxPlot", E::fills, kMarkBoxPlot, kRolesVerticalCategory, kBoxClass, M::box, O::vertical,
     true, kSummaryOther, " VBOX"},
    {"HBOX", box, "BoxPlot", E::fills, kMarkBoxPlot | kH, kRolesHorizontalCategory, kBoxClass, M::box,
     O::horizontal, true, kSummaryOther, " HBOX"},
    {"HISTOGRAM", histogram, "Histogram", E::fills, kMarkBinPlot, kRolePositional, 11, M::histogram, O::none,
     true, kSummaryOther, ""},
    {"LINEPARM", line_parm, "LineParm", E::lines, 0, 0, 0, M::none, O::none, false, kSummaryOther, ""},
    {"DENSITY", density, "DensityPlot", E::lines, kMarkBinPlot, kRolePositional, 11, M::histogram, O::none,
     false, kSummaryOther, ""},
    {"WATERFALL", waterfall, "WaterfallChart", E::fills, 0, 0, 12, M::basic, O::vertical, false,
     kSummaryOther, ""},
    {"FRINGE", fringe, "FringePlot", E::lines, 0, kRolePositional, 0, M::fringe, O::vertical, false,
     kSummaryOther, ""},
    {"POLYGON", polygon, "PolygonPlot", E::fills, 0, 0, 1, M::basic, O::none, false, kSummaryOther, ""},
    {"TEXT", text, "TextPlot", E::fills, 0, 0, 1, M::basic, O::none, true, kSummaryOther, ""},
    {"BLOCK", block, "BlockPlot", E::fills, 0, 0, 0, M::basic, O::none, false, kSummaryOther, ""},
    {"LOESS", loess, "", E::none, kMarkFit, kRolesNumericXY, 2, M::fit, O::none, false, kSummaryOther, ""},
    {"REG", reg, "", E::none, kMarkFit, kRolesNumericXY, 2, M::fit, O::none, false, kSummaryOther, ""},
    {"PBSPLINE", pbspline, "", E::none, kMarkFit, kRolesNumericXY, 2, M::fit, O::none, false, kSummaryOther,
     ""},
});

constexpr PlotListTable kPlotList{kRows, chart_options::plot::flag::nomarkers, {854, 22}, {854, 24}};

}  // namespace

const PlotListTable& chart_plot_list_table() { return kPlotList; }

std::span<const PlotKindRow> chart_plot_kinds() { return kRows; }

const PlotKindRow* chart_plot_kind(std::string_view keyword) { return find_plot_kind(kRows, keyword); }

const PlotKindRow* chart_plot_kind(const StatementNode* statement) {
  return chart_plot_kind(tpl::keyword_of(statement));
}
