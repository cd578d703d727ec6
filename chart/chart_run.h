// One VUCHART run: its records, the host objects it owns and the order in which they go.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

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
  bool binnedOnX = false;   // a histogram or density on X
  bool binnedOnX2 = false;  // on X2
  bool plotWritten = false;
  bool fitWritten = false;
  bool categoryOrderWarned = false;
  bool integerResponse = false;
  bool orderedAxisUsed = false;
  bool labelledColumnRefline = false;
  HostAtom bandModelName = nullptr;
};

// Legends: positions taken, counts and the side of the outside legends.
struct LegendRecords {
  std::array<bool, 9> legendPositionUsed{};  // index 1 to 8 by POSITION code
  int32_t gradientLegendCount = 0;
  int32_t discreteLegendCount = 0;
  bool noLegendStatement = true;
  int32_t OutsideLegendSide = 0;  // 0 none, 1 top, 2 right, 3 bottom, 4 left
  int32_t firstLegendPosition = 0;
  int32_t discreteLegendOrdinal = 0;
  int32_t gradientLegendOrdinal = 0;
};

// Linear REG plots by axis set.
enum RegAxes : int32_t {
  kRegNone = 0,
  kRegX2 = 18,
  kRegY2 = 19,
  kRegX = 20,
  kRegY = 21,
  kRegXBoth = 38,
  kRegYBoth = 40
};

// Axes, axis statements and axis tables.
struct AxisRecords {
  int32_t regLinearXAxis = kRegNone;
  int32_t regLinearYAxis = kRegNone;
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
  bool sharedAxisRanges = false;
  int32_t uniformMode = 0;  // the UNIFORM code as the run applies it
  int32_t dataScanMode = 0;
  int32_t UniformRangeMode = 0;
  bool uniformRangeFlag = false;
  // The range the shared histogram bins cover: the values of the histograms and densities on
  // X and on X2, kept before the axes that are not shared lose their scanned ranges.
  double binLow = AxisExtents::kLargest;
  double binHigh = -AxisExtents::kLargest;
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

enum AxisSlot : int { kAxisX, kAxisY, kAxisX2, kAxisY2 };

// Everything one call of chart_main owns. Destroying it releases every object of the run
// exactly once, in the clean-up order, whichever step the run stopped at.
class ChartRun final : public ProcedureRun {
 public:
  ChartRun();
  ~ChartRun();

  std::array<StatementNode*, 4> axis_statements{};  // X, Y, X2, Y2 met in the second pass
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
