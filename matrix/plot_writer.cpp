#include "matrix/plot_writer.h"

#include <array>

#include "host/status.h"
#include "matrix/plot_kinds.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/hidden_histogram.h"
#include "template/plot/plot_frame.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

// Between the statement word and " /".
constexpr auto kRoleSteps = std::to_array<PlotStep>({
    {"roles: category or X, response or Y, further data roles and colours", matrix_plot_step<write_main_roles>},
});

// The option groups in their fixed order. The two procedures write their options in orders
// of their own (the panels group them otherwise), so each keeps its table.
constexpr auto kOptionGroups = std::to_array<PlotStep>({
    {"connect order, bins, jitter, spline, clipping, offsets and more plot-type options", matrix_plot_step<write_type_options>},
    {"statistics and limits of summarized plots", matrix_plot_step<write_summary_statistics>},
    {"orientation, markers of line plots and discrete heat-map axes", matrix_plot_step<write_orientation_and_axes>},
    {"data tips", matrix_plot_step<write_data_tips>},
    {"group roles", matrix_plot_step<write_group_roles>},
    {"marker character, marker attributes and filled outlined markers", matrix_plot_step<write_marker_options>},
    {"line and outline attributes", matrix_plot_step<write_line_attributes>},
    {"segment, value, data, bar and text labels, label formats and label strip", matrix_plot_step<write_label_options>},
    {"error roles and cap shape", matrix_plot_step<write_error_roles>},
    {"curve labels and justification", matrix_plot_step<write_curve_labels>},
    {"display, transparency, fill and fill-pattern attributes", matrix_plot_step<write_display_and_fills>},
    {"ellipse type, weight and freq, box percentiles and width, histogram and density options",
     matrix_plot_step<write_statistic_options>},
    {"link, model name, bar width and arrowheads", matrix_plot_step<write_links_and_arrowheads>},
    {"cap scale and error-bar attributes", matrix_plot_step<write_error_bar_attributes>},
    {"marker-character attributes", matrix_plot_step<write_marker_char_attributes>},
    {"legend label", matrix_plot_step<write_legend_label>},
    {"colour statistic and colour response", matrix_plot_step<write_color_response>},
    {"data labels", matrix_plot_step<write_data_labels>},
    {"legend-entry name", matrix_plot_step<write_legend_entry_name>},
    {"box display", matrix_plot_step<write_box_display>},
    {"bubble radius, group display, baseline, group order, cluster width and data skin",
     matrix_plot_step<write_bubbles_and_group_layout>},
    {"high-low, fill type and interval options", matrix_plot_step<write_highlow_and_fills>},
    {"text values and block options", matrix_plot_step<write_block_options>},
    {"fringe, polygon, base line, pad and offset options", matrix_plot_step<write_fringe_polygon_and_pads>},
    {"draw order, size and thickness responses and text position", matrix_plot_step<write_statement_end>},
});

// After the statement's ";".
constexpr auto kAfterStatement = std::to_array<PlotStep>({
    {"the limits scatter of line charts", matrix_plot_step<write_limits_scatter>},
});

// The panels mark a histogram's base with a line of the axis style.
host::Status write_histogram_base(MatrixPlotContext& context) {
  if (context.is(PlotKind::histogram)) context.out.text("ReferenceLine y=0 / lineattrs=GraphAxisLines;");
  return host::Status();
}

// A DENSITY that shows the bins first writes a transparent histogram of the same variable,
// binned by the run's bin dynamics.
constexpr HiddenHistogramTable kHiddenHistogram = tpl_hidden_histogram_table<opt::plot::names>(
    {.write_role = matrix_write_role_variable,
     .hidden_histogram_mark = opt::mark::hidden_histogram,
     .count_mark = opt::mark::integer_response,
     .bin_dynamics = true,
     .scale_before_roles = true,
     .x2axis_flag = -1,
     .y2axis_flag = -1});

host::Status write_hidden_histogram(MatrixPlotContext& context) {
  return tpl_write_hidden_histogram(context, kHiddenHistogram);
}

// BLOCK draws its fills, outlines and values unless the statement turns them off.
host::Status block_defaults(MatrixPlotContext& context) {
  if (!context.is(PlotKind::block)) return host::Status();
  GraphState& state = context.state;
  namespace flag = opt::block::flag;
  if (!state.flag(flag::nofill)) state.set_flag(flag::fill);
  if (!state.flag(flag::nooutline)) state.set_flag(flag::outline);
  if (!state.flag(flag::novalues)) state.set_flag(flag::values);
  return host::Status();
}

// Before the statement word of a plot.
constexpr auto kBeforeStatement = std::to_array<PlotStep>({
    {"reference line at a histogram's base", matrix_plot_step<write_histogram_base>},
    {"hidden histogram of a density that shows its bins", matrix_plot_step<write_hidden_histogram>},
    {"display defaults of a block", matrix_plot_step<block_defaults>},
});

void record_heat_map(GraphState& state) { state.heat_map_present = 1; }

// The panels draw their ellipses in the confidence style as well as their bands.
constexpr PlotKind kConfidenceFillKinds[] = {PlotKind::band, PlotKind::ellipse, PlotKind::ellipse_parm};

// The options the summarized charts make their summary entries of.
constexpr SummaryPlanTable kSummaryPlan = tpl_summary_plan_table<opt::plot::names, opt::vbar::names>(
    static_cast<const PlotKindRow* (*)(const StatementNode*)>(matrix_plot_kind));

const PlotFrameTable& frame_table() {
  static const PlotFrameTable table{
      .attrid_slot = slot::attrid,
      .rattrid_slot = slot::rattrid,
      .kinds = matrix_plot_kinds(),
      .confidence_fill_kinds = kConfidenceFillKinds,
      .record_heat_map = record_heat_map,
      .y2axis_flag = -1,
      .before = kBeforeStatement,
      .roles = kRoleSteps,
      .options = kOptionGroups,
      .after = kAfterStatement,
  };
  return table;
}

}  // namespace

std::span<const PlotStep> matrix_plot_role_steps() { return kRoleSteps; }
std::span<const PlotStep> matrix_plot_option_groups() { return kOptionGroups; }

host::Status matrix_write_plot_statement(const StatementNode& statement, GraphState& state, host::Stream& stream,
                                         bool primary) {
  TemplateOut out(stream);
  return matrix_write_plot_statement(statement, state, out, primary);
}

host::Status matrix_write_plot_statement(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                         bool primary) {
  MatrixPlotContext context(statement, state, out, primary, opt::plot::slot_count);
  return tpl_write_plot_statement(context, frame_table());
}

void matrix_plan_summary_columns(const StatementNode* first, GraphState& state) {
  tpl_plan_summary_columns(first, state, kSummaryPlan);
}
