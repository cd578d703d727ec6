#include "matrix/plot_writer.h"

#include <array>

#include "host/status.h"
#include "matrix/plot_kinds.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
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

constexpr EnumWord kHistogramScaleWords[] = {{1, "percent"}, {2, "count"}, {3, "proportion"}};
constexpr EnumWordRow kHistogramScale{slot::scale, "scale", kHistogramScaleWords};

// A DENSITY that shows the bins first writes a transparent histogram of the same variable,
// binned by the run's bin dynamics.
host::Status write_hidden_histogram(MatrixPlotContext& context) {
  if (!context.is(PlotKind::density) || !context.state.flag(opt::mark::hidden_histogram)) return host::Status();
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  out.text("Histogram");
  if (options.holds_variable(slot::x)) {
    VU_TRY(matrix_write_role_variable(out, " X=", options.variable(slot::x), context.state, context.keyword));
  }
  out.text(" /")
      .text(" dataTransparency=1")
      .text(" nbins=_nbins_")
      .text(" binstart=_binstart_")
      .text(" binwidth=_binwidth_")
      .text(" binaxis=false");
  if (write_enum_word_row(out, options, kHistogramScale) && options.code(slot::scale) == 2)
    context.state.set_flag(opt::mark::integer_response);
  if (options.holds_variable(slot::group)) {
    VU_TRY(matrix_write_role_variable(out, " Group=", options.variable(slot::group), context.state, {}));
  }
  if (options.holds_variable(slot::freq)) {
    VU_TRY(matrix_write_role_variable(out, " Freq=", options.variable(slot::freq), context.state, {}));
  }
  out.text(";");
  return host::Status();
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
constexpr SummaryPlanTable kSummaryPlan{
    .plot_kind = static_cast<const PlotKindRow* (*)(const StatementNode*)>(matrix_plot_kind),
    .slot_count = opt::plot::slot_count,
    .response_option = opt::plot::slot::y,
    .stat_option = opt::vbar::slot::stat,
    .colorresponse_option = opt::plot::slot::colorresponse,
    .colorstat_option = opt::vbar::slot::colorstat,
};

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
