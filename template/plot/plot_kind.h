// One row per plot statement keyword: everything the passes and the writers know of a plot
// kind before they look at its options. One table holds the rows of both procedures; where
// they differ, a row holds for one procedure only. Every other view of the plot kinds (the
// primary-plot classes, the mix checks, the cycling plots, the role rules) is read from the
// row found once per statement.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "template/plot/plot_codes.h"

enum class PlotKind : uint8_t {
  none,
  scatter,
  series,
  spline,
  needle,
  step,
  vector,
  band,
  bubble,
  ellipse_parm,
  ellipse,
  highlow,
  heatmap_parm,
  heatmap,
  bar_basic,
  bar,
  line_chart,
  dot,
  box,
  histogram,
  line_parm,
  density,
  waterfall,
  fringe,
  polygon,
  text,
  block,
  loess,
  reg,
  pbspline,
};

// Kind marks that every later step of a statement tests.
enum PlotMark : uint16_t {
  kMarkHorizontal = 1u << 0,
  kMarkSummarizedChart = 1u << 1,
  kMarkOwnDataBar = 1u << 2,
  kMarkBasicBar = 1u << 3,
  kMarkBarChart = 1u << 4,
  kMarkSummarizedLine = 1u << 5,
  kMarkBoxPlot = 1u << 6,
  kMarkBinPlot = 1u << 7,
  kMarkFit = 1u << 8,  // a fit plot, written by the fit writer
};

// What the role writer must know of the statement whose main roles it writes.
enum RoleRule : uint16_t {
  kRolePositional = 1u << 0,  // the analysis column is named by position, every role numeric
  kRoleCategoryX = 1u << 1,   // " X=" is the category role (discrete)
  kRoleCategoryY = 1u << 2,   // " Y=" is the category role (discrete)
  kRoleNumericY = 1u << 3,    // " Y=" needs a numeric variable
  kRoleResponseX = 1u << 4,   // " X=" is the response: a character variable stays continuous
  kRoleResponseY = 1u << 5,   // " Y=" is the response: a character variable stays continuous
  kRoleBinnedAxes = 1u << 6,  // DISCRETEX and DISCRETEY make the X and Y roles discrete
  kRoleNumericX = 1u << 7,    // " X=" needs a numeric variable
  kRoleOwnY = 1u << 8,        // " Y=" is the variable the statement names by position
};

// The combinations the plot-kind rows of both procedures use.
inline constexpr uint16_t kMarksSummarizedBar = kMarkBarChart | kMarkSummarizedChart;
inline constexpr uint16_t kMarksOwnDataBar = kMarkBarChart | kMarkOwnDataBar;
inline constexpr uint16_t kMarksBasicBar = kMarkBarChart | kMarkOwnDataBar | kMarkBasicBar;
inline constexpr uint16_t kMarksLineChart = kMarkSummarizedChart | kMarkSummarizedLine;
// The category roles of vertical and horizontal bars and boxes.
inline constexpr uint16_t kRolesVerticalCategory = kRoleCategoryX | kRoleNumericY | kRoleResponseY;
inline constexpr uint16_t kRolesHorizontalCategory = kRoleCategoryY | kRoleNumericY | kRoleResponseX;
// Fits and ellipses compute from the numbers of both roles.
inline constexpr uint16_t kRolesNumericXY = kRoleNumericX | kRoleNumericY;

// The primary-plot classes: of the plots of a step, the first of the highest class is the
// primary plot, whose roles make the main axes. Class 0 never is.
inline constexpr int8_t kNeverPrimaryClass = 0;
inline constexpr int8_t kPolygonTextClass = 1;
inline constexpr int8_t kFitClass = 2;
inline constexpr int8_t kCurveClass = 3;  // SERIES, SPLINE, VECTOR
inline constexpr int8_t kScatterClass = 4;
inline constexpr int8_t kNeedleClass = 5;
inline constexpr int8_t kStepClass = 6;
inline constexpr int8_t kHighLowClass = 7;
inline constexpr int8_t kBubbleClass = 8;
inline constexpr int8_t kSummaryClass = 9;  // the bar charts and the charts the step summarizes
inline constexpr int8_t kBoxClass = 10;
inline constexpr int8_t kDistributionClass = 11;  // HISTOGRAM, DENSITY
inline constexpr int8_t kWaterfallClass = 12;
// Heat maps stand above every other plot. The panel procedure, which has no waterfall chart,
// counts them as class 12; having nothing at 12, it orders its plots the same with 13.
inline constexpr int8_t kHeatMapClass = 13;

// Which plots may share a cell (the mix check) and their orientation.
enum class PlotMix : uint8_t { none, basic, fit, summarized, box, histogram, fringe };
enum class PlotOrientation : uint8_t { none, vertical, horizontal };

// The procedures a row holds for.
enum class PlotProcedure : uint8_t { both, chart, matrix };

struct PlotKindRow {
  std::string_view keyword;  // compared over its own length; rows stand longer keywords first
  PlotKind kind;
  std::string_view statement;  // template statement name; empty for plots with a writer of their own
  ElementKind element;
  uint16_t marks;        // PlotMark bits
  uint16_t roles;        // RoleRule bits
  int8_t primary_class;  // the plot of the highest class is the primary plot; 0 never
  PlotMix mix;
  PlotOrientation orientation;
  bool cycles;  // takes the next element of the style's cycle
  SummaryPlotKind summary_kind;
  std::string_view refused_text;  // carried by a refusal of a main role in place of the role text
  PlotProcedure procedure = PlotProcedure::both;

  bool is(PlotKind k) const { return kind == k; }
  bool has(PlotMark mark) const { return (marks & mark) != 0; }
  bool rule(RoleRule r) const { return (roles & r) != 0; }
};

// The rows of one procedure (`chart` or `matrix`), in the table's order.
std::span<const PlotKindRow> tpl_plot_kinds(PlotProcedure procedure);

// The first row whose keyword begins `keyword`; null for a keyword of no row.
const PlotKindRow* find_plot_kind(std::span<const PlotKindRow> rows, std::string_view keyword);
