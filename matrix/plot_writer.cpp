#include "matrix/plot_writer.h"

#include <array>

#include "host/status.h"
#include "matrix/plot_kinds.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

// Between the statement word and " /".
constexpr auto kRoleSteps = std::to_array<MatrixPlotGroup>({
    {"roles: category or X, response or Y, further data roles and colours", write_main_roles},
});

// The option groups in their fixed order; the last one ends the statement.
constexpr auto kOptionGroups = std::to_array<MatrixPlotGroup>({
    {"connect order, bins, jitter, spline, clipping, offsets and more plot-type options", write_type_options},
    {"statistics and limits of summarized plots", write_summary_statistics},
    {"orientation, markers of line plots and discrete heat-map axes", write_orientation_and_axes},
    {"data tips", write_data_tips},
    {"group roles", write_group_roles},
    {"marker character, marker attributes and filled outlined markers", write_marker_options},
    {"line and outline attributes", write_line_attributes},
    {"segment, value, data, bar and text labels, label formats and label strip", write_label_options},
    {"error roles and cap shape", write_error_roles},
    {"curve labels and justification", write_curve_labels},
    {"display, transparency, fill and fill-pattern attributes", write_display_and_fills},
    {"ellipse type, weight and freq, box percentiles and width, histogram and density options",
     write_statistic_options},
    {"link, model name, bar width and arrowheads", write_links_and_arrowheads},
    {"cap scale and error-bar attributes", write_error_bar_attributes},
    {"marker-character attributes", write_marker_char_attributes},
    {"legend label", write_legend_label},
    {"colour statistic and colour response", write_color_response},
    {"data labels", write_data_labels},
    {"legend-entry name", write_legend_entry_name},
    {"box display", write_box_display},
    {"bubble radius, group display, baseline, group order, cluster width and data skin",
     write_bubbles_and_group_layout},
    {"high-low, fill type and interval options", write_highlow_and_fills},
    {"text values and block options", write_block_options},
    {"fringe, polygon, base line, pad and offset options", write_fringe_polygon_and_pads},
    {"draw order, size and thickness responses, text position and the statement end", write_statement_end},
    {"statements after the plot: the limits scatter of line charts", write_limits_scatter},
});

int32_t run_steps(std::span<const MatrixPlotGroup> steps, MatrixPlotContext& context) {
  for (const MatrixPlotGroup& step : steps) {
    if (step.write == nullptr) continue;
    if (const int32_t result = step.write(context); result != 0) return result;
  }
  return 0;
}

// Plots that draw lines ask the driver for sub-pixel rendering.
void request_subpixel(GraphState& state) {
  if (state.line_plot_present == 0) state.line_plot_present = 1;
}

// What the keyword dispatch records besides the row's marks.
void record_dispatch(MatrixPlotContext& context) {
  GraphState& state = context.state;
  switch (context.row->kind) {
    case PlotKind::scatter:
      if (state.plot_marker_value != 0) state.scatter_present = 1;
      break;
    case PlotKind::series:
      request_subpixel(state);
      if (state.plot_marker_value != 0) state.scatter_present = 1;
      break;
    case PlotKind::spline:
    case PlotKind::density: request_subpixel(state); break;
    case PlotKind::band:
      context.confidence_fill = true;
      request_subpixel(state);
      break;
    case PlotKind::ellipse:
    case PlotKind::ellipse_parm: context.confidence_fill = true; break;
    case PlotKind::heatmap: state.heat_map_present = 1; break;
    default: break;
  }
  const bool categories =
      (context.has(kMarkBarChart) && !context.has(kMarkBasicBar)) || context.has(kMarkSummarizedChart);
  if (categories && state.category_var != 0) context.category_given = true;
  if (context.has(kMarkSummarizedLine) && context.has(kMarkHorizontal)) state.axis_kind_y = kAxisDiscrete;
}

constexpr EnumWord kHistogramScaleWords[] = {{1, "percent"}, {2, "count"}, {3, "proportion"}};
constexpr EnumWordRow kHistogramScale{slot::scale, "scale", kHistogramScaleWords};

// A DENSITY that shows the bins first writes a transparent histogram of the same variable,
// binned by the run's bin dynamics.
int32_t write_hidden_histogram(MatrixPlotContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  out.text("Histogram");
  if (options.holds_variable(slot::x)) {
    const int32_t result =
        matrix_write_role_variable(out, " X=", options.variable(slot::x), context.state, context.keyword);
    if (result != 0) return result;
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
    const int32_t result =
        matrix_write_role_variable(out, " Group=", options.variable(slot::group), context.state, {});
    if (result != 0) return result;
  }
  if (options.holds_variable(slot::freq)) {
    const int32_t result =
        matrix_write_role_variable(out, " Freq=", options.variable(slot::freq), context.state, {});
    if (result != 0) return result;
  }
  out.text(";");
  return 0;
}

// BLOCK draws its fills, outlines and values unless the statement turns them off.
void block_defaults(GraphState& state) {
  namespace flag = opt::block::flag;
  if (!state.flag(flag::nofill)) state.set_flag(flag::fill);
  if (!state.flag(flag::nooutline)) state.set_flag(flag::outline);
  if (!state.flag(flag::novalues)) state.set_flag(flag::values);
}

void copy_attribute_map_ids(MatrixPlotContext& context) {
  if (context.state.dattrmap_usable) context.attr_id = std::string(context.options.text(slot::attrid));
  if (context.state.rattrmap_usable) context.rattr_id = std::string(context.options.text(slot::rattrid));
}

// The options the summarized charts make their summary entries of.
constexpr SummaryPlanTable kSummaryPlan{
    .plot_kind = static_cast<const PlotKindRow* (*)(const StatementNode*)>(matrix_plot_kind),
    .slot_count = opt::plot::slot_count,
    .response_option = opt::plot::slot::y,
    .stat_option = opt::vbar::slot::stat,
    .colorresponse_option = opt::plot::slot::colorresponse,
    .colorstat_option = opt::vbar::slot::colorstat,
};

}  // namespace

std::span<const MatrixPlotGroup> matrix_plot_role_steps() { return kRoleSteps; }
std::span<const MatrixPlotGroup> matrix_plot_option_groups() { return kOptionGroups; }

MatrixPlotContext::MatrixPlotContext(const StatementNode& node_in, GraphState& state_in, TemplateOut& out_in,
                                     bool primary_in)
    : node(node_in),
      options(node_in, opt::plot::slot_count),
      state(state_in),
      out(out_in),
      primary(primary_in),
      keyword(options.keyword()) {}

int32_t matrix_write_plot_statement(const StatementNode& statement, GraphState& state, host::Stream& stream,
                                    int32_t primary) {
  TemplateOut out(stream);
  return matrix_write_plot_statement(statement, state, out, primary);
}

int32_t matrix_write_plot_statement(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                    int32_t primary) {
  MatrixPlotContext context(statement, state, out, primary != 0);

  const PlotKindRow* row = matrix_plot_kind(context.keyword);
  if (row != nullptr && !row->has(kMarkFit)) {
    context.row = row;
    context.element = row->element;
    record_dispatch(context);
    if (context.is(PlotKind::histogram)) out.text("ReferenceLine y=0 / lineattrs=GraphAxisLines;");
    if (context.is(PlotKind::density) && state.flag(opt::mark::hidden_histogram)) {
      if (const int32_t result = write_hidden_histogram(context); result != 0) return result;
    }
    if (context.is(PlotKind::block)) block_defaults(state);
    out.text(row->statement);
  }

  copy_attribute_map_ids(context);
  if (const int32_t result = run_steps(kRoleSteps, context); result != 0) return result;
  out.text(" /");
  if (const int32_t result = run_steps(kOptionGroups, context); result != 0) return result;
  return out.status().failed() ? host::failure_result(out.status()) : 0;
}

void matrix_plan_summary_columns(const StatementNode* first, GraphState& state) {
  tpl_plan_summary_columns(first, state, kSummaryPlan);
}
