/*
 * Walks the procedure's statements in list order and sends each to the writer of its kind, which
 * adds to a template section such as plot, symbol or one of the legend sections. On the way it
 * records in the run state what was met: plots, linear fits, axis statements, legend positions and
 * a band's model name. The steps after the walk depend on these records: axis tables are written
 * or registered, a linear fit on a log axis and a graph without a plot are refused, automatic
 * legends are added, and the band's model name is looked up. A refusal writes a message and stops
 * the run, while a failing host call ends it as a failure.
 */
#include "chart/second_pass.h"

#include <array>
#include <cfloat>
#include <cstring>
#include <string>
#include <string_view>

#include "chart/automatic_legends.h"
#include "chart/chart_tables.h"
#include "chart/component_writers.h"
#include "chart/ordered_axis.h"
#include "chart/plot_kinds.h"
#include "chart/plot_writer.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/genv.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "template/components/legend_bodies.h"
#include "template/components/symbols.h"
#include "template/data/data_scan.h"
#include "template/data/render_binding.h"
#include "template/data/stacked_extents.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"
#include "template/plot/statement_dispatch.h"
#include "template/plot/statement_names.h"
#include "template/plot/summary_roles.h"
#include "template/template_status.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"
#include "template/text/titles.h"

namespace {

namespace opt = chart_options;

// This procedure's own statements: its axes and axis tables, named apart from the panel
// procedure's. Axis tables stand before the axes whose keywords begin theirs.
constexpr std::array kOwnStatements{
    StatementActionRow{"XAXISTABLE", StatementAction::axis_table},
    StatementActionRow{"YAXISTABLE", StatementAction::axis_table},
    StatementActionRow{"YAXIS", StatementAction::axis},
    StatementActionRow{"XAXIS", StatementAction::axis},
    StatementActionRow{"Y2AXIS", StatementAction::axis},
    StatementActionRow{"X2AXIS", StatementAction::axis},
};

// Axis statements by slot, with their keywords and remembered-type fields.
struct AxisRow {
  std::string_view keyword;
  ChartAxis slot;
  // A pointer to member, so that the axis case of the dispatch can set the right field from the
  // table row without a switch of its own.
  bool AxisRecords::*linear_type;
};
constexpr std::array kAxisRows{
    AxisRow{"YAXIS", kAxisY, &AxisRecords::linearTypeY},
    AxisRow{"XAXIS", kAxisX, &AxisRecords::linearTypeX},
    AxisRow{"Y2AXIS", kAxisY2, &AxisRecords::linearTypeY2},
    AxisRow{"X2AXIS", kAxisX2, &AxisRecords::linearTypeX2},
};

namespace legend_position = opt::legend::code;

// The side of the graph each legend POSITION= stands on.
struct PositionSide {
  int32_t position;
  LegendSide side;
};
// Corner positions count as top or bottom, so a legend goes to the left or right side only with
// the plain left or right position.
constexpr auto kPositionSides = keyword_table<opt::legend::names::keyword::position, &PositionSide::position>(
    "kPositionSides", {{legend_position::position_top, LegendSide::top},
                       {legend_position::position_topright, LegendSide::top},
                       {legend_position::position_topleft, LegendSide::top},
                       {legend_position::position_right, LegendSide::right},
                       {legend_position::position_bottomright, LegendSide::bottom},
                       {legend_position::position_bottom, LegendSide::bottom},
                       {legend_position::position_bottomleft, LegendSide::bottom},
                       {legend_position::position_left, LegendSide::left}});

// None for a code that is no legend position.
LegendSide side_of_position(int32_t position) {
  for (const PositionSide& row : kPositionSides)
    if (row.position == position) return row.side;
  return LegendSide::none;
}

// Picks the side for legends outside the graph. Example with two legends, both POSITION=TOP: the
// first is remembered in firstLegendPosition, the second equals it, and the side becomes top. A
// third legend without a position would then move the side to bottom.
void outer_legend_rule(ChartRun& run, const StatementNode* legend) {
  ChartRunState& state = run.state;
  // A single discrete legend without gradient legends needs no side; discreteLegendOrdinal then
  // stays as it is.
  if (!(state.legends.discreteLegendCount > 1 || state.legends.gradientLegendCount > 0)) return;
  const bool has_position = tpl::option_given(legend, opt::legend::slot::position);
  const int32_t p = has_position ? tpl::option_code(legend, opt::legend::slot::position) : 0;
  LegendSide& side = state.legends.OutsideLegendSide;
  if (side == LegendSide::none) {
    // Outside legends once a legend shares the position of the first one given, or takes a
    // position already used.
    bool outside = false;
    if (has_position) {
      // 0 means that no position has been remembered yet.
      if (state.legends.firstLegendPosition == 0)
        state.legends.firstLegendPosition = p;
      else
        outside = p == state.legends.firstLegendPosition;
      if (state.legends.legendPositionUsed.contains(p)) outside = true;
      if (outside) side = side_of_position(p);
    } else if (state.legends.legendPositionUsed.contains(legend_position::position_bottom)) {
      side = LegendSide::bottom;
    }
  } else {
    // Once a side is chosen, each later legend replaces it, so the last one decides.
    side = has_position ? side_of_position(p) : LegendSide::bottom;
  }
  // The legend was already written with the old ordinal, so this number is for the next one.
  // Inside legends do not come here and take no number.
  ++state.legends.discreteLegendOrdinal;
}

// The plot bookkeeping before the plot writer.
void plot_bookkeeping(ChartRun& run, const StatementNode* statement, bool& histogram_met) {
  // Has to run before the plot writer, which receives the graph with the marks set here.
  // histogram_met lives in the caller and carries over from one statement to the next.
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  const PlotKindRow* row = chart_plot_kind(statement);
  // A statement without a row gets kind none and still counts as a written plot below.
  const PlotKind kind = row != nullptr ? row->kind : PlotKind::none;
  const bool density = kind == PlotKind::density;
  const bool histogram = kind == PlotKind::histogram;
  if (density || histogram) {
    state.kind.histogramOrDensity = 1;
    if (density) {
      const int32_t scale = tpl::option_given(statement, opt::density::slot::scale)
                                ? tpl::option_code(statement, opt::density::slot::scale)
                                : 0;
      // Applies to a density that stands before the first histogram in the list, if the chart has
      // a histogram or the density is scaled as percent or count. For DENSITY then HISTOGRAM the
      // density gets the mark; in the reverse order histogram_met is already true and it does not.
      const bool hidden =
          !histogram_met && (state.plots.histogramCount > 0 || scale == opt::density::code::scale_percent ||
                             scale == opt::density::code::scale_count);
      graph.set_flag(opt::mark::hidden_histogram, hidden);
    } else {
      graph.set_flag(opt::mark::hidden_histogram, false);
      histogram_met = true;
    }
    // With one histogram and one density the density is marked and the histogram is not; with two
    // histograms both are.
    if (state.plots.histogramCount > 1 || (state.plots.histogramCount > 0 && density))
      graph.set_flag(opt::mark::several_histograms);
    if (state.uniform.axis_scales_shared) graph.set_flag(opt::mark::shared_ranges);
  }
  // An ellipse counts as a plot of its own only if the axis scales are not shared and it has no
  // CLIP flag. Otherwise just ellipseSeen is set, which later selects the message for a graph with
  // nothing but ellipses.
  if (kind == PlotKind::ellipse || kind == PlotKind::ellipse_parm) {
    state.kind.ellipseSeen = 1;
    if (state.uniform.axis_scales_shared)
      graph.set_flag(opt::mark::shared_ranges);
    else if (!tpl::has_flag(statement, opt::ellipse::flag::clip))
      state.plots.plotWritten = 1;
  } else {
    state.plots.plotWritten = 1;
  }
  // The last band with a nonempty name wins. The name is checked at the end of the pass, not here.
  if (kind == PlotKind::band && tpl::option_given(statement, opt::band::slot::modelname)) {
    const std::string_view name = tpl::option_text(statement, opt::band::slot::modelname);
    if (!name.empty())
      state.plots.bandModelName = host_make_string(name.data(), static_cast<int64_t>(name.size()));
  }
  // Bar charts and line charts that are not horizontal. The mark is set on each of them once the
  // chart has more than one.
  const bool vertical_summary = row != nullptr && (row->has(kMarkBarChart) || kind == PlotKind::line_chart) &&
                                !row->has(kMarkHorizontal);
  if (vertical_summary && state.plots.verticalSummaryCount > 1) graph.set_flag(opt::mark::several_vertical);
}

// Reads what the plot writer left in the graph, so it has to follow that call directly, before the
// flags of the next statement are copied in.
void after_plot_writer(ChartRun& run, const StatementNode* statement) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (graph.flag(opt::mark::count_response)) state.plots.integerResponse = 1;
  if ((state.kind.summarizedChart != 0 || state.kind.boxPlot != 0) && graph.ordered_axis != kAxisNone &&
      state.plots.orderedAxisUsed == 0) {
    const bool x2 = tpl::has_flag(statement, opt::plot::flag::x2axis);
    const bool y2 = tpl::has_flag(statement, opt::plot::flag::y2axis);
    const bool horizontal = state.kind.horizontalChart != 0;
    // The categories of a horizontal chart lie on the y side, so its Y2AXIS flag decides there and
    // X2AXIS otherwise. The order counts as used once a plot stands on the very axis it was made
    // for.
    if (graph.ordered_axis == ordered_axis_of(horizontal, horizontal ? y2 : x2))
      state.plots.orderedAxisUsed = 1;
  }
}

// The axis tables: those inside written now, the others registered for later.
host::Status axis_tables_now(ChartRun& run) {
  // Runs after the dispatch loop, so inside tables follow the plots in the plot section wherever
  // they stand in the list.
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  for (StatementNode* statement = run.procedure->next; statement != nullptr; statement = statement->next) {
    if (!tpl::keyword_is(statement, "XAXISTABLE") && !tpl::keyword_is(statement, "YAXISTABLE")) continue;
    // The main loop has moved past this statement, so its flags have to be loaded again before a
    // writer sees it.
    run.load_writer_flags(statement);
    // Needs LOCATION=INSIDE and a chart that is not summarized. An inside table of a bar chart
    // with summarizedChart set is therefore registered for later as well.
    if (tpl::option_given(statement, opt::axis_table::slot::location) &&
        tpl::option_code(statement, opt::axis_table::slot::location) ==
            opt::axis_table::code::location_inside &&
        state.kind.summarizedChart == 0) {
      // The writer requires these two counters, but their results are not used here.
      int32_t left = 0, right = 0;
      // A table's own messages leave it out; a failing host call ends the run.
      VU_TRY(
          run.check_host_call(chart_write_axis_tables(*statement, graph, run.section(Section::plot), nullptr,
                                                      0, state.kind.horizontalChart, left, right)));
    } else {
      // A failing host call here would leave a column unbound and the graph drawn without it.
      VU_TRY(tpl_register_axis_table_columns(run.root, statement, graph, state.kind.summarizedChart != 0,
                                             state.kind.horizontalChart != 0, chart_write_role_variable,
                                             chart_primary_axis_table()));
      state.axes.axisTablesDeferred = 1;
    }
  }
  // No plot stands on the ordered axis, so the order is dropped. This waits until the tables are
  // done, because they are handed the graph with the order still in it.
  if (state.plots.orderedAxisUsed == 0) {
    graph.category_order = 0;
    graph.ordered_axis = kAxisNone;
  }
  // Clears the first eight flag bytes, so that the last table's flags do not reach the steps that
  // follow.
  std::memset(graph.stmt_flags.data(), 0, 8);
  return host::Status();
}

// A linear REG on an axis declared LOG.
bool reg_on_log_axis(const ChartRun& run) {
  // Both directions must have a linear fit recorded and at least one axis statement must exist;
  // otherwise nothing can clash.
  const ChartRunState& state = run.state;
  if (!state.axes.linear_fit_x.any() || !state.axes.linear_fit_y.any() || !run.has_axis_statement())
    return false;
  // An axis without a statement, or without TYPE=, does not count as log.
  auto log_axis = [&](ChartAxis slot) {
    const StatementNode* axis = run.axis_statement(slot);
    return axis != nullptr && tpl::option_given(axis, opt::axis::slot::type) &&
           tpl::option_code(axis, opt::axis::slot::type) == opt::axis::code::type_log;
  };
  bool log = false;
  // Looks just at the axes a linear fit was drawn on. A REG with the X2AXIS flag sets x.secondary,
  // so TYPE=LOG on XAXIS does no harm while the same on X2AXIS is refused.
  if (state.axes.linear_fit_x.primary) log = log || log_axis(kAxisX);
  if (state.axes.linear_fit_x.secondary) log = log || log_axis(kAxisX2);
  if (state.axes.linear_fit_y.primary) log = log || log_axis(kAxisY);
  if (state.axes.linear_fit_y.secondary) log = log || log_axis(kAxisY2);
  return log;
}

// The response shows counts only when every statistic is a frequency.
host::Status integer_check(ChartRun& run) {
  // Can only withdraw integerResponse, which one plot with a count response is enough to set. A
  // chart that is not summarized, or has no summary statistics, keeps it.
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (state.plots.integerResponse == 0 || state.kind.summarizedChart == 0 || !graph.summary_stats)
    return host::Status();
  bool only = true;
  VU_TRY(tpl_only_frequencies(graph, only));
  if (!only) state.plots.integerResponse = 0;
  return host::Status();
}

// Every body statement to its writer, in list order.
host::Status dispatch_statements(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  host::Stream& plot = run.section(Section::plot);
  // Decided once for the whole list, but the mark has to be set again for each statement, after
  // its flags are copied in.
  const bool cycle_attrs = tpl::has_flag(run.procedure, opt::proc::flag::cycleattrs) ||
                           graph.cycling_mode == CyclingMode::same_keyword;
  bool histogram_met = false;
  // Counts all statements, including those skipped by continue, since the loop header advances it.
  // It must do so to be comparable with primaryIndex.
  int32_t position = 0;
  // A label or tip may name a variable that a later chart summarizes.
  chart_plan_summary_columns(run.procedure->next, graph);
  for (StatementNode* statement = run.procedure->next; statement != nullptr;
       statement = statement->next, ++position) {
    // Comes first in the loop body: the marks set below are added to the flags of this statement.
    copy_statement_flags(graph, statement);
    const StatementAction action = tpl_statement_action(kOwnStatements, statement);
    // Such a statement writes nothing here; its case in the switch below is there for completeness
    // and is not reached.
    if (action == StatementAction::style_attrs) continue;
    if (cycle_attrs) graph.set_flag(opt::mark::cycle_attrs);
    run.mark_name_literals();
    // With primaryClass below 1 no statement is primary, whatever primaryIndex holds.
    const int32_t primary = state.kind.primaryClass >= 1 && position == state.kind.primaryIndex ? 1 : 0;

    switch (action) {
      case StatementAction::plot:
        plot_bookkeeping(run, statement, histogram_met);
        // A plot that ran out of memory ends the run as such, like the other writers.
        VU_TRY(run.check(chart_write_plot_statement(*statement, graph, plot, primary != 0)));
        after_plot_writer(run, statement);
        break;
      case StatementAction::style_attrs:
      case StatementAction::panelby: break;
      case StatementAction::reference_line: {
        VU_TRY(run.check(chart_write_reference_lines(*statement, graph, plot)));
        const OptionSlot* values = tpl::option_slot(statement, opt::refline::slot::values);
        // The slot holds neither a number nor text here, and the statement has the LABEL flag. A
        // fixed value such as 5 does not set the field, even when it is labelled.
        if (values != nullptr && values->kind != SlotAbsent && values->kind != SlotNumber &&
            values->kind != SlotText && tpl::has_flag(statement, opt::refline::flag::label))
          state.plots.labelledColumnRefline = 1;
        break;
      }
      case StatementAction::drop_line:
        VU_TRY(run.check(chart_write_drop_line(*statement, graph, plot)));
        break;
      case StatementAction::legend_item:
        VU_TRY(run.check(legend_write_legend_item(*statement, graph, run.section(Section::legend_item),
                                                  chart_legend_item_table())));
        break;
      case StatementAction::discrete_legend: {
        const bool inside =
            tpl::option_given(statement, opt::legend::slot::location) &&
            tpl::option_code(statement, opt::legend::slot::location) == opt::legend::code::location_inside;
        // A legend's own warnings do not stop the run; a failing host call does.
        VU_TRY(run.check_host_call(chart_write_discrete_legend(
            *statement, graph, run.section(inside ? Section::inside_legend : Section::outside_legend),
            state.legends.discreteLegendCount, state.legends.discreteLegendOrdinal)));
        // Called after the write, because it advances the ordinal the writer was just given.
        if (!inside) outer_legend_rule(run, statement);
        break;
      }
      case StatementAction::gradient_legend:
        // Legends beyond the limit are not written, yet the ordinal still counts them.
        if (state.legends.gradientLegendOrdinal < kMaxGradientLegends) {
          VU_TRY(run.check_host_call(chart_write_continuous_legends(
              *statement, graph, run.section(Section::continuous_legend), state.legends.gradientLegendCount,
              state.legends.gradientLegendOrdinal)));
        }
        ++state.legends.gradientLegendOrdinal;
        break;
      // Left to axis_tables_now, which runs after this loop.
      case StatementAction::axis_table: break;
      case StatementAction::inset:
        // The inset's own messages do not stop the run; a failing host call does.
        VU_TRY(run.check_host_call(chart_write_inset(*statement, graph, plot)));
        break;
      case StatementAction::symbol: {
        TemplateOut out(run.section(Section::symbol));
        VU_TRY(run.check(tpl_write_symbol_definition(statement, out, chart_symbol_slots())));
        break;
      }
      // Writes nothing, but remembers the statement for its slot, where reg_on_log_axis finds it.
      // A later statement with the same keyword replaces it, while a linear type once recorded
      // stays set.
      case StatementAction::axis:
        for (const AxisRow& axis : kAxisRows) {
          if (!tpl::keyword_is(statement, axis.keyword)) continue;
          run.axis_statement(axis.slot) = statement;
          if (tpl::option_given(statement, opt::axis::slot::type) &&
              tpl::option_code(statement, opt::axis::slot::type) == opt::axis::code::type_linear)
            state.axes.*axis.linear_type = true;
          break;
        }
        break;
      case StatementAction::fit_plot: {
        state.plots.fitWritten = 1;
        VU_TRY(run.check(chart_write_fit_plot(*statement, graph, plot, primary)));
        state.plots.plotWritten = 1;
        // Without DEGREE= the fit counts as linear, and so does DEGREE=1; DEGREE=2 is not recorded
        // and may stand on a log axis. Each linear fit marks one x axis and one y axis, secondary
        // where the flag says so.
        if (const PlotKindRow* fit = chart_plot_kind(statement);
            fit != nullptr && fit->is(PlotKind::reg) &&
            (!tpl::option_given(statement, opt::reg::slot::degree) ||
             tpl::option_number(statement, opt::reg::slot::degree) < 2)) {
          LinearFitAxes& x = state.axes.linear_fit_x;
          LinearFitAxes& y = state.axes.linear_fit_y;
          (tpl::has_flag(statement, opt::plot::flag::x2axis) ? x.secondary : x.primary) = true;
          (tpl::has_flag(statement, opt::plot::flag::y2axis) ? y.secondary : y.primary) = true;
        }
        break;
      }
    }
  }
  return host::Status();
}

}  // namespace

host::Status chart_second_pass(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  // Most failures in the loop have already gone through run.check or run.check_host_call, so the
  // status is returned as it is.
  VU_TRY(dispatch_statements(run));
  if (host::Status registered = axis_tables_now(run); registered.failed()) return run.fail(registered);
  if (reg_on_log_axis(run)) {
    host::message<msg::chart::reg_on_log_axis>();
    return run.stop();
  }
  // Tested after the whole list, since any statement may be the one that draws. An ellipse that
  // did not count as a plot gets its own message.
  if (state.plots.plotWritten == 0) {
    if (state.kind.ellipseSeen != 0)
      host::message<msg::chart::ellipse_alone>();
    else
      host::message<msg::chart::no_plot_statement>();
    return run.stop();
  }
  if (host::Status written = chart_write_automatic_legends(run); written.failed()) return run.fail(written);
  // Follows the whole dispatch, because each plot may set integerResponse.
  if (host::Status checked = integer_check(run); checked.failed()) return run.fail(checked);
  // Looked up after all statements and automatic legends, so a name entered later than the band
  // statement is still found. A name that is absent stops the run with a message; a lookup that
  // fails ends it as a failure.
  if (state.plots.bandModelName != nullptr) {
    bool present = false;
    if (host::Status looked =
            graph.legend_names.contains(host::Value::atom(state.plots.bandModelName), present);
        looked.failed())
      return run.fail(looked);
    if (!present) {
      host::message<msg::chart::band_model_not_found>();
      return run.stop();
    }
  }
  return host::Status();
}
