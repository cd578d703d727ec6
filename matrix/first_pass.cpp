/*
 * Walks the procedure's statements once, in the order written, and gathers what later steps ask
 * about them: run.flags takes the plot kinds seen, the primary plot and the gradient legend
 * places, and GraphState takes the category order, reversals, colour bands and group map mode.
 * Each statement goes to the handler for its kind, and several handlers read what earlier
 * statements left, so statement order affects the result. Settings that depend on the whole list,
 * such as the final row axis direction and the forced UNISCALE, are worked out after the loop.
 */
#include "matrix/first_pass.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/matrix_tables.h"
#include "matrix/plot_kinds.h"
#include "matrix/statement_dispatch.h"
#include "matrix_options.h"
#include "template/components/legend_bodies.h"
#include "template/plot/plot_codes.h"
#include "template/plot/plot_list_checks.h"
#include "template/plot/primary_axis.h"
#include "template/plot/statement_access.h"

namespace {

namespace opt = matrix_options;

// The template's writers know the response orders by name; CATEGORYORDER= gives them as codes.
static_assert(opt::plot::code::categoryorder_respasc == kOrderResponseAscending &&
              opt::plot::code::categoryorder_respdesc == kOrderResponseDescending);

// A second toggle undoes the first: REVERSE on ROWAXIS sets reverse_y to 1, and the toggle for
// horizontal category charts after the loop brings it back to 0.
void toggle(uint32_t& field) { field = field != 0 ? 0 : 1; }

// Runs for every summary-class plot, whether or not it became the primary one. The flags are only
// ever raised here, so they describe all such statements seen so far.
void bar_type_statement(MatrixRun& run, const StatementNode* statement, const PlotKindRow& row) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  if (row.has(kMarkOwnDataBar)) flags.parm_bar_present = true;
  if (row.has(kMarkBasicBar)) flags.basic_bar_present = true;
  // The own-data test has to come first: a summarized chart counts as summarised only if neither
  // its own row nor an earlier statement raised parm_bar_present.
  if (row.has(kMarkSummarizedChart) && !flags.parm_bar_present) flags.summarised_present = true;
  if (tpl::option_given(statement, opt::plot::slot::limits) ||
      tpl::option_given(statement, opt::plot::slot::limitstat))
    flags.limits_requested = true;
  if (row.has(kMarkHorizontal)) flags.horizontal = true;
  if (row.is(PlotKind::dot)) flags.dot_present = true;
  if (row.has(kMarkBarChart)) flags.bar_present = true;
  if (row.is(PlotKind::line_chart)) flags.line_chart_present = true;
  if (!tpl::option_given(statement, opt::plot::slot::categoryorder)) return;
  // The message appears once per run, but the newer CATEGORYORDER= still replaces the earlier
  // order below.
  if (orders_by_response(graph.category_order) && !flags.category_order_warned) {
    host::message<msg::matrix::category_order_repeated>();
    flags.category_order_warned = true;
  }
  graph.category_order = tpl::option_code(statement, opt::plot::slot::categoryorder);
  // Reads flags.horizontal, so this statement's own orientation must already have been recorded
  // above.
  graph.ordered_axis = flags.horizontal ? kCategoryAxisRow : kCategoryAxisColumn;
}

// Row order matters: without a usable POSITION= the first free row is taken, and the last row is
// the one shared when all are occupied.
constexpr auto& kGradientPositions =
    tpl_gradient_legend_positions<opt::gradlegend::names, opt::legend::names>;

// The looked-up row is dereferenced unchecked, so the position must be one that
// legend_position_row knows.
int32_t position_bit(int32_t position) { return legend_position_row(position)->bit; }

void place_gradient_legend(MatrixRun& run, StatementNode* legend) {
  MatrixRunFlags& flags = run.flags;
  if (flags.gradlegend_count >= kMaxGradientLegends) {
    host::message<msg::matrix::too_many_gradient_legends>();
    return;
  }
  // A reference, so marking a place below updates the run's flags. The bits belong to the legend
  // code of a row, not to its gradient code.
  int32_t& taken = flags.gradlegend_positions;
  const auto is_free = [&](const GradientLegendPosition& row) {
    return (taken & position_bit(row.legend)) == 0;
  };
  auto chosen = std::end(kGradientPositions);
  if (tpl::option_given(legend, opt::gradlegend::slot::position)) {
    const auto given =
        std::ranges::find(kGradientPositions, tpl::option_code(legend, opt::gradlegend::slot::position),
                          &GradientLegendPosition::gradient);
    if (given != std::end(kGradientPositions) && is_free(*given))
      chosen = given;
    else
      host::message<msg::matrix::gradient_legend_position_taken>();
  }
  // Reached without a choice when POSITION= is absent, not in the table or already taken.
  if (chosen == std::end(kGradientPositions)) {
    // The first free one; the last when none is.
    chosen = std::ranges::find_if(kGradientPositions, is_free);
    if (chosen == std::end(kGradientPositions)) chosen = std::prev(std::end(kGradientPositions));
    // Stored as if the user had given it, so that the legend writer reads it like any position.
    if (OptionSlot* slot = tpl::option_slot(legend, opt::gradlegend::slot::position)) {
      slot->kind = SlotNumber;
      slot_set_number(*slot, chosen->gradient);
    }
  }
  taken |= position_bit(chosen->legend);
  ++flags.gradlegend_count;
}

// An order by response already in force makes DISCRETEORDER= ignored without a message. Otherwise
// the first order given is stored, and a second one meets the conflict rule below.
void axis_statement(MatrixRun& run, const StatementNode* statement, bool column_axis) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  const CategoryAxis this_axis = column_axis ? kCategoryAxisColumn : kCategoryAxisRow;
  if (tpl::option_given(statement, opt::axis::slot::discreteorder) &&
      !orders_by_response(graph.category_order)) {
    const int32_t order = tpl::option_code(statement, opt::axis::slot::discreteorder);
    if (graph.category_order == 0) {
      graph.category_order = order;
      graph.ordered_axis = this_axis;
    } else {
      // The stored order survives if it lies on the category axis as known so far. With vertical
      // charts, COLAXIS then ROWAXIS keeps the COLAXIS order and the message names ROWAXIS;
      // ROWAXIS then COLAXIS replaces the order, and the message again names ROWAXIS, whose order
      // is dropped.
      const bool category_axis_kept = (!flags.horizontal && graph.ordered_axis == kCategoryAxisColumn) ||
                                      (flags.horizontal && graph.ordered_axis == kCategoryAxisRow);
      if (category_axis_kept) {
        std::string_view keyword = tpl::keyword_of(statement);
        host::message<msg::matrix::discrete_order_conflict>(keyword);
      } else {
        host::message<msg::matrix::discrete_order_conflict>(
            std::string_view(graph.ordered_axis == kCategoryAxisColumn ? "COLAXIS" : "ROWAXIS"));
        graph.category_order = order;
        graph.ordered_axis = this_axis;
      }
    }
  }
  if (tpl::option_given(statement, opt::axis::slot::colorbands)) {
    const int32_t bands = tpl::option_code(statement, opt::axis::slot::colorbands);
    if (bands == opt::axis::code::colorbands_odd || bands == opt::axis::code::colorbands_even)
      (column_axis ? graph.color_bands_x : graph.color_bands_y) = 1;
  }
  if (tpl::has_flag(statement, opt::axis::flag::reverse))
    toggle(column_axis ? graph.reverse_x : graph.reverse_y);
}

host::Status plot_statement(MatrixRun& run, StatementNode* statement, const PlotKindRow& row,
                            int32_t position) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  const int32_t plot_class = row.primary_class;
  const bool heat_map = row.is(PlotKind::heatmap) || row.is(PlotKind::heatmap_parm);
  // Every HEATMAP, in whatever place, refers to the bin sizes the run shares between the cells.
  if (heat_map) {
    flags.heatmap_seen = true;
    if (row.is(PlotKind::heatmap)) flags.heatmap_binned = true;
  }
  // Only the first heat map of the step counts; a later one is a plot of no class.
  if (heat_map && flags.primary_class >= kHeatMapClass) return host::Status();
  // Strictly greater, so among plots of equal class the first stays primary. A later plot of a
  // higher class takes over and the steps below run again for it.
  const bool becomes_primary = plot_class > flags.primary_class;
  if (becomes_primary) {
    flags.primary_class = plot_class;
    flags.primary_index = position;
    copy_statement_flags(graph, statement);
    VU_TRY(tpl_find_primary_axis_variables(statement, row.has(kMarkHorizontal), graph,
                                           matrix_primary_axis_table()));
    // A mode already chosen is kept. Any mode other than none also stops bind_and_scan from
    // returning before its scan.
    if (row.has(kMarkFit) && plot_class == kFitClass &&
        !tpl::has_flag(statement, opt::plot::flag::nomarkers) && graph.group_map_mode == GroupMapMode::none)
      graph.group_map_mode = GroupMapMode::fits;
  }
  if (plot_class == kSummaryClass) bar_type_statement(run, statement, row);
  if (row.is(PlotKind::box)) {
    flags.box_present = true;
    graph.box_present = 1;
    if (row.has(kMarkHorizontal)) flags.horizontal = true;
  }
  // A density alone also raises histogram_present, so it falls under the check for all-missing
  // values after the scan, but it does not add to histogram_count.
  if (row.is(PlotKind::histogram) || row.is(PlotKind::density)) {
    flags.histogram_present = true;
    if (row.is(PlotKind::histogram)) ++flags.histogram_count;
  }
  return host::Status();
}

}  // namespace

host::Status matrix_first_pass(MatrixRun& run) {
  MatrixRunFlags& flags = run.flags;
  GraphState& graph = run.graph;
  int32_t position = 0;
  // The position advances in the loop header, so skipped legend and axis statements count too;
  // primary_index is therefore an index into the whole statement list, from 0.
  for (StatementNode* statement = run.procedure->next; statement != nullptr;
       statement = statement->next, ++position) {
    if (tpl::keyword_is(statement, "STYLEATTRS") || tpl::keyword_is(statement, "SYMBOL")) continue;
    if (tpl::keyword_is(statement, "DISCRETELEGEND") || tpl::keyword_is(statement, "KEYLEGEND")) continue;
    if (tpl::keyword_is(statement, "GRADLEGEND")) {
      place_gradient_legend(run, statement);
      continue;
    }
    if (matrix_is_axis_table(statement)) continue;
    if (tpl::keyword_is(statement, "ROWAXIS") || tpl::keyword_is(statement, "COLAXIS")) {
      axis_statement(run, statement, tpl::keyword_is(statement, "COLAXIS"));
      continue;
    }
    if (const PlotKindRow* row = matrix_plot_kind(statement); row != nullptr && row->primary_class != 0)
      VU_TRY(run.check(plot_statement(run, statement, *row, position)));
  }

  // The row axis of horizontal category charts runs reversed; REVERSE on ROWAXIS cancels it.
  if ((flags.box_present || flags.summarised_present) && flags.horizontal) toggle(graph.reverse_y);
  // Applies only when the ordered axis is the category axis: a vertical chart ordered by response
  // on the column axis gets kUniscaleRow, a horizontal one on the row axis kUniscaleColumn. Any
  // other pairing leaves uniscale as it was.
  if (flags.summarised_present && orders_by_response(graph.category_order)) {
    if (graph.ordered_axis == kCategoryAxisColumn && !flags.horizontal)
      flags.uniscale = kUniscaleRow;
    else if (graph.ordered_axis == kCategoryAxisRow && flags.horizontal)
      flags.uniscale = kUniscaleColumn;
    flags.uniscale_forced = flags.uniscale != kUniscaleNone;
  }
  // Waits for the end of the loop, because any statement may still raise summarised_present.
  if (flags.summarised_present) {
    for (host::List* list :
         {&graph.summary_responses, &graph.summary_stats, &graph.summary_label_flags, &graph.summary_limits})
      VU_TRY(run.check(host::List::create(*list, run.root)));
  }
  // With NOCYCLEATTRS both cycling_mode and style_index keep the values they had before this pass.
  if (!tpl::has_flag(run.procedure, opt::proc::flag::nocycleattrs)) {
    graph.cycling_mode = tpl_choose_cycling_mode(run.procedure, matrix_plot_list_table());
    graph.style_index = 1;
  }
  return host::Status();
}
