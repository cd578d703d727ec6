/*
 * Turns one parsed plot statement into template text by giving the shared plot frame this
 * procedure's steps. The steps lie in four lists: before the statement word, between that word and
 * the slash, the options, and after the closing semicolon. A step's place in its list is its place
 * in the written text, so moving an entry changes the output. The steps of a statement work on one
 * MatrixPlotContext, through which they reach the statement, the output and the GraphState; what
 * an early step sets on the state is there for the later ones. Summary columns are planned by a
 * separate entry point, over the whole chain of statements.
 */
#include "matrix/plot_writer.h"

#include <array>

#include "host/status.h"
#include "matrix/matrix_tables.h"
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
    {"roles: category or X, response or Y, further data roles and colours",
     matrix_plot_step<write_plot_roles>},
});

// The option groups in their fixed order. The two procedures write their options in orders
// of their own, so each keeps its table; where both write the same thing, their groups have
// the same name and the same bounds.
constexpr auto kOptionGroups = std::to_array<PlotStep>({
    {"connect order", matrix_plot_step<write_connect_order>},
    {"heat-map bin axes, missing colour and value positions", matrix_plot_step<write_heat_map_axes>},
    {"drawing switches: sub-pixel, zero-length bars, smooth connection, jitter, spline, pre-summarized limit "
     "roles, colour model, high-low bars, extension, breaks, primary",
     matrix_plot_step<write_drawing_switches>},
    {"bins, clipping and discrete offset", matrix_plot_step<write_bins_and_clipping>},
    {"missing classes and groups", matrix_plot_step<write_missing_groups>},
    {"step form of bands", matrix_plot_step<write_band_type>},
    {"statistic of basic bars", matrix_plot_step<write_bar_statistic>},
    {"statistics and limits of summarized plots", matrix_plot_step<write_summary_statistics>},
    {"orientation", matrix_plot_step<write_axes_and_orientation>},
    {"markers of line plots", matrix_plot_step<write_line_markers>},
    {"discrete heat-map axes", matrix_plot_step<write_discrete_axes>},
    {"no data tips", matrix_plot_step<write_no_tips>},
    {"data tips", matrix_plot_step<write_data_tips>},
    {"group roles", matrix_plot_step<write_group_roles>},
    {"marker character, marker attributes and filled outlined markers",
     matrix_plot_step<write_marker_options>},
    {"line and outline attributes", matrix_plot_step<write_line_attributes>},
    {"segment, value, data, bar and text labels, label formats and label strip",
     matrix_plot_step<write_label_attributes>},
    {"error roles and cap shape", matrix_plot_step<write_error_roles>},
    {"curve labels", matrix_plot_step<write_curve_labels>},
    {"justification of step plots", matrix_plot_step<write_step_justify>},
    {"display, transparency, fill and fill-pattern attributes", matrix_plot_step<write_display_and_fills>},
    {"ellipse type, weight and freq, box percentiles and width", matrix_plot_step<write_statistic_options>},
    {"histogram and density options", matrix_plot_step<write_distribution_options>},
    {"link", matrix_plot_step<write_url_link>},
    {"model name", matrix_plot_step<write_model_name>},
    {"bar width", matrix_plot_step<write_bar_width>},
    {"arrowheads", matrix_plot_step<write_arrowheads>},
    {"cap scale and error-bar attributes", matrix_plot_step<write_error_bar_attributes>},
    {"marker-character attributes", matrix_plot_step<write_marker_char_attributes>},
    {"legend label", matrix_plot_step<write_legend_label>},
    {"colour statistic and colour response", matrix_plot_step<write_color_response>},
    {"data label values, fit policies and split labels", matrix_plot_step<write_data_label_values>},
    {"data label position", matrix_plot_step<write_data_label_position>},
    {"legend-entry name", matrix_plot_step<write_legend_entry_name>},
    {"box display list", matrix_plot_step<write_box_display_list>},
    {"box statistics, connect line and element attributes", matrix_plot_step<write_box_statistics>},
    {"bubble radius, group display, baseline, group order, cluster width and data skin",
     matrix_plot_step<write_group_layout>},
    {"high-low open and close roles, end caps and clipped caps", matrix_plot_step<write_highlow_options>},
    {"fill gradient and interval bar width", matrix_plot_step<write_fill_gradient>},
    {"text values and block options", matrix_plot_step<write_block_options>},
    {"fringe height, polygon options and rotation", matrix_plot_step<write_fringe_and_polygon>},
    {"baseline line", matrix_plot_step<write_baseline_line>},
    {"bubble scale", matrix_plot_step<write_bubble_scale>},
    {"text pad and offset contribution", matrix_plot_step<write_text_pad>},
    {"bubble draw order", matrix_plot_step<write_bubble_draw_order>},
    {"label backlight", matrix_plot_step<write_label_backlight>},
    {"size and thickness responses, text position, splitting, cluster axis and display",
     matrix_plot_step<write_text_plot_options>},
});

// After the statement's ";".
constexpr auto kAfterStatement = std::to_array<PlotStep>({
    {"the limits scatter of line charts", matrix_plot_step<write_limit_overlay>},
});

// The panels mark a histogram's base with a line of the axis style.
host::Status write_histogram_base(MatrixPlotContext& context) {
  // The reference line is a complete statement with its own semicolon, so it can't be written once
  // the histogram's statement word is out; that is why this step belongs to the list run before
  // it. For other kinds nothing is written and the status is still OK, which lets the step stand
  // in a list shared by all plot kinds.
  if (context.is(PlotKind::histogram)) context.out.text("ReferenceLine y=0 / lineattrs=GraphAxisLines;");
  return host::Status();
}

// A DENSITY that shows the bins first writes a transparent histogram of the same variable,
// binned by the run's bin dynamics.
constexpr HiddenHistogramTable kHiddenHistogram =
    tpl_hidden_histogram_table<opt::plot::names>({.write_role = matrix_write_role_variable,
                                                  .hidden_histogram_mark = opt::mark::hidden_histogram,
                                                  .count_mark = opt::mark::integer_response,
                                                  .bin_dynamics = &kMatrixSharedBins,
                                                  .scale_before_roles = true,
                                                  .x2axis_flag = -1,
                                                  .y2axis_flag = -1});

// Gives the shared routine the one-argument form that a step list takes, with this procedure's
// table filled in. There is no test of the plot kind here; the call is made for whatever statement
// is being written.
host::Status write_hidden_histogram(MatrixPlotContext& context) {
  return tpl_write_hidden_histogram(context, kHiddenHistogram);
}

// BLOCK draws its fills, outlines and values unless the statement turns them off.
host::Status block_defaults(MatrixPlotContext& context) {
  // Other kinds leave before the state is touched: the flags set below live on the GraphState, not
  // on a copy made for this step.
  if (!context.is(PlotKind::block)) return host::Status();
  GraphState& state = context.state;
  namespace flag = opt::block::flag;
  // The defaults are set before the statement word so that the role and option steps already find
  // them. Flags are added here and none is cleared: with nooutline given alone, fill and values
  // are switched on and the outline flag stays as it was.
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

// Passed to the frame as a callback. It stores a constant instead of counting, so a second heat
// map leaves the same 1 behind.
void record_heat_map(GraphState& state) { state.heat_map_present = 1; }

// The panels draw their ellipses in the confidence style as well as their bands.
constexpr PlotKind kConfidenceFillKinds[] = {PlotKind::band, PlotKind::ellipse, PlotKind::ellipse_parm};

// The options the summarized charts make their summary entries of.
constexpr SummaryPlanTable kSummaryPlan = tpl_summary_plan_table<opt::plot::names, opt::vbar::names>(
    static_cast<const PlotKindRow* (*)(const StatementNode*)>(matrix_plot_kind));

// The table is built at the first call and kept for the rest of the program, so
// matrix_plot_kinds() isn't called during static initialization, where the order between source
// files is not fixed.
const PlotFrameTable& frame_table() {
  // Designated initializers must follow the order in which PlotFrameTable declares its members, so
  // a new entry goes where the struct has it, not simply at the end. The step lists named here
  // have static storage and therefore live as long as the table that refers to them.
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
  // A reference to the static object, which stays valid after the call; the statements of a run
  // share this one table.
  return table;
}

}  // namespace

// For callers that hold a plain stream. The TemplateOut made here lives for a single statement, so
// nothing it keeps is carried over to the next one.
host::Status matrix_write_plot_statement(const StatementNode& statement, GraphState& state,
                                         host::Stream& stream, bool primary) {
  // Since `out` is a TemplateOut, the call below resolves to the other overload and doesn't
  // recurse.
  TemplateOut out(stream);
  return matrix_write_plot_statement(statement, state, out, primary);
}

// Does the work for both overloads: a fresh context for the statement, then the frame run over
// this procedure's steps. The state and the output belong to the caller and outlive the context.
host::Status matrix_write_plot_statement(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                         bool primary) {
  // The context is given this procedure's slot count, the same numbering that the attrid and
  // rattrid slots of the frame table come from; a count from another option table would not match
  // them.
  MatrixPlotContext context(statement, state, out, primary, opt::plot::slot_count);
  return tpl_write_plot_statement(context, frame_table());
}

// The plan is left in `state`, which the writers receive later; that is how a step of one chart
// can see columns planned for another. No status is returned, so a caller has nothing to check
// here.
void matrix_plan_summary_columns(const StatementNode* first, GraphState& state) {
  tpl_plan_summary_columns(first, state, kSummaryPlan);
}
