/*
 * Supplies the rows that tell the plot writers how each plot keyword is drawn and checked. One
 * master table is filtered at compile time into an array per procedure, in which a keyword stands
 * once. A caller takes its procedure's rows as a span and searches them by keyword; the result
 * points into the array itself. The arrays have static storage, so such spans and row pointers
 * stay valid for the whole run and can be kept in a context. Row order matters, because the search
 * stops at the first row that fits.
 */
#include "template/plot/plot_kind.h"

#include <algorithm>
#include <array>

namespace {

using enum PlotKind;
using E = ElementKind;
using M = PlotMix;
using O = PlotOrientation;
using P = PlotProcedure;

// Short name that keeps the rows below narrow. In the table this mark and O::horizontal go
// together, on HBARBASIC, HBARPARM, HBAR, HLINE, DOT and HBOX; a new horizontal row needs both,
// since the frame tests the mark and not the orientation when it makes the Y axis of a summarized
// line discrete.
constexpr uint16_t kH = kMarkHorizontal;

// The panel procedure's line charts do not check their Y role (their response is a summary
// column).
constexpr uint16_t kVerticalPanelLine = kRoleCategoryX | kRoleResponseY;
// Mirror of the vertical constant: the category moves to Y and the response to X.
constexpr uint16_t kHorizontalPanelLine = kRoleCategoryY | kRoleResponseX;

// The plot kinds of both procedures. A row holds for both unless its last column names one:
// WATERFALL is a chart of the single cell only; the two procedures check the roles of the
// line charts apart (the panel procedure's refusal carries the refused role itself), and a
// refusal of a histogram or density variable carries its role in the chart and its statement
// in the panels (the message shows the statement in both).
// Longer keywords stand before the keywords they begin with (ELLIPSEPARM before ELLIPSE,
// HEATMAPPARM before HEATMAP, the BASIC and PARM bars before VBAR and HBAR).
constexpr auto kRows = std::to_array<PlotKindRow>({
    // keyword, kind, statement, element, marks, roles, class, mix, orientation, cycles, summary, refused
    {"SCATTER", scatter, "ScatterPlot", E::markers, 0, 0, kScatterClass, M::basic, O::none, true,
     kSummaryOther, ""},
    {"SERIES", series, "SeriesPlot", E::lines, 0, 0, kCurveClass, M::basic, O::none, true, kSummaryOther, ""},
    {"SPLINE", spline, "SeriesPlot", E::lines, 0, 0, kCurveClass, M::basic, O::none, false, kSummaryOther,
     ""},
    {"NEEDLE", needle, "NeedlePlot", E::lines, 0, 0, kNeedleClass, M::basic, O::vertical, true, kSummaryOther,
     ""},
    {"STEP", step, "StepPlot", E::lines, 0, 0, kStepClass, M::basic, O::vertical, true, kSummaryOther, ""},
    {"VECTOR", vector, "VectorPlot", E::lines, 0, 0, kCurveClass, M::basic, O::none, true, kSummaryOther, ""},
    {"BAND", band, "BandPlot", E::fills, 0, 0, kNeverPrimaryClass, M::basic, O::none, true, kSummaryOther,
     ""},
    {"BUBBLE", bubble, "BubblePlot", E::fills, 0, 0, kBubbleClass, M::basic, O::none, true, kSummaryOther,
     ""},
    {"ELLIPSEPARM", ellipse_parm, "EllipseParm", E::fills, 0, 0, kNeverPrimaryClass, M::fit, O::none, false,
     kSummaryOther, ""},
    {"ELLIPSE", ellipse, "Ellipse", E::fills, 0, kRolesNumericXY, kNeverPrimaryClass, M::fit, O::none, false,
     kSummaryOther, ""},
    {"HIGHLOW", highlow, "HighLowPlot", E::lines, 0, 0, kHighLowClass, M::basic, O::none, true, kSummaryOther,
     ""},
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
    {"HBAR", bar, "BarChartParm", E::fills, kMarksSummarizedBar | kH, kRolesHorizontalCategory, kSummaryClass,
     M::summarized, O::horizontal, true, kSummaryBar, " HBAR"},
    {"VLINE", line_chart, "SeriesPlot", E::lines, kMarksLineChart, kRolesVerticalCategory, kSummaryClass,
     M::summarized, O::vertical, false, kSummaryLine, " VLINE", P::chart},
    {"VLINE", line_chart, "SeriesPlot", E::lines, kMarksLineChart, kVerticalPanelLine, kSummaryClass,
     M::summarized, O::vertical, false, kSummaryLine, "", P::matrix},
    {"HLINE", line_chart, "SeriesPlot", E::lines, kMarksLineChart | kH, kRolesHorizontalCategory,
     kSummaryClass, M::summarized, O::horizontal, false, kSummaryLine, " HLINE", P::chart},
    {"HLINE", line_chart, "SeriesPlot", E::lines, kMarksLineChart | kH, kHorizontalPanelLine, kSummaryClass,
     M::summarized, O::horizontal, false, kSummaryLine, "", P::matrix},
    {"DOT", dot, "ScatterPlot", E::markers, kMarkSummarizedChart | kH, kRoleCategoryY, kSummaryClass,
     M::summarized, O::horizontal, true, kSummaryDot, ""},
    {"VBOX", box, "BoxPlot", E::fills, kMarkBoxPlot, kRolesVerticalCategory | kRoleOwnY, kBoxClass, M::box,
     O::vertical, true, kSummaryOther, " VBOX"},
    {"HBOX", box, "BoxPlot", E::fills, kMarkBoxPlot | kH, kRolesHorizontalCategory | kRoleOwnY, kBoxClass,
     M::box, O::horizontal, true, kSummaryOther, " HBOX"},
    {"HISTOGRAM", histogram, "Histogram", E::fills, kMarkBinPlot, kRolePositional, kDistributionClass,
     M::histogram, O::none, true, kSummaryOther, "", P::chart},
    {"HISTOGRAM", histogram, "Histogram", E::fills, kMarkBinPlot, kRolePositional, kDistributionClass,
     M::histogram, O::none, true, kSummaryOther, " HISTOGRAM", P::matrix},
    {"LINEPARM", line_parm, "LineParm", E::lines, 0, 0, kNeverPrimaryClass, M::none, O::none, false,
     kSummaryOther, ""},
    {"DENSITY", density, "DensityPlot", E::lines, kMarkBinPlot, kRolePositional, kDistributionClass,
     M::histogram, O::none, false, kSummaryOther, "", P::chart},
    {"DENSITY", density, "DensityPlot", E::lines, kMarkBinPlot, kRolePositional, kDistributionClass,
     M::histogram, O::none, false, kSummaryOther, " DENSITY", P::matrix},
    {"WATERFALL", waterfall, "WaterfallChart", E::fills, 0, 0, kWaterfallClass, M::basic, O::vertical, false,
     kSummaryOther, "", P::chart},
    {"FRINGE", fringe, "FringePlot", E::lines, 0, kRolePositional, kNeverPrimaryClass, M::fringe, O::vertical,
     false, kSummaryOther, ""},
    {"POLYGON", polygon, "PolygonPlot", E::fills, 0, 0, kPolygonTextClass, M::basic, O::none, false,
     kSummaryOther, ""},
    {"TEXT", text, "TextPlot", E::fills, 0, 0, kPolygonTextClass, M::basic, O::none, true, kSummaryOther, ""},
    {"BLOCK", block, "BlockPlot", E::fills, 0, 0, kNeverPrimaryClass, M::basic, O::none, false, kSummaryOther,
     ""},
    {"LOESS", loess, "", E::none, kMarkFit, kRolesNumericXY, kFitClass, M::fit, O::none, false, kSummaryOther,
     ""},
    {"REG", reg, "", E::none, kMarkFit, kRolesNumericXY, kFitClass, M::fit, O::none, false, kSummaryOther,
     ""},
    {"PBSPLINE", pbspline, "", E::none, kMarkFit, kRolesNumericXY, kFitClass, M::fit, O::none, false,
     kSummaryOther, ""},
});

// Keeps a keyword with two rows unambiguous. VLINE has a chart row and a matrix row; without this
// test the search would stop at the chart row for both procedures, and the panels would get the
// wrong roles and refusal text. Asking for both selects only the shared rows, not the whole table.
constexpr bool holds_for(const PlotKindRow& row, PlotProcedure procedure) {
  return row.procedure == PlotProcedure::both || row.procedure == procedure;
}

// One procedure's rows, copied out of the table at compile time.
template <PlotProcedure procedure>
constexpr auto rows_of() {
  constexpr auto holds = [](const PlotKindRow& row) { return holds_for(row, procedure); };
  // The array size has to be a constant, so the rows are counted in one pass and copied in a
  // second. Both passes use the same predicate, which makes the copy fill the array exactly; a
  // different test in either one would leave blank rows at the end or write past it.
  constexpr auto count = static_cast<size_t>(std::count_if(kRows.begin(), kRows.end(), holds));
  // The empty braces give each element a value before the copy assigns to it, so PlotKindRow has
  // to stay default constructible and assignable in constant expressions.
  std::array<PlotKindRow, count> rows{};
  // The copy keeps the master table's order, so longer keywords still precede their own beginnings
  // in each procedure's array.
  std::copy_if(kRows.begin(), kRows.end(), rows.begin(), holds);
  return rows;
}

// The two arrays differ in length, as WATERFALL has a chart row but no matrix row.
constexpr auto kChartRows = rows_of<PlotProcedure::chart>();
constexpr auto kMatrixRows = rows_of<PlotProcedure::matrix>();

}  // namespace

// Any value but matrix, both included, gets the chart rows. The arrays are of different types
// because their sizes differ, so each return converts its own array to a span, and a single
// conditional expression over the two would not compile.
std::span<const PlotKindRow> tpl_plot_kinds(PlotProcedure procedure) {
  if (procedure == PlotProcedure::matrix) return kMatrixRows;
  return kChartRows;
}

// Matches when the keyword begins with the row's keyword, so letters after it are ignored.
// VBARPARM fails against VBARBASIC, then meets its own row; if VBAR stood earlier, its four
// letters would match first and a summarized bar would be written instead. A keyword shorter than
// the row's cannot match, since substr stops at its end. The comparison is case sensitive and the
// table is in capitals, so the keyword must arrive in upper case, as PlotWriteContext makes it.
const PlotKindRow* find_plot_kind(std::span<const PlotKindRow> rows, std::string_view keyword) {
  for (const PlotKindRow& row : rows)
    if (keyword.substr(0, row.keyword.size()) == row.keyword) return &row;
  // An unknown keyword ends here, and so does an empty one with these tables, so callers must test
  // the result before using it.
  return nullptr;
}
