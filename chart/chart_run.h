// One VUCHART run: its records, the host objects it owns and the order in which they go.
#pragma once

#include <array>
#include <cstdint>

#include "host/abi.h"
#include "host/abi_parse.h"
#include "host/object_handles.h"
#include "host/pool_block.h"
#include "host/status.h"
#include "template/graph_state.h"

// The driver's own flags, counters and codes of the two statement passes.
struct ChartRunState {
  int32_t literalNames;
  int32_t sharedAxisRanges;
  int32_t primaryClass;
  int32_t primaryIndex;
  int32_t summarizedChart;
  int32_t parmBarChart;
  int32_t barChart;
  int32_t horizontalChart;
  int32_t dotChart;
  int32_t boxPlot;
  int32_t boxOnSecondaryAxis;
  int32_t verticalSummaryCount;
  int32_t histogramCount;
  int32_t histogramOrDensity;
  int32_t limitsRequested;
  int32_t heatMapPresent;
  int32_t computedHeatMap;
  int32_t outsideAxisTable;
  int32_t legendPositionUsed[9];  // index 1 to 8 by POSITION code
  int32_t gradientLegendCount;
  int32_t discreteLegendCount;
  int32_t noLegendStatement;
  int32_t categoryOrderWarned;
  int32_t plotWritten;
  int32_t fitWritten;
  int32_t ellipseSeen;
  int32_t integerResponse;
  int32_t orderedAxisUsed;
  int32_t regLinearXAxis;
  int32_t regLinearYAxis;
  HostAtom bandModelName;
  int32_t linearTypeX;
  int32_t linearTypeY;
  int32_t linearTypeX2;
  int32_t linearTypeY2;
  int32_t labelledColumnRefline;
  int32_t OutsideLegendSide;
  int32_t firstLegendPosition;
  int32_t discreteLegendOrdinal;
  int32_t gradientLegendOrdinal;
  int32_t axisTablesDeferred;
  int32_t uniformMode;
  int32_t dataScanMode;
  int32_t UniformRangeMode;
  int32_t uniformRangeFlag;
  int32_t latticeColumns;
  int32_t leftTableColumns;
  int32_t rightTableColumns;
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
class ChartRun {
 public:
  ChartRun();
  ~ChartRun();
  ChartRun(const ChartRun&) = delete;
  ChartRun& operator=(const ChartRun&) = delete;

  GraphState graph;
  AxisExtents extents;
  StatementNode* axis_statements[4];  // X, Y, X2, Y2 met in the second pass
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
  // A failing host object call: reported through the object-error service; the run stops.
  int32_t object_failure(host::Status status);
  // Releases every object of the run (once; later calls find nothing left) and gives the
  // completion code, which a failing clean-up call turns into a stop.
  int32_t finish();

 private:
  void release_all();
  bool released_ = false;
};

// Completion code of a stop after a failing host call: 1016 when memory ran out.
int32_t stop_code_of(host::Status status);
