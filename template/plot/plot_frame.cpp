/*
 * Drives the writing of one plot statement through tables of steps. The keyword is looked up
 * first; a matching row that is no fit sets the context's kind and element, updates the shared
 * graph state and supplies the statement word. Attribute map ids are then copied into the context,
 * and the role, option and closing steps run in that order. Steps communicate through the context,
 * so a later step can rely on what an earlier one left there.
 */
#include "template/plot/plot_frame.h"

#include <algorithm>
#include <string>

#include "template/plot/group_attribute_maps.h"
#include "template/text/template_out.h"

namespace {

// Plots that draw lines ask the driver for subpixel rendering.
void request_subpixel(GraphState& state) {
  // Only the none state is replaced, so a state set earlier by another plot is kept.
  if (state.line_plot_present == LinePlotState::none) state.line_plot_present = LinePlotState::present;
}

// What the keyword dispatch records besides the row's marks.
void record_dispatch(PlotWriteContext& context, const PlotFrameTable& table) {
  GraphState& state = context.state;
  const PlotKind kind = context.type.kind();
  switch (kind) {
    case PlotKind::scatter:
      if (state.plot_marker_value != 0) state.scatter_present = 1;
      break;
    case PlotKind::series:
      request_subpixel(state);
      if (state.plot_marker_value != 0) state.scatter_present = 1;
      break;
    case PlotKind::spline:
    case PlotKind::density:
    case PlotKind::band: request_subpixel(state); break;
    case PlotKind::heatmap: table.record_heat_map(state); break;
    default: break;
  }
  context.confidence_fill =
      std::ranges::find(table.confidence_fill_kinds, kind) != table.confidence_fill_kinds.end();
  // A basic bar is excluded even though it may carry the bar chart mark. The flag set below is
  // only raised here, never cleared.
  const bool categories =
      (context.has(kMarkBarChart) && !context.has(kMarkBasicBar)) || context.has(kMarkSummarizedChart);
  if (categories && state.category_var != 0) context.category_given = true;
  if (context.has(kMarkSummarizedLine) && context.has(kMarkHorizontal)) {
    const bool y2 = table.y2axis_flag >= 0 && state.flag(table.y2axis_flag);
    (y2 ? state.axis_kind_y2 : state.axis_kind_y) = kAxisDiscrete;
  }
}

// An id is copied only when its map is usable; otherwise the context keeps the value it had.
void copy_attribute_map_ids(PlotWriteContext& context, const PlotFrameTable& table) {
  if (context.state.dattrmap_usable) context.attr_id = std::string(context.options.text(table.attrid_slot));
  if (context.state.rattrmap_usable) context.rattr_id = std::string(context.options.text(table.rattrid_slot));
}

}  // namespace

// The keyword is read from the options member, so the class must declare options before keyword:
// members are initialized in declaration order, whatever the order of this list.
PlotWriteContext::PlotWriteContext(const StatementNode& node_in, GraphState& state_in, TemplateOut& out_in,
                                   bool primary_in, int32_t slot_count)
    : node(node_in),
      options(node_in, slot_count),
      state(state_in),
      out(out_in),
      primary(primary_in),
      keyword(tpl_upper_name(options.keyword())) {}

void tpl_apply_plot_kind(PlotWriteContext& context, const PlotKindRow& row) {
  context.type.row = &row;
  context.element = row.element;
}

host::Status tpl_run_plot_steps(std::span<const PlotStep> steps, PlotWriteContext& context) {
  for (const PlotStep& step : steps) {
    if (step.write != nullptr) VU_TRY(step.write(context));
  }
  return host::Status();
}

host::Status tpl_write_plot_statement(PlotWriteContext& context, const PlotFrameTable& table) {
  TemplateOut& out = context.out;
  const PlotKindRow* row = find_plot_kind(table.kinds, context.keyword);
  // A fit keyword or an unknown one skips the kind, the before steps and the statement word, yet
  // the roles, " /", the options and ";" are still written.
  if (row != nullptr && !row->has(kMarkFit)) {
    // Must come before record_dispatch, which reads the kind and the marks from the row stored
    // here.
    tpl_apply_plot_kind(context, *row);
    record_dispatch(context, table);
    VU_TRY(tpl_run_plot_steps(table.before, context));
    out.text(row->statement);
  }
  copy_attribute_map_ids(context, table);
  VU_TRY(tpl_run_plot_steps(table.roles, context));
  out.text(" /");
  VU_TRY(tpl_run_plot_steps(table.options, context));
  out.text(";");
  VU_TRY(tpl_run_plot_steps(table.after, context));
  return out.status();
}
