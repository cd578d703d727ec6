// One VUCHART run: its records, the host objects it owns and the order in which they go.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "chart/chart_axis.h"
#include "host/abi.h"
#include "host/abi_parse.h"
#include "host/object_handles.h"
#include "host/pool_block.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/procedure_run.h"

// What the statement passes found out about the chart. VUMATRIX keeps its findings in
// MatrixRunFlags: some are alike (a bar, a box, a horizontal chart), but each procedure decides
// them by its own rules and its code reads them by their own names, so the records stay apart.
struct ChartKind {
  int32_t primaryClass = 0;   // class of the primary plot (the highest class wins)
  int32_t primaryIndex = -1;  // its position among the body statements
  bool summarizedChart = false;
  bool parmBarChart = false;
  bool barChart = false;
  bool horizontalChart = false;
  bool dotChart = false;
  bool boxPlot = false;
  bool boxOnSecondaryAxis = false;
  bool histogramOrDensity = false;
  bool limitsRequested = false;
  bool heatMapPresent = false;
  bool computedHeatMap = false;
  bool ellipseSeen = false;
};

// Counts and records of the plots written.
struct PlotRecords {
  int32_t verticalSummaryCount = 0;
  int32_t histogramCount = 0;
  bool binned_on_x = false;   // a histogram or density on X
  bool binned_on_x2 = false;  // on X2
  bool plotWritten = false;
  bool fitWritten = false;
  bool categoryOrderWarned = false;
  bool integerResponse = false;
  bool orderedAxisUsed = false;
  bool labelledColumnRefline = false;
  HostAtom bandModelName = nullptr;
};

// The side of the graph where the legends outside it stand.
enum class LegendSide : int32_t { none, top, right, bottom, left };

// Legend positions, each by its DISCRETELEGEND and KEYLEGEND POSITION= code: a set of at most
// the eight of them, which it holds by value, whatever their numbers.
class LegendPositionSet {
 public:
  bool contains(int32_t position) const {
    return std::find(taken_.begin(), taken_.begin() + count_, position) != taken_.begin() + count_;
  }
  void add(int32_t position) {
    if (!contains(position) && count_ < taken_.size()) taken_[count_++] = position;
  }

 private:
  std::array<int32_t, 8> taken_{};
  size_t count_ = 0;
};

// Legends: positions taken, counts and the side of the outside legends.
struct LegendRecords {
  LegendPositionSet legendPositionUsed;  // taken by GRADLEGEND statements
  int32_t gradientLegendCount = 0;
  int32_t discreteLegendCount = 0;
  bool noLegendStatement = true;
  LegendSide OutsideLegendSide = LegendSide::none;
  int32_t firstLegendPosition = 0;
  int32_t discreteLegendOrdinal = 0;
  int32_t gradientLegendOrdinal = 0;
};

// The axes of one direction that a straight REG line (DEGREE= under 2) is drawn on.
struct LinearFitAxes {
  bool primary = false;
  bool secondary = false;
  bool any() const { return primary || secondary; }
};

// Axes, axis statements and axis tables.
struct AxisRecords {
  LinearFitAxes linear_fit_x;
  LinearFitAxes linear_fit_y;
  bool linearTypeX = false;
  bool linearTypeY = false;
  bool linearTypeX2 = false;
  bool linearTypeY2 = false;
  bool outsideAxisTable = false;
  bool axisTablesDeferred = false;
  int32_t latticeColumns = 0;
  int32_t leftTableColumns = 0;
  int32_t rightTableColumns = 0;
};

// Axis ranges shared across BY groups (UNIFORM) and the data scan that serves them.
struct UniformRanges {
  // UNIFORM= shares axis scales across BY groups (every value but GROUP, which shares only
  // the group values).
  bool axis_scales_shared = false;
  // The UNIFORM= code as the run applies it (0: not given, or not applied): a chart ordered by
  // its response shares only the scale of the other axis.
  int32_t applied_uniform = 0;
  // What the scan of the input collects before the BY groups are drawn (kScanGroupValues,
  // kScanExtents or kScanBoth of template/data/data_scan.h; 0: no scan).
  int32_t scan_contents = 0;
  // Which axes take their ranges from the dynamics of each BY group (uniform_range:: of
  // template/components/uniform_axes.h).
  int32_t shared_range_mode = 0;
  // The axes without a statement run reversed: a horizontal box plot draws its categories
  // top down.
  bool reverse_shared_axes = false;
  // The range the shared histogram bins cover: the values of the histograms and densities on
  // X and on X2, kept before the axes that are not shared lose their scanned ranges.
  double bin_low = AxisExtents::kLargest;
  double bin_high = -AxisExtents::kLargest;
};

// The driver's own records of the two statement passes.
struct ChartRunState {
  ChartKind kind;
  PlotRecords plots;
  LegendRecords legends;
  AxisRecords axes;
  UniformRanges uniform;
};

// The template sections, in the order they are made.
enum class Section : int {
  axis_options,
  plot,
  legend_item,
  continuous_legend,
  outside_legend,
  inside_legend,
  title,
  footnote,
  main,
  attribute_map,
  symbol,
  annotation,
};
inline constexpr int kSectionCount = 12;

// Everything one call of chart_main owns. Destroying it releases every object of the run
// exactly once, in the clean-up order, whichever step the run stopped at.
class ChartRun final : public ProcedureRun {
 public:
  ChartRun();
  ~ChartRun();

  std::array<StatementNode*, 4> axis_statements{};  // X, Y, X2, Y2 met in the second pass
  StatementNode*& axis_statement(ChartAxis axis) { return axis_statements[axis_index(axis)]; }
  StatementNode* axis_statement(ChartAxis axis) const { return axis_statements[axis_index(axis)]; }
  ChartRunState state;

  std::array<host::MemoryStream, kSectionCount> sections;
  host::Map outside_tables;  // outside axis-table stream -> its position

  host::MemoryStream& section(Section s) { return sections[static_cast<size_t>(s)]; }
  // True when the body has an XAXIS, YAXIS, X2AXIS or Y2AXIS statement.
  bool has_axis_statement() const {
    for (const StatementNode* axis : axis_statements)
      if (axis != nullptr) return true;
    return false;
  }

 private:
  // Every object of the run, once (later calls find nothing left).
  void release_all() override;
  bool released_ = false;
};
