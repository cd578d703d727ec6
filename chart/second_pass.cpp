#include "chart/second_pass.h"

#include <array>
#include <cfloat>
#include <cstring>
#include <string>
#include <string_view>

#include "chart/component_writers.h"
#include "chart/plot_writer.h"
#include "chart/role_writer.h"
#include "host/genv.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/services.h"
#include "template/components/symbols.h"
#include "template/data/data_scan.h"
#include "template/data/render_binding.h"
#include "template/data/stacked_extents.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"
#include "template/template_status.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"
#include "template/text/titles.h"

namespace {

// Statement flags.
constexpr unsigned kFlagLabel = 3;
constexpr unsigned kFlagSharedRanges = 7;
constexpr unsigned kFlagBy = 7;
constexpr unsigned kFlagGrid = 17;
constexpr unsigned kFlagSeveralVertical = 34;
constexpr unsigned kFlagInteger = 40;
constexpr unsigned kFlagClip = 51;
constexpr unsigned kFlagHiddenHistogram = 52;
constexpr unsigned kFlagReverse = 54;
constexpr unsigned kFlagNameLiterals = 55;
constexpr unsigned kFlagCycleAttrs = 56;
constexpr unsigned kFlagNoAutoLegend = 61;
constexpr unsigned kFlagSeveralHistograms = 62;
constexpr unsigned kFlagOutsideTable = 66;

// Option numbers.
constexpr int kProcUniform = 2;
constexpr int kProcPctLevel = 18;
constexpr int kProcPctDecimals = 19;
constexpr int kRefLineValues = 6;
constexpr int kLegendLocation = 1;
constexpr int kLegendPosition = 2;
constexpr int kAxisType = 13;
constexpr int kAxisTableLocation = 6;
constexpr int kRegDegree = 37;
constexpr int kBandModelName = 52;
constexpr int kDensityScale = 56;

constexpr int32_t kLocationInside = 1;
constexpr int32_t kLocationOutside = 2;
constexpr int32_t kTypeLinear = 1;
constexpr int32_t kTypeLog = 2;
constexpr int32_t kCycleAllOneKeyword = 1;
constexpr uint32_t kMethodEndColumns = 298;

// Axis sets of the linear REG record.
constexpr int32_t kRegX = 20, kRegX2 = 18, kRegXBoth = 38;
constexpr int32_t kRegY = 21, kRegY2 = 19, kRegYBoth = 40;

enum class Dispatch : uint8_t {
  style_attrs,
  reference_line,
  drop_line,
  legend_item,
  discrete_legend,
  gradient_legend,
  axis_table,
  inset,
  symbol,
  axis,
  fit_plot,
};

struct DispatchRow {
  std::string_view keyword;  // compared over its own length
  Dispatch action;
};

// The first row that matches wins; anything else is a plot statement.
constexpr std::array kDispatch{
    DispatchRow{"STYLEATTRS", Dispatch::style_attrs},
    DispatchRow{"REFLINE", Dispatch::reference_line},
    DispatchRow{"DROPLINE", Dispatch::drop_line},
    DispatchRow{"LEGENDITEM", Dispatch::legend_item},
    DispatchRow{"DISCRETELEGEND", Dispatch::discrete_legend},
    DispatchRow{"KEYLEGEND", Dispatch::discrete_legend},
    DispatchRow{"GRADLEGEND", Dispatch::gradient_legend},
    DispatchRow{"XAXISTABLE", Dispatch::axis_table},
    DispatchRow{"YAXISTABLE", Dispatch::axis_table},
    DispatchRow{"INSET", Dispatch::inset},
    DispatchRow{"SYMBOL", Dispatch::symbol},
    DispatchRow{"YAXIS", Dispatch::axis},
    DispatchRow{"XAXIS", Dispatch::axis},
    DispatchRow{"Y2AXIS", Dispatch::axis},
    DispatchRow{"X2AXIS", Dispatch::axis},
    DispatchRow{"LOESS", Dispatch::fit_plot},
    DispatchRow{"REG", Dispatch::fit_plot},
    DispatchRow{"PBSPLINE", Dispatch::fit_plot},
};

const DispatchRow* dispatch_row(const StatementNode* statement) {
  for (const DispatchRow& row : kDispatch)
    if (tpl::keyword_is(statement, row.keyword)) return &row;
  return nullptr;
}

// Axis statements by slot, with their keywords and remembered-type fields.
struct AxisRow {
  std::string_view keyword;
  AxisSlot slot;
  int32_t ChartRunState::*linear_type;
};
constexpr std::array kAxisRows{
    AxisRow{"YAXIS", kAxisY, &ChartRunState::linearTypeY},
    AxisRow{"XAXIS", kAxisX, &ChartRunState::linearTypeX},
    AxisRow{"Y2AXIS", kAxisY2, &ChartRunState::linearTypeY2},
    AxisRow{"X2AXIS", kAxisX2, &ChartRunState::linearTypeX2},
};

void copy_flags(GraphState& graph, const StatementNode* statement) {
  std::memcpy(graph.stmt_flags.data(), statement->flags.bytes, graph.stmt_flags.size());
}

int32_t stop(ChartRun& run, int32_t code = host::kReturnError) {
  run.code = code;
  return code;
}

// A failing host call of the driver's own steps: memory gives 1016, anything else 112.
int32_t stop_after(ChartRun& run, host::Status status) {
  if (status.code() == kStatusOutOfMemory) return stop(run, host::kReturnNoMemory);
  return run.object_failure(status);
}

int32_t add_axis(int32_t recorded, int32_t added, int32_t both) {
  if (recorded == 0 || recorded == added) return added;
  return both;
}

int32_t side_of_position(int32_t position) {
  switch (position) {
    case 1:
    case 2:
    case 8: return 1;
    case 3: return 2;
    case 4:
    case 5:
    case 6: return 3;
    case 7: return 4;
    default: return 0;
  }
}

void outer_legend_rule(ChartRun& run, const StatementNode* legend) {
  ChartRunState& state = run.state;
  if (!(state.discreteLegendCount > 1 || state.gradientLegendCount > 0)) return;
  const bool has_position = tpl::option_given(legend, kLegendPosition);
  const int32_t p = has_position ? tpl::option_code(legend, kLegendPosition) : 0;
  const bool valid = p >= 1 && p <= 8;
  if (state.OutsideLegendSide == 0) {
    if (has_position) {
      if (state.firstLegendPosition == 0)
        state.firstLegendPosition = p;
      else
        state.OutsideLegendSide = p == state.firstLegendPosition ? 1 : 0;
      if (valid && state.legendPositionUsed[p] != 0) state.OutsideLegendSide = 1;
      if (state.OutsideLegendSide != 0) state.OutsideLegendSide = side_of_position(p);
    } else if (state.legendPositionUsed[5] != 0) {
      state.OutsideLegendSide = 3;
    }
  } else {
    state.OutsideLegendSide = has_position ? side_of_position(p) : 3;
  }
  ++state.discreteLegendOrdinal;
}

// The plot bookkeeping before the plot writer.
void plot_bookkeeping(ChartRun& run, const StatementNode* statement, bool& histogram_met) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  const bool density = tpl::keyword_is(statement, "DENSITY");
  const bool histogram = tpl::keyword_is(statement, "HISTOGRAM");
  if (density || histogram) {
    state.histogramOrDensity = 1;
    if (density) {
      const int32_t scale =
          tpl::option_given(statement, kDensityScale) ? tpl::option_code(statement, kDensityScale) : 0;
      const bool hidden = !histogram_met && (state.histogramCount > 0 || scale == 1 || scale == 2);
      graph.set_flag(kFlagHiddenHistogram, hidden);
    } else {
      graph.set_flag(kFlagHiddenHistogram, false);
      histogram_met = true;
    }
    if (state.histogramCount > 1 || (state.histogramCount > 0 && density))
      graph.set_flag(kFlagSeveralHistograms);
    if (state.sharedAxisRanges != 0) graph.set_flag(kFlagSharedRanges);
  }
  if (tpl::keyword_is(statement, "ELLIPSE")) {
    state.ellipseSeen = 1;
    if (state.sharedAxisRanges != 0)
      graph.set_flag(kFlagSharedRanges);
    else if (!tpl::has_flag(statement, kFlagClip))
      state.plotWritten = 1;
  } else {
    state.plotWritten = 1;
  }
  if (tpl::keyword_is(statement, "BAND") && tpl::option_given(statement, kBandModelName)) {
    const std::string_view name = tpl::option_text(statement, kBandModelName);
    if (!name.empty()) state.bandModelName = host_make_string(name.data(), static_cast<int64_t>(name.size()));
  }
  if ((tpl::keyword_is(statement, "VBAR") || tpl::keyword_is(statement, "VLINE")) &&
      state.verticalSummaryCount > 1)
    graph.set_flag(kFlagSeveralVertical);
}

void after_plot_writer(ChartRun& run, const StatementNode* statement) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (graph.flag(kFlagInteger)) state.integerResponse = 1;
  if ((state.summarizedChart != 0 || state.boxPlot != 0) && graph.ordered_axis != 0 &&
      state.orderedAxisUsed == 0) {
    const bool x2 = tpl::has_flag(statement, kFlagX2Axis);
    const bool y2 = tpl::has_flag(statement, kFlagY2Axis);
    const uint32_t axis = graph.ordered_axis;
    const bool on_axis = state.horizontalChart != 0 ? (axis == 2 && !y2) || (axis == 4 && y2)
                                                    : (axis == 1 && !x2) || (axis == 3 && x2);
    if (on_axis) state.orderedAxisUsed = 1;
  }
}

}  // namespace

int32_t chart_run_second_pass(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  host::Stream& plot = run.section(Section::plot);
  const bool cycle_attrs =
      tpl::has_flag(run.procedure, kFlagCycleAttrs) || graph.cycling_mode == kCycleAllOneKeyword;
  bool histogram_met = false;
  int32_t position = 0;
  for (StatementNode* statement = run.procedure->next; statement != nullptr;
       statement = statement->next, ++position) {
    copy_flags(graph, statement);
    const DispatchRow* row = dispatch_row(statement);
    if (row != nullptr && row->action == Dispatch::style_attrs) continue;
    if (cycle_attrs) graph.set_flag(kFlagCycleAttrs);
    if (state.literalNames != 0) graph.set_flag(kFlagNameLiterals);
    const int32_t primary = state.primaryClass >= 1 && position == state.primaryIndex ? 1 : 0;

    if (row == nullptr) {
      plot_bookkeeping(run, statement, histogram_met);
      if (chart_write_plot_statement(*statement, graph, plot, primary) != 0) return stop(run);
      after_plot_writer(run, statement);
      continue;
    }
    switch (row->action) {
      case Dispatch::style_attrs: break;
      case Dispatch::reference_line: {
        if (chart_write_reference_lines(*statement, graph, plot) != 0) return stop(run);
        const OptionSlot* values = tpl::option_slot(statement, kRefLineValues);
        if (values != nullptr && values->kind != SlotAbsent && values->kind != SlotNumber &&
            values->kind != SlotText && tpl::has_flag(statement, kFlagLabel))
          state.labelledColumnRefline = 1;
        break;
      }
      case Dispatch::drop_line:
        if (chart_write_drop_line(*statement, graph, plot) != 0) return stop(run);
        break;
      case Dispatch::legend_item:
        if (legend_write_legend_item(*statement, graph, run.section(Section::legend_item)) != 0)
          return stop(run);
        break;
      case Dispatch::discrete_legend: {
        const bool inside = tpl::option_given(statement, kLegendLocation) &&
                            tpl::option_code(statement, kLegendLocation) == kLocationInside;
        (void)chart_write_discrete_legend(
            *statement, graph, run.section(inside ? Section::inside_legend : Section::outside_legend),
            state.discreteLegendCount, state.discreteLegendOrdinal);
        if (!inside) outer_legend_rule(run, statement);
        break;
      }
      case Dispatch::gradient_legend:
        if (state.gradientLegendOrdinal < 4)
          (void)chart_write_continuous_legends(*statement, graph, run.section(Section::continuous_legend),
                                               state.gradientLegendCount, state.gradientLegendOrdinal);
        ++state.gradientLegendOrdinal;
        break;
      case Dispatch::axis_table: break;
      case Dispatch::inset: (void)chart_write_inset(*statement, graph, plot); break;
      case Dispatch::symbol: {
        TemplateOut out(run.section(Section::symbol));
        if (tpl_write_symbol_definition(statement, out).failed()) return stop(run);
        break;
      }
      case Dispatch::axis:
        for (const AxisRow& axis : kAxisRows) {
          if (!tpl::keyword_is(statement, axis.keyword)) continue;
          run.axis_statements[axis.slot] = statement;
          if (tpl::option_given(statement, kAxisType) &&
              tpl::option_code(statement, kAxisType) == kTypeLinear)
            state.*axis.linear_type = 1;
          break;
        }
        break;
      case Dispatch::fit_plot: {
        state.fitWritten = 1;
        if (chart_write_fit_plot(*statement, graph, plot, primary) != 0) return stop(run);
        state.plotWritten = 1;
        if (tpl::keyword_is(statement, "REG") &&
            (!tpl::option_given(statement, kRegDegree) || tpl::option_number(statement, kRegDegree) < 2)) {
          state.regLinearXAxis = tpl::has_flag(statement, kFlagX2Axis)
                                     ? add_axis(state.regLinearXAxis, kRegX2, kRegXBoth)
                                     : add_axis(state.regLinearXAxis, kRegX, kRegXBoth);
          state.regLinearYAxis = tpl::has_flag(statement, kFlagY2Axis)
                                     ? add_axis(state.regLinearYAxis, kRegY2, kRegYBoth)
                                     : add_axis(state.regLinearYAxis, kRegY, kRegYBoth);
        }
        break;
      }
    }
  }
  return 0;
}

namespace {

bool any_axis_statement(const ChartRun& run) {
  for (const StatementNode* axis : run.axis_statements)
    if (axis != nullptr) return true;
  return false;
}

// Step 7: inside axis tables now, the others registered for later.
host::Status axis_tables_now(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  for (StatementNode* statement = run.procedure->next; statement != nullptr; statement = statement->next) {
    if (!tpl::keyword_is(statement, "XAXISTABLE") && !tpl::keyword_is(statement, "YAXISTABLE")) continue;
    copy_flags(graph, statement);
    if (tpl::option_given(statement, kAxisTableLocation) &&
        tpl::option_code(statement, kAxisTableLocation) == kLocationInside && state.summarizedChart == 0) {
      int32_t left = 0, right = 0;
      (void)chart_write_axis_tables(*statement, graph, run.section(Section::plot), nullptr, 0,
                                    state.horizontalChart, left, right);
    } else {
      // A failing host call here would leave a column unbound and the graph drawn without it.
      VU_TRY(tpl_register_axis_table_columns(run.root, statement, graph, state.summarizedChart != 0,
                                             state.horizontalChart != 0, chart_write_role_variable));
      state.axisTablesDeferred = 1;
    }
  }
  if (state.orderedAxisUsed == 0) {
    graph.category_order = 0;
    graph.ordered_axis = 0;
  }
  std::memset(graph.stmt_flags.data(), 0, 8);
  return host::Status();
}

// Step 8: a linear REG on an axis declared LOG.
bool reg_on_log_axis(const ChartRun& run) {
  const ChartRunState& state = run.state;
  if (state.regLinearXAxis == 0 || state.regLinearYAxis == 0 || !any_axis_statement(run)) return false;
  auto log_axis = [&](AxisSlot slot) {
    const StatementNode* axis = run.axis_statements[slot];
    return axis != nullptr && tpl::option_given(axis, kAxisType) &&
           tpl::option_code(axis, kAxisType) == kTypeLog;
  };
  bool log = false;
  if (state.regLinearXAxis == kRegX || state.regLinearXAxis == kRegXBoth) log = log || log_axis(kAxisX);
  if (state.regLinearXAxis == kRegX2 || state.regLinearXAxis == kRegXBoth) log = log || log_axis(kAxisX2);
  if (state.regLinearYAxis == kRegY || state.regLinearYAxis == kRegYBoth) log = log || log_axis(kAxisY);
  if (state.regLinearYAxis == kRegY2 || state.regLinearYAxis == kRegYBoth) log = log || log_axis(kAxisY2);
  return log;
}

}  // namespace

host::Status chart_write_automatic_legends(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (tpl::has_flag(run.procedure, kFlagNoAutoLegend) || state.noLegendStatement != 1) return host::Status();
  int32_t n = 0, m = 0;
  VU_TRY(collection_count(graph.legend_names, n));
  VU_TRY(collection_count(graph.color_response_plots, m));
  const bool wanted = state.histogramOrDensity != 0 || graph.group_var != 0 || state.fitWritten != 0 ||
                      n > 1 || (state.summarizedChart != 0 && state.limitsRequested != 0) || m > 0;
  if ((n <= 0 && m <= 0) || !wanted) return host::Status();

  TemplateOut out(run.section(Section::plot));
  const HostAtom group_value = host_make_string("<Group>", 7);
  auto text_of = [&](HostAtom atom, std::string_view& text) {
    return graph.string_manager.text_of(atom, text);
  };

  if (n > 0) {
    host::Iterator it;
    VU_TRY(graph.legend_names.iterate(it));
    int32_t count = 0;
    VU_TRY(it.count(count));
    VU_TRY(it.first());
    if (graph.group_var == 0) {
      out.text("DiscreteLegend");
      for (int32_t i = 0; i < count; ++i) {
        host::Value key;
        VU_TRY(it.key(key));
        std::string_view name;
        VU_TRY(text_of(key.as_atom(), name));
        out.text(" ").quoted_name(name);
        VU_TRY(it.next());
      }
    } else {
      bool found = false;
      for (int32_t i = 0; i < count && !found; ++i) {
        host::Value key, value;
        VU_TRY(it.key(key));
        VU_TRY(it.value(value));
        if (value.as_atom() == group_value) {
          std::string_view name;
          VU_TRY(text_of(key.as_atom(), name));
          out.text("DiscreteLegend").text(" ").quoted_name(name);
          found = true;
        } else {
          VU_TRY(it.next());
        }
      }
      if (found && graph.group_var_label != nullptr) {
        std::string_view label;
        VU_TRY(text_of(graph.group_var_label, label));
        const HostAtom escaped = text_escape_markup(label.data(), static_cast<int64_t>(label.size()));
        if (escaped == nullptr) return host::Status(kStatusOutOfMemory);
        out.text("/ title=\"").text(tpl_atom_text(escaped)).text("\"");
      }
    }
    // Also alone when no entry matched: the compiler takes an empty statement.
    out.text(";");
  }
  if (m > 0) {
    host::Iterator it;
    VU_TRY(graph.color_response_plots.iterate(it));
    VU_TRY(it.first());
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    std::string_view name;
    VU_TRY(text_of(key.as_atom(), name));
    out.text("ContinuousLegend").text(" ").quoted_name(name);
    const HostAtom title = value.as_atom();
    if (title != nullptr || graph.color_stat_is_count != 0) {
      out.text(" /");
      if (title != nullptr) {
        std::string_view title_text;
        VU_TRY(text_of(title, title_text));
        const HostAtom escaped =
            text_escape_markup(title_text.data(), static_cast<int64_t>(title_text.size()));
        if (escaped == nullptr) return host::Status(kStatusOutOfMemory);
        out.text(" title=\"").text(tpl_atom_text(escaped)).text("\"");
      }
      if (graph.color_stat_is_count != 0) out.text(" integer=true");
    }
    out.text(";");
  }
  return out.status();
}

namespace {

// Step 11: the response shows counts only when every statistic is a frequency.
host::Status integer_check(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (state.integerResponse == 0 || state.summarizedChart == 0 || !graph.summary_stats) return host::Status();
  int32_t count = 0;
  VU_TRY(collection_count(graph.summary_stats, count));
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    VU_TRY(graph.summary_stats.get(i, value, found));
    if (!found || value.as_int32() != 3) {
      state.integerResponse = 0;
      break;
    }
  }
  return host::Status();
}

// Axis names by slot for the texts the driver writes.
constexpr std::array<std::string_view, 4> kAxisOptionNames{"xaxisopts", "yaxisopts", "x2axisopts",
                                                           "y2axisopts"};

host::MemoryStream& saved_axis_stream(GraphState& graph, AxisSlot slot) {
  switch (slot) {
    case kAxisX: return graph.axis_opts_x;
    case kAxisY: return graph.axis_opts_y;
    case kAxisX2: return graph.axis_opts_x2;
    default: return graph.axis_opts_y2;
  }
}

bool is_x_slot(AxisSlot slot) { return slot == kAxisX || slot == kAxisX2; }

// The built-in text of an axis without statement.
std::string builtin_axis_text(const ChartRun& run, AxisSlot slot) {
  const ChartRunState& state = run.state;
  const GraphState& graph = run.graph;
  const std::string name(kAxisOptionNames[slot]);
  const bool bar_like = state.summarizedChart != 0 || state.boxPlot != 0 || state.parmBarChart != 0;
  const bool some_axis = any_axis_statement(run);
  const bool second = slot == kAxisX2 || slot == kAxisY2;
  auto sort_text = [&]() -> std::string {
    if (state.boxPlot == 0) return {};
    return " " + name +
           (graph.category_var_type == 1 ? "=(discreteOpts=(sortOrder=ascendingUnformatted))"
                                         : "=(discreteOpts=(sortOrder=ascendingFormatted))");
  };
  auto integer_text = [&]() -> std::string {
    if (state.integerResponse == 0 || (second && !some_axis)) return {};
    return " " + name + "=(linearopts=(Integer=true))";
  };
  if (bar_like) {
    const bool category_axis = state.horizontalChart != 0 ? !is_x_slot(slot) : is_x_slot(slot);
    if (!category_axis) return integer_text();
    if (state.horizontalChart == 0)
      return sort_text() + " " + name +
             "=(type=Discrete discreteOpts=(tickValueList=_ticklist_ tickvaluefitpolicy=SplitRotate "
             "tickValueListPolicy=Union))";
    if (state.dotChart != 0)
      return " " + name +
             "=(type=Discrete griddisplay=on reverse=true discreteOpts=(tickValueList=_ticklist_))";
    return sort_text() + " " + name +
           "=(type=Discrete reverse=true discreteOpts=(tickValueList=_ticklist_ tickValueListPolicy=Union))";
  }
  if (state.histogramOrDensity != 0 && state.integerResponse != 0 &&
      (slot == kAxisY || (slot == kAxisY2 && some_axis)))
    return " " + name + "=(linearopts=(Integer=true))";
  if (some_axis) return {};
  if (slot == kAxisX && graph.axis_kind_x == kAxisDiscrete)
    return " xaxisopts=(discreteOpts=(tickvaluefitpolicy=SplitRotate))";
  if (slot == kAxisX2 && graph.axis_kind_x != kAxisDiscrete && graph.axis_kind_x2 == kAxisDiscrete)
    return " x2axisopts=(discreteOpts=(tickvaluefitpolicy=SplitRotate))";
  return {};
}

// A built-in axis text goes through a private stream that is kept for the axis tables.
host::Status write_builtin_axis(ChartRun& run, AxisSlot slot) {
  const bool bar_like =
      run.state.summarizedChart != 0 || run.state.boxPlot != 0 || run.state.parmBarChart != 0;
  if (is_x_slot(slot) && !bar_like && any_axis_statement(run)) return host::Status();
  const std::string text = builtin_axis_text(run, slot);
  host::MemoryStream& saved = saved_axis_stream(run.graph, slot);
  VU_TRY(saved.reset());
  VU_TRY(host::MemoryStream::create(saved, run.root));
  VU_TRY(saved.open_write());
  if (!text.empty()) VU_TRY(saved.write(text));
  VU_TRY(saved.close());
  if (text.empty()) return saved.reset();
  VU_TRY(saved.open_read());
  VU_TRY(saved.append_to(run.section(Section::axis_options)));
  return saved.close();
}

host::Status axis_options(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  host::Stream& section = run.section(Section::axis_options);
  using namespace chart_axis_text;
  if (graph.category_order > 3) {
    static constexpr std::array<std::string_view, 5> kSortInternal{
        "", " xaxisopts=(discreteOpts=(sortOrder=_InternalData))",
        " yaxisopts=(discreteOpts=(sortOrder=_InternalData))",
        " x2axisopts=(discreteOpts=(sortOrder=_InternalData))",
        " y2axisopts=(discreteOpts=(sortOrder=_InternalData))"};
    if (graph.ordered_axis >= 1 && graph.ordered_axis <= 4)
      VU_TRY(section.write(kSortInternal[graph.ordered_axis]));
  }
  const bool x_longer = graph.longest_x_label > graph.longest_y_label;
  if (!any_axis_statement(run)) {
    if (state.outsideAxisTable == 0) {
      VU_TRY(section.write(x_longer ? kSplitX : kSplitY));
      VU_TRY(section.write(x_longer ? kSplitX2 : kSplitY2));
    }
    const std::array<AxisSlot, 3> order = state.horizontalChart != 0 ? std::array{kAxisY, kAxisY2, kAxisX}
                                                                     : std::array{kAxisX, kAxisX2, kAxisY};
    for (AxisSlot slot : order) VU_TRY(write_builtin_axis(run, slot));
    return host::Status();
  }
  for (AxisSlot slot : {kAxisX, kAxisY, kAxisX2, kAxisY2}) {
    StatementNode* axis = run.axis_statements[slot];
    if (state.outsideAxisTable == 0) {
      const char* split = nullptr;
      switch (slot) {
        case kAxisX:
          if (x_longer)
            split = run.axis_statements[kAxisX] == nullptr    ? kSplitX
                    : run.axis_statements[kAxisX2] == nullptr ? kSplitX2
                                                              : nullptr;
          break;
        case kAxisY:
          if (!x_longer)
            split = run.axis_statements[kAxisY] == nullptr    ? kSplitY
                    : run.axis_statements[kAxisY2] == nullptr ? kSplitY2
                                                              : nullptr;
          break;
        case kAxisX2:
          if (x_longer && run.axis_statements[kAxisX2] == nullptr) split = kSplitX2;
          break;
        case kAxisY2:
          if (!x_longer && run.axis_statements[kAxisY2] == nullptr) split = kSplitY2;
          break;
      }
      if (split != nullptr) VU_TRY(section.write(split));
    }
    if (axis != nullptr) {
      copy_flags(graph, axis);
      const bool vertical_axis = !is_x_slot(slot);
      if (vertical_axis && state.horizontalChart != 0)
        graph.set_flag(kFlagReverse, !graph.flag(kFlagReverse));
      if (slot == kAxisY && state.dotChart != 0) graph.set_flag(kFlagGrid);
      if (state.outsideAxisTable != 0) graph.set_flag(kFlagOutsideTable);
      const bool response_axis = state.horizontalChart != 0 ? !vertical_axis : vertical_axis;
      if (state.integerResponse != 0 && (state.summarizedChart != 0 || state.histogramOrDensity != 0) &&
          response_axis)
        graph.set_flag(kFlagInteger);
      (void)chart_write_axis_options(*axis, graph, section, 0);
    } else {
      VU_TRY(write_builtin_axis(run, slot));
    }
  }
  return host::Status();
}

// Step 13: titles and footnotes, with the BY line among the titles.
host::Status titles_and_footnotes(ChartRun& run) {
  host::Map* dynamic_values = run.dynamic_values ? &run.dynamic_values.values : nullptr;
  for (const char kind : {'T', 'F'}) {
    TemplateOut out(run.section(kind == 'T' ? Section::title : Section::footnote));
    int32_t count = 0;
    char* none_text = nullptr;
    int32_t none_length = 0, none_bytes = 0;
    TitleItem* none_items = nullptr;
    const int32_t counted =
        genv_get_title_line(kind, &count, &none_length, &none_text, &none_bytes, &none_items);
    for (int32_t line = 1; counted == 0 && line <= count; ++line) {
      int32_t number = line, length = 0, item_bytes = 0;
      char* text = nullptr;
      TitleItem* items = nullptr;
      (void)genv_get_title_line(kind, &number, &length, &text, &item_bytes, &items);
      if (items != nullptr && item_bytes > 0) {
        VU_TRY(tpl_write_title_line(out, kind, line, length, text, item_bytes, items, dynamic_values));
      } else if (text != nullptr && length > 0) {
        VU_TRY(tpl_write_plain_title_line(
            out, kind, line, std::string_view(text, static_cast<size_t>(length)), dynamic_values));
      }
    }
    if (kind == 'T' && tpl::has_flag(run.procedure, kFlagBy))
      out.text("EntryTitle __BYLINE__ / textattrs=(size=GraphLabelText:fontsize);");
    VU_TRY(out.status());
  }
  return host::Status();
}

void reset_pair(double& low, double& high) {
  low = DBL_MAX;
  high = -DBL_MAX;
}

bool orders_category_by_response(const ChartRun& run) {
  const ChartRunState& state = run.state;
  const uint32_t axis = run.graph.ordered_axis;
  if (run.graph.category_order <= 3 || state.summarizedChart == 0) return false;
  return state.horizontalChart != 0 ? axis == 2 || axis == 4 : axis == 1 || axis == 3;
}

std::string_view ordered_axis_name(uint32_t axis) {
  static constexpr std::array<std::string_view, 5> kNames{"", "X", "Y", "X2", "Y2"};
  return axis <= 4 ? kNames[axis] : std::string_view();
}

void uniform_warning(const ChartRun& run) {
  const std::string name(ordered_axis_name(run.graph.ordered_axis));
  host::message<854, 85>(host::ZText{name.c_str()});
}

// Step 15.3: UNIFORM and the data scan.
host::Status uniform_and_scan(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  const bool by = tpl::has_flag(run.procedure, kFlagBy);
  const bool uniform_given = tpl::option_given(run.procedure, kProcUniform);
  if (!((by && uniform_given) || graph.group_map_mode != 0)) return host::Status();
  const int32_t u = uniform_given ? tpl::option_code(run.procedure, kProcUniform) : 0;
  state.uniformMode = u;
  const bool vertical = state.horizontalChart == 0;
  auto widen = [&] { state.parmBarChart = state.parmBarChart || state.summarizedChart || state.boxPlot; };
  // A scan cut short would share ranges that miss data: its failure stops the run.
  host::Status scanned;
  auto scan = [&] {
    scanned = data_scan_extents_and_values(run.root, graph, run.extents, state.dataScanMode);
  };
  auto range_rule = [&] {
    widen();
    if (state.histogramOrDensity != 0 || state.fitWritten != 0) {
      state.UniformRangeMode = 1;
    } else if (state.dotChart != 0) {
      state.UniformRangeMode = 2;
    } else if (state.parmBarChart != 0) {
      state.UniformRangeMode = vertical ? 4 : 3;
    }
    if (state.boxPlot != 0) {
      auto linear = [&](AxisSlot slot) {
        const StatementNode* axis = run.axis_statements[slot];
        return axis != nullptr && tpl::option_given(axis, kAxisType) &&
               tpl::option_code(axis, kAxisType) == kTypeLinear;
      };
      if (!vertical) {
        if (linear(state.boxOnSecondaryAxis != 0 ? kAxisY2 : kAxisY)) {
          state.UniformRangeMode = 0;
          state.uniformRangeFlag = 1;
        } else {
          state.uniformRangeFlag = state.UniformRangeMode == 0 ? 1 : 0;
        }
      } else if (linear(state.boxOnSecondaryAxis != 0 ? kAxisX2 : kAxisX)) {
        state.UniformRangeMode = 0;
      }
    }
    scan();
  };
  auto group_rule = [&] {
    if (graph.group_map_mode != 0) state.dataScanMode = 3;
    range_rule();
  };
  const bool by_response = orders_category_by_response(run);
  if (!uniform_given) {
    state.uniformMode = 0;
    if (state.histogramOrDensity == 0) {
      widen();
      state.dataScanMode = 1;
      scan();
    } else {
      state.dataScanMode = 2;
      group_rule();
    }
  } else if (u == 1) {
    widen();
    state.dataScanMode = 1;
    scan();
  } else if (u == 2 || u == 3 || u == 5) {
    state.dataScanMode = 2;
    if (by_response) {
      if (u == 2) {
        uniform_warning(run);
        state.uniformMode = vertical ? 5 : 3;
      } else if ((u == 3 && vertical) || (u == 5 && !vertical)) {
        uniform_warning(run);
        widen();
        return scanned;
      }
    }
    group_rule();
  } else if (u == 4 || u == 6 || u == 7) {
    state.dataScanMode = 3;
    if (by_response) {
      if (u == 7) {
        uniform_warning(run);
        state.uniformMode = vertical ? 6 : 4;
      } else if ((vertical && u == 4) || (!vertical && u == 6)) {
        uniform_warning(run);
        widen();
        state.dataScanMode = 1;
        scan();
        return scanned;
      }
    }
    range_rule();
  } else {
    widen();
  }
  return scanned;
}

// Step 15.5: the ranges shared across BY groups.
void shared_range_axes(ChartRun& run) {
  ChartRunState& state = run.state;
  AxisExtents& e = run.extents;
  if (state.sharedAxisRanges == 0) return;
  if (state.parmBarChart != 0) {
    if (state.horizontalChart != 0 && state.summarizedChart != 0) {
      reset_pair(e.x_min, e.x_max);
      reset_pair(e.y_min, e.y_max);
      reset_pair(e.x2_min, e.x2_max);
      reset_pair(e.y2_min, e.y2_max);
    } else if (state.horizontalChart != 0) {
      std::swap(e.x_min, e.y_min);
      std::swap(e.x_max, e.y_max);
      std::swap(e.x2_min, e.y2_min);
      std::swap(e.x2_max, e.y2_max);
    } else {
      reset_pair(e.x_min, e.x_max);
      reset_pair(e.x2_min, e.x2_max);
      if (state.summarizedChart != 0) {
        reset_pair(e.y_min, e.y_max);
        reset_pair(e.y2_min, e.y2_max);
      }
    }
  }
  if (state.uniformMode == 3 || state.uniformMode == 4) {
    reset_pair(e.y_min, e.y_max);
    reset_pair(e.y2_min, e.y2_max);
  }
  if (state.uniformMode == 5 || state.uniformMode == 6) {
    reset_pair(e.x_min, e.x_max);
    reset_pair(e.x2_min, e.x2_max);
  }
  const StatementNode* const axes[4] = {run.axis_statements[kAxisX], run.axis_statements[kAxisY],
                                        run.axis_statements[kAxisX2], run.axis_statements[kAxisY2]};
  (void)chart_write_uniform_axis_options(run.graph, e, axes, run.section(Section::axis_options),
                                         state.UniformRangeMode, state.integerResponse,
                                         state.uniformRangeFlag, state.outsideAxisTable);
}

// Step 15.1: the axis tables written after the titles.
host::Status deferred_axis_tables(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (state.axisTablesDeferred == 0) return host::Status();
  for (StatementNode* statement = run.procedure->next; statement != nullptr; statement = statement->next) {
    if (!tpl::keyword_is(statement, "XAXISTABLE") && !tpl::keyword_is(statement, "YAXISTABLE")) continue;
    const bool located = tpl::option_given(statement, kAxisTableLocation);
    int32_t location = located ? tpl::option_code(statement, kAxisTableLocation) : kLocationOutside;
    if (located && location != kLocationOutside && state.summarizedChart == 0) continue;
    if (!located || location == kLocationOutside) {
      location = kLocationOutside;
      if (!run.outside_tables) VU_TRY(host::Map::create(run.outside_tables, run.root));
    }
    copy_flags(graph, statement);
    int32_t left = 0, right = 0;
    (void)chart_write_axis_tables(*statement, graph, run.section(Section::plot),
                                  run.outside_tables ? &run.outside_tables : nullptr, state.summarizedChart,
                                  state.horizontalChart, left, right);
    if (location == kLocationOutside) {
      state.leftTableColumns += left;
      state.rightTableColumns += right;
      state.latticeColumns = left + right + (state.latticeColumns != 0 ? state.latticeColumns : 1);
    }
  }
  return host::Status();
}

}  // namespace

int32_t chart_run_completion_steps(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;

  if (host::Status registered = axis_tables_now(run); registered.failed()) return stop_after(run, registered);
  if (reg_on_log_axis(run)) {
    host::message<854, 60>();
    return stop(run);
  }
  if (state.plotWritten == 0) {
    if (state.ellipseSeen != 0)
      host::message<854, 130>();
    else
      host::message<854, 12>();
    return stop(run);
  }
  if (host::Status written = chart_write_automatic_legends(run); written.failed())
    return stop_after(run, written);
  if (host::Status checked = integer_check(run); checked.failed()) return stop_after(run, checked);
  if (state.bandModelName != nullptr) {
    bool present = false;
    if (host::Status looked = graph.legend_names.contains(host::Value::atom(state.bandModelName), present);
        looked.failed())
      return stop_after(run, looked);
    if (!present) {
      host::message<854, 16>();
      return stop(run);
    }
  }
  if (state.sharedAxisRanges == 0)
    if (host::Status written = axis_options(run); written.failed()) return stop_after(run, written);
  if (host::Status written = titles_and_footnotes(run); written.failed()) return stop_after(run, written);

  const bool by = tpl::has_flag(run.procedure, kFlagBy);
  if (by && tpl::option_given(run.procedure, kProcUniform) &&
      tpl::option_code(run.procedure, kProcUniform) > 1 && graph.has_stacked_bars != 0)
    if (host::Status stacked = data_compute_stacked_extents(graph, run.extents, 1); stacked.failed())
      return stop_after(run, stacked);

  if (host::Status written = deferred_axis_tables(run); written.failed()) return stop_after(run, written);

  // The renderer reads its columns from the input rows through this binding.
  host::Args none;
  if (host::Status ended = graph.render_data.invoke(kMethodEndColumns, none); ended.failed())
    return stop_after(run, ended);
  host::Status binding_failure;
  graph.input_binding =
      data_bind_table_columns(graph.input_data, graph.render_data.get(), graph, 0, &binding_failure);
  if (graph.input_binding == nullptr)
    return binding_failure.failed() ? stop_after(run, binding_failure) : stop(run);

  if (host::Status scanned = uniform_and_scan(run); scanned.failed()) return stop_after(run, scanned);
  if (state.parmBarChart != 0 &&
      (state.uniformMode == 1 ||
       (state.horizontalChart != 0 && (state.uniformMode == 3 || state.uniformMode == 4)) ||
       (state.horizontalChart == 0 && (state.uniformMode == 5 || state.uniformMode == 6)))) {
    // The category axis then gets no shared tick list.
    (void)graph.class_values_num.clear();
    (void)graph.class_values_num.reset();
    (void)graph.class_values_text.clear();
    (void)graph.class_values_text.reset();
  }
  shared_range_axes(run);

  // The map writers match and write names as the plot writers registered them, so they
  // see the name-literal flag as the plot writers did.
  if (state.literalNames != 0) graph.set_flag(kFlagNameLiterals);
  // A host failure of a map writer ends the run; the maps of user errors are only left out.
  host::Status maps;
  if (graph.dattrmap_usable != 0)
    maps =
        attrmap_write_discrete_maps(run.root, run.dattrmap_data, graph, run.section(Section::attribute_map));
  if (maps.code() >= 0 && graph.rattrmap_usable != 0)
    maps = attrmap_write_range_maps(run.root, run.rattrmap_data, graph, run.section(Section::attribute_map));
  if (maps.code() >= 0 && graph.group_map_mode != 0)
    maps = attrmap_write_group_maps(graph, run.section(Section::attribute_map),
                                    tpl::has_flag(run.procedure, kFlagCycleAttrs) ? 1 : 0);
  if (maps.code() < 0) return stop_after(run, maps);
  if (run.annotation_data != nullptr)
    (void)anno_write_annotations(run.root, run.annotation_data, graph, run.section(Section::annotation));

  graph.pct_level =
      tpl::option_given(run.procedure, kProcPctLevel) ? tpl::option_code(run.procedure, kProcPctLevel) : 1;
  if (tpl::option_given(run.procedure, kProcPctDecimals) &&
      tpl::option_number(run.procedure, kProcPctDecimals) >= 0) {
    graph.pct_decimals = tpl::option_code(run.procedure, kProcPctDecimals);
    graph.pct_decimals_given = 1;
  } else {
    graph.pct_decimals = 1;
  }
  return 0;
}
