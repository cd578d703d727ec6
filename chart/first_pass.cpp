/*
 * Walks the body statements once, in their order, and records in ChartRunState and GraphState what
 * later steps read. Plot statements go through plot_statement, which picks the primary plot and
 * sends summary plots on to summary_plot; axis statements go through axis_statement and gradient
 * legends through place_gradient_legend. The handlers share the reverse flags, the category order
 * and the set of used legend positions, so a statement's effect can depend on those before it. The
 * summary lists and the cycling mode come after the loop, because they need the finished flags.
 */
#include "chart/first_pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "chart/chart_tables.h"
#include "chart/ordered_axis.h"
#include "chart/plot_kinds.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/objects.h"
#include "template/components/axis_sublists.h"
#include "template/components/legend_bodies.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"

namespace {

namespace opt = chart_options;

// The template's writers know the response orders by name; CATEGORYORDER= gives them as codes.
static_assert(opt::plot::code::categoryorder_respasc == kOrderResponseAscending &&
              opt::plot::code::categoryorder_respdesc == kOrderResponseDescending);

namespace legend_position = opt::legend::code;

// A legend at the top or the bottom takes the corners beside it too.
struct PositionCorners {
  int32_t position;
  std::array<int32_t, 2> corners;
};
constexpr PositionCorners kCorners[] = {
    {legend_position::position_top, {legend_position::position_topright, legend_position::position_topleft}},
    {legend_position::position_bottom,
     {legend_position::position_bottomright, legend_position::position_bottomleft}},
};

// Works one way only: a top legend takes top, topright and topleft, while a legend at topright
// takes that corner alone and leaves top free.
void mark_position(ChartRunState& state, int32_t position) {
  LegendPositionSet& used = state.legends.legendPositionUsed;
  used.add(position);
  for (const PositionCorners& row : kCorners) {
    if (row.position != position) continue;
    for (int32_t corner : row.corners) used.add(corner);
  }
}

constexpr auto& kGradientPositions =
    tpl_gradient_legend_positions<opt::gradlegend::names, opt::legend::names>;

// Positions are handed out in statement order, so an earlier legend keeps its place and a later
// one has to move.
void place_gradient_legend(ChartRun& run, StatementNode* legend) {
  ChartRunState& state = run.state;
  // A legend over the limit gets its message and returns before any position is taken or the count
  // raised.
  if (state.legends.gradientLegendCount >= kMaxGradientLegends) {
    host::message<msg::chart::too_many_gradient_legends>();
    return;
  }
  const LegendPositionSet& used = state.legends.legendPositionUsed;
  const auto is_free = [&](const GradientLegendPosition& row) { return !used.contains(row.legend); };
  bool placed = false;
  if (tpl::option_given(legend, opt::gradlegend::slot::position)) {
    // A given position that the table doesn't hold gets no message and falls through to the
    // automatic choice; one that is taken gets a message first.
    const auto given =
        std::ranges::find(kGradientPositions, tpl::option_code(legend, opt::gradlegend::slot::position),
                          &GradientLegendPosition::gradient);
    if (given != std::end(kGradientPositions) && !is_free(*given)) {
      host::message<msg::chart::gradient_legend_position_taken>();
    } else if (given != std::end(kGradientPositions)) {
      mark_position(state, given->legend);
      placed = true;
    }
  }
  if (!placed) {
    // The first free one; the last when none is.
    auto chosen = std::ranges::find_if(kGradientPositions, is_free);
    // With no free row, find_if gives the end iterator, which must not be read; the last row is
    // used instead and so shares its place with another legend.
    if (chosen == std::end(kGradientPositions)) chosen = std::prev(std::end(kGradientPositions));
    mark_position(state, chosen->legend);
    // Stored as if the user had given it, so the legend writer reads it like any position.
    if (OptionSlot* slot = tpl::option_slot(legend, opt::gradlegend::slot::position)) {
      slot->kind = SlotNumber;
      slot_set_number(*slot, chosen->gradient);
    }
  }
  ++state.legends.gradientLegendCount;
}

// VBAR, VLINE and the vertical parameterised bars.
bool is_vertical_summary(const PlotKindRow& row) {
  return (row.has(kMarkBarChart) || row.is(PlotKind::line_chart)) && !row.has(kMarkHorizontal);
}

// Flips instead of setting, so that two reversals cancel: with reverse_y at 0, a horizontal plot
// makes it 1 and a YAXIS statement with REVERSE brings it back to 0.
void toggle(uint32_t& field) { field = field != 0 ? 0 : 1; }

// Called for each summary-class statement, primary or not, so the flags gather over all the
// overlaid plots.
host::Status summary_plot(ChartRun& run, const StatementNode* statement, const PlotKindRow& row) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  const bool parm = row.has(kMarkOwnDataBar);
  if (parm) {
    // Once a parameterised bar has been seen, later statements leave summarizedChart as it is;
    // chart_data_step runs the summary only when that flag is set.
    state.kind.parmBarChart = 1;
  } else if (state.kind.parmBarChart == 0) {
    state.kind.summarizedChart = 1;
  }
  if (tpl::option_given(statement, opt::plot::slot::limits) ||
      tpl::option_given(statement, opt::plot::slot::limitstat))
    state.kind.limitsRequested = 1;
  const bool horizontal = row.has(kMarkHorizontal);
  if (horizontal) {
    state.kind.horizontalChart = 1;
    if (row.is(PlotKind::dot)) state.kind.dotChart = 1;
    // A horizontal chart has its categories on Y or Y2, and the axis that this statement uses is
    // the one flipped.
    toggle(tpl::has_flag(statement, opt::plot::flag::y2axis) ? graph.reverse_y2 : graph.reverse_y);
  }
  if (row.has(kMarkBarChart)) state.kind.barChart = 1;
  if (is_vertical_summary(row)) ++state.plots.verticalSummaryCount;

  if (tpl::option_given(statement, opt::plot::slot::categoryorder)) {
    // A second CATEGORYORDER= after a response order is reported once per run, however many
    // follow, and still replaces the earlier order below.
    if (orders_by_response(graph.category_order) && state.plots.categoryOrderWarned == 0) {
      host::message<msg::chart::category_order_repeated>();
      state.plots.categoryOrderWarned = 1;
    }
    if (tpl::option_given(statement, opt::plot::slot::category)) {
      const VarInfo* info = nullptr;
      host::Status described = host::get_variable(
          graph.input_data, tpl::option_variable(statement, opt::plot::slot::category), &info);
      // A category variable that isn't found leaves the type unchanged and the walk goes on; other
      // host failures return to chart_first_pass, which fails the run.
      if (described.ok() && info != nullptr) {
        graph.category_var_type = static_cast<uint32_t>(info->type);
      } else if (!host::is_not_found(described.code())) {
        return described;
      }
    }
    graph.category_order = tpl::option_code(statement, opt::plot::slot::categoryorder);
    // The second axis is Y2 for a horizontal chart and X2 for a vertical one, so the flag to test
    // depends on the orientation: horizontal with Y2AXIS gives kAxisY2, vertical without X2AXIS
    // gives kAxisX.
    graph.ordered_axis = ordered_axis_of(
        horizontal, tpl::has_flag(statement, horizontal ? opt::plot::flag::y2axis : opt::plot::flag::x2axis));
  }
  return host::Status();
}

// Axis statements, each with the number ChartAxis gives it (chart/chart_axis.h).
struct AxisFields {
  ChartAxis axis;
  std::string_view keyword;
  // Pointers to members let axis_statement handle the four axes with one body: each row says which
  // GraphState fields its statement changes.
  uint32_t GraphState::*kind;
  uint32_t GraphState::*reverse;
  bool horizontal_axis;  // X or X2
};
constexpr std::array kAxes{
    AxisFields{kAxisX2, "X2AXIS", &GraphState::axis_kind_x2, &GraphState::reverse_x2, true},
    AxisFields{kAxisY2, "Y2AXIS", &GraphState::axis_kind_y2, &GraphState::reverse_y2, false},
    AxisFields{kAxisX, "XAXIS", &GraphState::axis_kind_x, &GraphState::reverse_x, true},
    AxisFields{kAxisY, "YAXIS", &GraphState::axis_kind_y, &GraphState::reverse_y, false},
};

// Null means the statement is no axis statement; chart_first_pass then passes over it.
const AxisFields* axis_of(const StatementNode* statement) {
  for (const AxisFields& axis : kAxes) {
    if (tpl::keyword_is(statement, axis.keyword)) return &axis;
  }
  return nullptr;
}

std::string_view axis_keyword(uint32_t ordered_axis) {
  for (const AxisFields& axis : kAxes) {
    if (axis.axis == ordered_axis) return axis.keyword;
  }
  return {};
}

// The axis kind TYPE= asks for; linear for any other code.
constexpr uint32_t kindOfType(int32_t type) {
  for (const AxisTypeRow& row : tpl_axis_types<opt::axis::names>)
    if (row.code == type) return row.kind;
  return kAxisLinear;
}

// Applies one axis statement. The options are independent of each other except DISCRETEORDER=,
// which has to be settled against an order that a plot or another axis has already set.
void axis_statement(ChartRun& run, const StatementNode* statement, const AxisFields& axis) {
  GraphState& graph = run.graph;
  if (tpl::option_given(statement, opt::axis::slot::label)) {
    // X and X2 share one maximum, as do Y and Y2: labels of 12 and 20 on XAXIS and X2AXIS leave 20
    // in longest_x_label.
    int32_t& longest = axis.horizontal_axis ? graph.longest_x_label : graph.longest_y_label;
    longest =
        std::max(longest, static_cast<int32_t>(tpl::option_text(statement, opt::axis::slot::label).size()));
  }
  const int32_t bands = tpl::option_code(statement, opt::axis::slot::colorbands);
  if (bands == opt::axis::code::colorbands_odd || bands == opt::axis::code::colorbands_even)
    (axis.horizontal_axis ? graph.color_bands_x : graph.color_bands_y) = 1;
  if (tpl::option_given(statement, opt::axis::slot::type))
    graph.*axis.kind = kindOfType(tpl::option_code(statement, opt::axis::slot::type));
  if (tpl::has_flag(statement, opt::axis::flag::reverse)) toggle(graph.*axis.reverse);

  // A response order from a plot's CATEGORYORDER= outranks DISCRETEORDER=, which is then ignored
  // without a message.
  if (!tpl::option_given(statement, opt::axis::slot::discreteorder) ||
      orders_by_response(graph.category_order))
    return;
  const int32_t order = tpl::option_code(statement, opt::axis::slot::discreteorder);
  // Zero means no order has been chosen yet, so the first axis statement with DISCRETEORDER= sets
  // both the order and its axis.
  if (graph.category_order == 0) {
    graph.category_order = order;
    graph.ordered_axis = static_cast<uint32_t>(axis.axis);
    return;
  }
  // Two axes now compete. The category axis is Y for a chart known to be horizontal by this point,
  // else X; an order already held by that axis stays.
  const uint32_t category_axis = ordered_axis_of(run.state.kind.horizontalChart != 0, false);
  if (graph.ordered_axis == category_axis) {
    // The message names the statement whose order is dropped; six characters hold the longest axis
    // keyword, such as X2AXIS.
    std::string_view keyword = tpl::keyword_of(statement);
    host::message<msg::chart::discrete_order_conflict>(
        keyword.substr(0, std::min<size_t>(keyword.size(), 6)));
    return;
  }
  // The earlier order sat on another axis, so it gives way: the message names that axis before
  // ordered_axis is overwritten.
  host::message<msg::chart::discrete_order_conflict>(axis_keyword(graph.ordered_axis));
  graph.category_order = order;
  graph.ordered_axis = static_cast<uint32_t>(axis.axis);
}

host::Status plot_statement(ChartRun& run, StatementNode* statement, const PlotKindRow& row,
                            int32_t position) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  const int32_t plot_class = row.primary_class;
  // Strictly greater, so the first statement of the highest class stays primary: classes 1, 2, 2
  // make the second statement primary and the third changes nothing.
  const bool becomes_primary = plot_class > state.kind.primaryClass;
  if (becomes_primary) {
    state.kind.primaryClass = plot_class;
    state.kind.primaryIndex = position;
    std::memcpy(graph.stmt_flags.data(), statement->flags.bytes, graph.stmt_flags.size());
    VU_TRY(tpl_find_primary_axis_variables(statement, row.has(kMarkHorizontal), graph,
                                           chart_primary_axis_table()));
  }
  const bool fit = row.has(kMarkFit);
  // Only an unset mode is changed, which keeps the all_plots mode that chart_read_by_settings may
  // have chosen for UNIFORM=.
  if (fit && becomes_primary && !tpl::has_flag(statement, opt::plot::flag::nomarkers) &&
      graph.group_map_mode == GroupMapMode::none)
    graph.group_map_mode = GroupMapMode::fits;
  if (plot_class == kSummaryClass) VU_TRY(summary_plot(run, statement, row));
  // Unlike summary plots, a box plot counts only when it becomes primary, so a second one doesn't
  // flip the reverse flag again.
  if (plot_class == kBoxClass && becomes_primary) {
    state.kind.boxPlot = 1;
    graph.box_present = 1;
    if (row.has(kMarkHorizontal)) {
      state.kind.horizontalChart = 1;
      toggle(tpl::has_flag(statement, opt::plot::flag::y2axis) ? graph.reverse_y2 : graph.reverse_y);
      // The response axis of a horizontal box is X or X2, that of a vertical one Y or Y2, hence
      // the different flag in each branch.
      state.kind.boxOnSecondaryAxis = tpl::has_flag(statement, opt::plot::flag::x2axis) ? 1 : 0;
    } else {
      state.kind.boxOnSecondaryAxis = tpl::has_flag(statement, opt::plot::flag::y2axis) ? 1 : 0;
    }
  }
  // Holds for overlays too, whatever the primary plot is. Both binned_on flags can end up set, and
  // the data step then joins the ranges of X and X2.
  if (row.is(PlotKind::density) || row.is(PlotKind::histogram)) {
    state.kind.histogramOrDensity = 1;
    if (row.is(PlotKind::histogram)) ++state.plots.histogramCount;
    (tpl::has_flag(statement, opt::plot::flag::x2axis) ? state.plots.binned_on_x2 : state.plots.binned_on_x) =
        true;
  }
  if (plot_class == kHeatMapClass && becomes_primary) {
    const bool computed = !row.is(PlotKind::heatmap_parm);
    if (computed) state.kind.computedHeatMap = 1;
    state.kind.heatMapPresent = 1;
    // Reads axis_scales_shared, so chart_read_by_settings has to run before this pass. The flags
    // are cleared in the statement itself, and later readers of it find them off.
    if (computed && state.uniform.axis_scales_shared &&
        (tpl::has_flag(statement, opt::heatmap::flag::showxbins) ||
         tpl::has_flag(statement, opt::heatmap::flag::showybins))) {
      host::message<msg::chart::show_bins_uniform>();
      tpl::clear_flag(statement, opt::heatmap::flag::showxbins);
      tpl::clear_flag(statement, opt::heatmap::flag::showybins);
    }
  }
  return host::Status();
}

}  // namespace

host::Status chart_first_pass(ChartRun& run) {
  ChartRunState& state = run.state;
  int32_t position = 0;
  // The position counts each body statement, including those skipped by continue: a plot after one
  // SYMBOL statement has index 1.
  for (StatementNode* statement = run.procedure->next; statement != nullptr;
       statement = statement->next, ++position) {
    if (tpl::keyword_is(statement, "STYLEATTRS") || tpl::keyword_is(statement, "SYMBOL")) continue;
    if (tpl::keyword_is(statement, "DISCRETELEGEND") || tpl::keyword_is(statement, "KEYLEGEND")) {
      state.legends.noLegendStatement = false;
      ++state.legends.discreteLegendCount;
      continue;
    }
    if (tpl::keyword_is(statement, "GRADLEGEND")) {
      state.legends.noLegendStatement = false;
      place_gradient_legend(run, statement);
      continue;
    }
    // A kind with primary class 0 isn't handled as a plot here and goes on to the tests below.
    if (const PlotKindRow* row = chart_plot_kind(statement); row != nullptr && row->primary_class != 0) {
      if (host::Status status = plot_statement(run, statement, *row, position); status.failed())
        return run.fail(status);
      continue;
    }
    if (tpl::keyword_is(statement, "XAXISTABLE") || tpl::keyword_is(statement, "YAXISTABLE")) {
      // Without LOCATION= an axis table counts as outside.
      if (!tpl::option_given(statement, opt::axis_table::slot::location) ||
          tpl::option_code(statement, opt::axis_table::slot::location) ==
              opt::axis_table::code::location_outside)
        state.axes.outsideAxisTable = 1;
      continue;
    }
    if (const AxisFields* axis = axis_of(statement)) axis_statement(run, statement, *axis);
  }

  GraphState& graph = run.graph;
  // Parameterised bars need only the responses and axes; summarized charts also need the three
  // lists made below. A chart with neither creates none.
  if (state.kind.summarizedChart != 0 || state.kind.parmBarChart != 0) {
    for (host::List* list : {&graph.summary_responses, &graph.summary_axes}) {
      if (host::Status made = host::List::create(*list, run.root); made.failed()) return run.fail(made);
    }
  }
  if (state.kind.summarizedChart != 0) {
    for (host::List* list : {&graph.summary_stats, &graph.summary_label_flags, &graph.summary_limits}) {
      if (host::Status made = host::List::create(*list, run.root); made.failed()) return run.fail(made);
    }
  }
  // With NOCYCLEATTRS, cycling_mode and style_index keep the values they had before this pass.
  if (!tpl::has_flag(run.procedure, opt::proc::flag::nocycleattrs)) {
    graph.cycling_mode = tpl_choose_cycling_mode(run.procedure, chart_plot_list_table());
    graph.style_index = 1;
  }
  return host::Status();
}
