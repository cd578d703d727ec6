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

// What the statement passes found out about the chart.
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
  bool literalNames = false;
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

// What a step of the run gives back: go on, or stop the run with its completion code
// (0 for an end that is no error, 112 after an error, 1016 when memory ran out). The
// code is kept in the run; every stop goes through ChartRun::stop or ChartRun::fail.
class [[nodiscard]] RunStep {
 public:
  static constexpr RunStep go_on() { return RunStep(); }
  bool stopped() const { return stopped_; }
  int32_t code() const { return code_; }

 private:
  friend class ChartRun;
  bool stopped_ = false;
  int32_t code_ = 0;
};

// A writer sees the statement's own flag bytes, to which the driver adds its marks.
inline void copy_statement_flags(GraphState& graph, const StatementNode* statement) {
  std::copy_n(statement->flags.bytes, graph.stmt_flags.size(), graph.stmt_flags.begin());
}

// Returns the step's stop from the enclosing step.
#define CHART_STEP(expr)                                                               \
  do {                                                                                 \
    if (const RunStep chart_step_ = (expr); chart_step_.stopped()) return chart_step_; \
  } while (0)

// Everything one call of chart_main owns. Destroying it releases every object of the run
// exactly once, in the clean-up order, whichever step the run stopped at.
class ChartRun {
 public:
  ChartRun();
  ~ChartRun();
  ChartRun(const ChartRun&) = delete;
  ChartRun& operator=(const ChartRun&) = delete;

  GraphState graph;
  AxisExtents extents;
  std::array<StatementNode*, 4> axis_statements{};  // X, Y, X2, Y2 met in the second pass
  ChartRunState state;

  ProcStatement* procedure = nullptr;
  DataSetHandle* annotation_data = nullptr;  // VUANNO when given and usable
  DataSetHandle* dattrmap_data = nullptr;
  DataSetHandle* rattrmap_data = nullptr;
  TextContext* text_context = nullptr;
  int64_t observation_count = 0;  // of the input, as the input checks found it
  HostObject* root = nullptr;

  host::Object manager;
  bool manager_setting_saved = false;
  int32_t manager_setting = 0;  // attribute 1334 before the run
  std::array<host::MemoryStream, kSectionCount> sections;
  DynamicValueMap dynamic_values;
  host::Map outside_tables;  // outside axis-table stream -> its position
  host::Object template_compiler;
  host::List result_list;

  // Results of template assembly for the rendering step: the compiled template (it belongs
  // to template_compiler), the description and the template text (no terminator).
  HostObject* compiled_template = nullptr;
  HostAtom description = nullptr;
  PoolBlock template_text;

  // The step's completion code: 0, 112 or 1016.
  int32_t code = host::kReturnDone;

  host::MemoryStream& section(Section s) { return sections[static_cast<size_t>(s)]; }
  // True when the body has an XAXIS, YAXIS, X2AXIS or Y2AXIS statement.
  bool has_axis_statement() const {
    for (const StatementNode* axis : axis_statements)
      if (axis != nullptr) return true;
    return false;
  }
  // Stops the run with `completion` (112 unless given).
  RunStep stop(int32_t completion = host::kReturnError);
  // Ends the run with nothing drawn and no error: return code 0.
  RunStep end_quietly() { return stop(host::kReturnDone); }
  // A failing host call stops the run: 1016 when memory ran out, otherwise 112 after the
  // failure is reported through the host's object-error service.
  RunStep fail(host::Status status);
  // The non-zero result of a writer: a host failure stops the run as the driver's own failing
  // calls do; a user error, already reported, stops it with 112.
  RunStep stop_after_writer(int32_t result) { return result < 0 ? fail(host::Status(result)) : stop(); }
  // Go on when the call succeeded, else fail.
  RunStep check(host::Status status) { return status.ok() ? RunStep::go_on() : fail(status); }
  // Releases every object of the run (once; later calls find nothing left) and gives the
  // completion code, which a failing clean-up call turns into a stop.
  int32_t finish();

 private:
  void release_all();
  host::Status release_outside_tables();
  bool released_ = false;
};
