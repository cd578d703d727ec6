#include "chart/first_pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/objects.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"

namespace {

// Plot options (one numbering for every plot statement).
constexpr int kPlotCategory = 2;
constexpr int kPlotLimits = 64;
constexpr int kPlotLimitStat = 65;
constexpr int kPlotCategoryOrder = 189;
// Plot flags.
constexpr unsigned kFlagX2Axis = 18;
constexpr unsigned kFlagY2Axis = 19;
constexpr unsigned kFlagNoMarkers = 26;
constexpr unsigned kFlagShowXBins = 81;
constexpr unsigned kFlagShowYBins = 82;
// Legend, axis-table and axis statement options.
constexpr int kLegendPosition = 2;
constexpr int kAxisTableLocation = 6;
constexpr int32_t kLocationOutside = 2;
constexpr int kAxisLabel = 12;
constexpr int kAxisType = 13;
constexpr int kAxisDiscreteOrder = 17;
constexpr int kAxisColorBands = 41;
constexpr unsigned kFlagReverse = 54;
// Procedure statement flag.
constexpr unsigned kFlagNoCycleAttrs = 63;

constexpr int32_t kMaxGradientLegends = 4;
constexpr int32_t kCategoryOrderByResponse = 4;  // RESPASC; RESPDESC is 5

struct PlotClassEntry {
  std::string_view keyword;
  int32_t plot_class;
};

// Higher classes win the primary plot; the longer keyword of a shared prefix comes first.
constexpr std::array kPlotClasses{
    PlotClassEntry{"POLYGON", 1},    PlotClassEntry{"TEXT", 1},       PlotClassEntry{"LOESS", 2},
    PlotClassEntry{"REG", 2},        PlotClassEntry{"PBSPLINE", 2},   PlotClassEntry{"SERIES", 3},
    PlotClassEntry{"SPLINE", 3},     PlotClassEntry{"VECTOR", 3},     PlotClassEntry{"SCATTER", 4},
    PlotClassEntry{"NEEDLE", 5},     PlotClassEntry{"STEP", 6},       PlotClassEntry{"HIGHLOW", 7},
    PlotClassEntry{"BUBBLE", 8},     PlotClassEntry{"VBAR", 9},       PlotClassEntry{"HBAR", 9},
    PlotClassEntry{"DOT", 9},        PlotClassEntry{"VLINE", 9},      PlotClassEntry{"HLINE", 9},
    PlotClassEntry{"VBOX", 10},      PlotClassEntry{"HBOX", 10},      PlotClassEntry{"DENSITY", 11},
    PlotClassEntry{"HISTOGRAM", 11}, PlotClassEntry{"WATERFALL", 12}, PlotClassEntry{"HEATMAPPARM", 13},
    PlotClassEntry{"HEATMAP", 13},
};
constexpr int32_t kSummaryClass = 9;
constexpr int32_t kBoxClass = 10;
constexpr int32_t kHeatMapClass = 13;

int32_t plot_class_of(const StatementNode* statement) {
  for (const PlotClassEntry& entry : kPlotClasses) {
    if (tpl::keyword_is(statement, entry.keyword)) return entry.plot_class;
  }
  return 0;
}

// Legend positions: TOP 1, TOPRIGHT 2, RIGHT 3, BOTTOMRIGHT 4, BOTTOM 5, BOTTOMLEFT 6, LEFT 7, TOPLEFT 8.
constexpr int32_t kTop = 1, kRight = 3, kBottom = 5, kLeft = 7;

void mark_position(ChartRunState& state, int32_t position) {
  auto& used = state.legendPositionUsed;
  used[position] = 1;
  if (position == kTop) used[2] = used[8] = 1;
  if (position == kBottom) used[4] = used[6] = 1;
}

void place_gradient_legend(ChartRun& run, StatementNode* legend) {
  ChartRunState& state = run.state;
  if (state.gradientLegendCount >= kMaxGradientLegends) {
    host::message<854, 114>();
    return;
  }
  bool placed = false;
  if (tpl::option_given(legend, kLegendPosition)) {
    const int32_t position = tpl::option_code(legend, kLegendPosition);
    if (position >= 1 && position <= 8 && state.legendPositionUsed[position] != 0) {
      host::message<854, 115>();
    } else if (position >= 1 && position <= 8) {
      mark_position(state, position);
      placed = true;
    }
  }
  if (!placed) {
    int32_t chosen = kLeft;
    for (int32_t candidate : {kRight, kBottom, kTop}) {
      if (state.legendPositionUsed[candidate] == 0) {
        chosen = candidate;
        break;
      }
    }
    mark_position(state, chosen);
    // Stored as if the user had given it, so the legend writer reads it like any position.
    if (OptionSlot* slot = tpl::option_slot(legend, kLegendPosition)) {
      slot->kind = SlotNumber;
      slot_set_number(*slot, chosen);
    }
  }
  ++state.gradientLegendCount;
}

bool is_horizontal_summary(const StatementNode* statement) {
  return tpl::keyword_is(statement, "HBAR") || tpl::keyword_is(statement, "DOT") ||
         tpl::keyword_is(statement, "HLINE");
}

void toggle(uint32_t& field) { field = field != 0 ? 0 : 1; }

host::Status summary_plot(ChartRun& run, const StatementNode* statement) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  const bool parm = tpl::keyword_is(statement, "VBARPARM") || tpl::keyword_is(statement, "HBARPARM") ||
                    tpl::keyword_is(statement, "VBARBASIC") || tpl::keyword_is(statement, "HBARBASIC");
  if (parm) {
    state.parmBarChart = 1;
  } else if (state.parmBarChart == 0) {
    state.summarizedChart = 1;
  }
  if (tpl::option_given(statement, kPlotLimits) || tpl::option_given(statement, kPlotLimitStat))
    state.limitsRequested = 1;
  const bool horizontal = is_horizontal_summary(statement);
  if (horizontal) {
    state.horizontalChart = 1;
    if (tpl::keyword_is(statement, "DOT")) state.dotChart = 1;
    toggle(tpl::has_flag(statement, kFlagY2Axis) ? graph.reverse_y2 : graph.reverse_y);
  }
  if (tpl::keyword_is(statement, "HBAR") || tpl::keyword_is(statement, "VBAR")) state.barChart = 1;
  if (tpl::keyword_is(statement, "VLINE") || tpl::keyword_is(statement, "VBAR")) ++state.verticalSummaryCount;

  if (tpl::option_given(statement, kPlotCategoryOrder)) {
    if (graph.category_order >= kCategoryOrderByResponse && state.categoryOrderWarned == 0) {
      host::message<854, 86>();
      state.categoryOrderWarned = 1;
    }
    if (tpl::option_given(statement, kPlotCategory)) {
      const VarInfo* info = nullptr;
      host::Status described =
          host::get_variable(graph.input_data, tpl::option_variable(statement, kPlotCategory), &info);
      if (described.ok() && info != nullptr) {
        graph.category_var_type = static_cast<uint32_t>(info->type);
      } else if (!host::is_not_found(described.code())) {
        return described;
      }
    }
    graph.category_order = tpl::option_code(statement, kPlotCategoryOrder);
    if (horizontal) {
      graph.ordered_axis = tpl::has_flag(statement, kFlagY2Axis) ? 4 : 2;
    } else {
      graph.ordered_axis = tpl::has_flag(statement, kFlagX2Axis) ? 3 : 1;
    }
  }
  return host::Status();
}

// Axis statements: 1 X, 2 Y, 3 X2, 4 Y2 as `ordered_axis` numbers them.
struct AxisFields {
  int axis;
  std::string_view keyword;
  uint32_t GraphState::*kind;
  uint32_t GraphState::*reverse;
  bool horizontal_axis;  // X or X2
};
constexpr std::array kAxes{
    AxisFields{3, "X2AXIS", &GraphState::axis_kind_x2, &GraphState::reverse_x2, true},
    AxisFields{4, "Y2AXIS", &GraphState::axis_kind_y2, &GraphState::reverse_y2, false},
    AxisFields{1, "XAXIS", &GraphState::axis_kind_x, &GraphState::reverse_x, true},
    AxisFields{2, "YAXIS", &GraphState::axis_kind_y, &GraphState::reverse_y, false},
};

const AxisFields* axis_of(const StatementNode* statement) {
  for (const AxisFields& axis : kAxes) {
    if (tpl::keyword_is(statement, axis.keyword)) return &axis;
  }
  return nullptr;
}

std::string_view axis_keyword(uint32_t ordered_axis) {
  for (const AxisFields& axis : kAxes) {
    if (static_cast<uint32_t>(axis.axis) == ordered_axis) return axis.keyword;
  }
  return {};
}

constexpr uint32_t kindOfType(int32_t type) {
  switch (type) {
    case 2: return 23;  // LOG
    case 3: return 24;  // TIME
    case 4: return 25;  // DISCRETE
    default: return 22;
  }
}

void axis_statement(ChartRun& run, const StatementNode* statement, const AxisFields& axis) {
  GraphState& graph = run.graph;
  if (tpl::option_given(statement, kAxisLabel)) {
    int32_t& longest = axis.horizontal_axis ? graph.longest_x_label : graph.longest_y_label;
    longest = std::max(longest, static_cast<int32_t>(tpl::option_text(statement, kAxisLabel).size()));
  }
  if (tpl::option_code(statement, kAxisColorBands) > 1)
    (axis.horizontal_axis ? graph.color_bands_x : graph.color_bands_y) = 1;
  if (tpl::option_given(statement, kAxisType))
    graph.*axis.kind = kindOfType(tpl::option_code(statement, kAxisType));
  if (tpl::has_flag(statement, kFlagReverse)) toggle(graph.*axis.reverse);

  if (!tpl::option_given(statement, kAxisDiscreteOrder) || graph.category_order >= kCategoryOrderByResponse)
    return;
  const int32_t order = tpl::option_code(statement, kAxisDiscreteOrder);
  if (graph.category_order == 0) {
    graph.category_order = order;
    graph.ordered_axis = static_cast<uint32_t>(axis.axis);
    return;
  }
  const uint32_t category_axis = run.state.horizontalChart != 0 ? 2 : 1;
  if (graph.ordered_axis == category_axis) {
    std::string_view keyword = tpl::keyword_of(statement);
    host::message<854, 102>(keyword.substr(0, std::min<size_t>(keyword.size(), 6)));
    return;
  }
  host::message<854, 102>(axis_keyword(graph.ordered_axis));
  graph.category_order = order;
  graph.ordered_axis = static_cast<uint32_t>(axis.axis);
}

host::Status plot_statement(ChartRun& run, StatementNode* statement, int32_t plot_class, int32_t position) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  const bool becomes_primary = plot_class > state.primaryClass;
  if (becomes_primary) {
    state.primaryClass = plot_class;
    state.primaryIndex = position;
    std::memcpy(graph.stmt_flags.data(), statement->flags.bytes, graph.stmt_flags.size());
    VU_TRY(tpl_find_primary_axis_variables(statement, graph));
  }
  const bool fit = tpl::keyword_is(statement, "LOESS") || tpl::keyword_is(statement, "REG") ||
                   tpl::keyword_is(statement, "PBSPLINE");
  if (fit && becomes_primary && !tpl::has_flag(statement, kFlagNoMarkers) && graph.group_map_mode == 0)
    graph.group_map_mode = 2;
  if (plot_class == kSummaryClass) VU_TRY(summary_plot(run, statement));
  if (plot_class == kBoxClass && becomes_primary) {
    state.boxPlot = 1;
    graph.box_present = 1;
    if (tpl::keyword_is(statement, "HBOX")) {
      state.horizontalChart = 1;
      toggle(tpl::has_flag(statement, kFlagY2Axis) ? graph.reverse_y2 : graph.reverse_y);
      state.boxOnSecondaryAxis = tpl::has_flag(statement, kFlagX2Axis) ? 1 : 0;
    } else {
      state.boxOnSecondaryAxis = tpl::has_flag(statement, kFlagY2Axis) ? 1 : 0;
    }
  }
  if (tpl::keyword_is(statement, "DENSITY") || tpl::keyword_is(statement, "HISTOGRAM")) {
    state.histogramOrDensity = 1;
    if (tpl::keyword_is(statement, "HISTOGRAM")) ++state.histogramCount;
  }
  if (plot_class == kHeatMapClass && becomes_primary) {
    const bool computed = !tpl::keyword_is(statement, "HEATMAPPARM");
    if (computed) state.computedHeatMap = 1;
    state.heatMapPresent = 1;
    if (computed && state.sharedAxisRanges != 0 &&
        (tpl::has_flag(statement, kFlagShowXBins) || tpl::has_flag(statement, kFlagShowYBins))) {
      host::message<854, 129>();
      tpl::clear_flag(statement, kFlagShowXBins);
      tpl::clear_flag(statement, kFlagShowYBins);
    }
  }
  return host::Status();
}

}  // namespace

int32_t chart_first_pass(ChartRun& run) {
  ChartRunState& state = run.state;
  int32_t position = 0;
  for (StatementNode* statement = run.procedure->next; statement != nullptr;
       statement = statement->next, ++position) {
    if (tpl::keyword_is(statement, "STYLEATTRS") || tpl::keyword_is(statement, "SYMBOL")) continue;
    if (tpl::keyword_is(statement, "DISCRETELEGEND") || tpl::keyword_is(statement, "KEYLEGEND")) {
      state.noLegendStatement = 0;
      ++state.discreteLegendCount;
      continue;
    }
    if (tpl::keyword_is(statement, "GRADLEGEND")) {
      state.noLegendStatement = 0;
      place_gradient_legend(run, statement);
      continue;
    }
    if (const int32_t plot_class = plot_class_of(statement); plot_class != 0) {
      if (host::Status status = plot_statement(run, statement, plot_class, position); status.failed())
        return run.object_failure(status);
      continue;
    }
    if (tpl::keyword_is(statement, "XAXISTABLE") || tpl::keyword_is(statement, "YAXISTABLE")) {
      if (!tpl::option_given(statement, kAxisTableLocation) ||
          tpl::option_code(statement, kAxisTableLocation) == kLocationOutside)
        state.outsideAxisTable = 1;
      continue;
    }
    if (const AxisFields* axis = axis_of(statement)) axis_statement(run, statement, *axis);
  }

  GraphState& graph = run.graph;
  if (state.summarizedChart != 0 || state.parmBarChart != 0) {
    for (host::List* list : {&graph.summary_responses, &graph.summary_axes}) {
      if (host::Status made = host::List::create(*list, run.root); made.failed())
        return run.object_failure(made);
    }
  }
  if (state.summarizedChart != 0) {
    for (host::List* list : {&graph.summary_stats, &graph.summary_label_flags, &graph.summary_limits}) {
      if (host::Status made = host::List::create(*list, run.root); made.failed())
        return run.object_failure(made);
    }
  }
  if (!tpl::has_flag(run.procedure, kFlagNoCycleAttrs)) {
    graph.cycling_mode = tpl_choose_cycling_mode(run.procedure);
    graph.style_index = 1;
  }
  return 0;
}
