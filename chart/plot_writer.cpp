/*
 * Writes a chart's plot statements as template text by giving the shared statement frame four
 * ordered lists of steps: before the statement word, its roles, its options, and what follows its
 * terminator. Each statement gets one context that holds its options, the output and what the
 * steps find out, while GraphState carries what has to outlast the statement. The steps talk to
 * each other only through these two, so the list order is part of the logic: the summary step sets
 * the limits that the label tables read after the statement, and the ellipse step starts the
 * default legend label before the legend label step. Summary columns are planned over the
 * statements by a separate entry point.
 */
#include "chart/plot_writer.h"

#include <array>

#include "chart/plot_kinds.h"
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/services.h"
#include "host/stub.h"
#include "template/plot/hidden_histogram.h"
#include "template/plot/plot_frame.h"
#include "template/plot/statement_names.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// A DENSITY asked to show bins first writes a transparent histogram of the same variable.
constexpr HiddenHistogramTable kHiddenHistogram =
    tpl_hidden_histogram_table<opt::plot::names>({.write_role = chart_write_role_variable,
                                                  .hidden_histogram_mark = opt::mark::hidden_histogram,
                                                  .count_mark = opt::mark::count_response,
                                                  .bin_dynamics = nullptr,
                                                  .scale_before_roles = false,
                                                  .x2axis_flag = opt::plot::flag::x2axis,
                                                  .y2axis_flag = opt::plot::flag::y2axis});

// Stands in the list before the statement, so the extra histogram is complete before the density's
// own statement word is written. The marks named in the table are flags in GraphState that later
// steps test: with the hidden histogram mark set, the distribution step gives no message about an
// ignored density scale.
host::Status write_hidden_histogram(ChartPlotContext& context) {
  return tpl_write_hidden_histogram(context, kHiddenHistogram);
}

// BLOCK: an inner margin at the top or bottom, and its display defaults.
host::Status open_block(ChartPlotContext& context) {
  // The step lists are the same for all plot kinds, so the step itself has to drop out for the
  // others before it reads BLOCK's option slot or changes display flags.
  if (!context.is(PlotKind::block)) return host::Status();
  GraphState& state = context.state;
  static constexpr auto kMarginAlign = keyword_table<opt::block::names::keyword::position, EnumWord>(
      "kMarginAlign", {{opt::block::code::position_top, "InnerMargin / align=top; "},
                       {opt::block::code::position_bottom, "InnerMargin / align=bottom; "},
                       {opt::block::code::position_center, ""}});  // the blocks stay among the plots
  // The position selects the text that opens the margin. The bottom position gives "InnerMargin /
  // align=bottom; ", whose trailing blank keeps the statement word apart from the semicolon; the
  // center position gives an empty text, so no margin is opened.
  const std::string_view margin =
      enum_word_of(kMarginAlign, context.options.code(opt::block::slot::position));
  // Opening text and flag go together: close_inner_margin looks at the flag alone, so writing one
  // without the other would leave the margin unclosed or end one that was not begun.
  if (!margin.empty()) {
    context.out.text(margin);
    context.inner_margin_open = true;
  }
  // The defaults are set as ordinary statement flags, so from here on a default looks the same as
  // an option the user gave. A negative option only keeps its default from being set; it does not
  // clear a positive flag that is already there. Setting them before the statement word has them
  // in place for all role and option steps.
  if (!state.flag(opt::plot::flag::nofill)) state.set_flag(opt::plot::flag::fill);
  if (!state.flag(opt::plot::flag::nooutline)) state.set_flag(opt::plot::flag::outline);
  if (!state.flag(opt::block::flag::novalues)) state.set_flag(opt::block::flag::values);
  // Labels are a default only inside a margin. A centered block leaves the label flag as the
  // statement set it, so this test has to come after the margin is settled above.
  if (context.inner_margin_open && !state.flag(opt::block::flag::nolabel))
    state.set_flag(opt::block::flag::label);
  return host::Status();
}

// First in the list after the statement, so the margin ends directly behind the block's semicolon
// and nothing from the later steps falls inside it. It relies on the flag from open_block instead
// of looking up the position again.
host::Status close_inner_margin(ChartPlotContext& context) {
  if (context.inner_margin_open) context.out.text(" EndInnerMargin;");
  return host::Status();
}

// Between the statement word and " /".
constexpr auto kRoleSteps = std::to_array<PlotStep>({
    {"roles, category and response records and the colour roles of HEATMAPPARM",
     chart_plot_step<write_plot_roles>},
});

// The option groups in their fixed order. The two procedures write their options in orders
// of their own, so each keeps its table; where both write the same thing, their groups have
// the same name and the same bounds.
constexpr auto kOptionGroups = std::to_array<PlotStep>({
    {"heat-map bin axes, missing colour and value positions", chart_plot_step<write_heat_map_axes>},
    {"connect order", chart_plot_step<write_connect_order>},
    {"drawing switches: sub-pixel, own-data limit roles, colour model, high-low bars, missing groups, smooth "
     "connection, spline, jitter, extension, primary, breaks",
     chart_plot_step<write_drawing_switches>},
    {"discrete offset, bins and clipping", chart_plot_step<write_bins_and_clipping>},
    {"step form of bands", chart_plot_step<write_band_type>},
    {"summary entry and limits of summarized charts", chart_plot_step<write_summary_statistics>},
    {"secondary axes, zero-length bars and orientation", chart_plot_step<write_axes_and_orientation>},
    {"no data tips", chart_plot_step<write_no_tips>},
    {"discrete heat-map axes", chart_plot_step<write_discrete_axes>},
    {"data tips", chart_plot_step<write_data_tips>},
    {"group roles and attribute maps", chart_plot_step<write_group_roles>},
    {"markers of line plots", chart_plot_step<write_line_markers>},
    {"marker character, marker attributes and filled outlined markers",
     chart_plot_step<write_marker_options>},
    {"line and outline attributes", chart_plot_step<write_line_attributes>},
    {"data label position", chart_plot_step<write_data_label_position>},
    {"segment labels, label attributes, label formats and label strip",
     chart_plot_step<write_label_attributes>},
    {"error roles and cap shape", chart_plot_step<write_error_roles>},
    {"justification of step plots", chart_plot_step<write_step_justify>},
    {"curve labels", chart_plot_step<write_curve_labels>},
    {"display lists, transparency, confidence level and fill options",
     chart_plot_step<write_display_and_fills>},
    {"ellipse type, weight and freq, box options", chart_plot_step<write_statistic_options>},
    {"model name", chart_plot_step<write_model_name>},
    {"histogram and density options", chart_plot_step<write_distribution_options>},
    {"link", chart_plot_step<write_url_link>},
    {"bar width", chart_plot_step<write_bar_width>},
    {"arrowheads", chart_plot_step<write_arrowheads>},
    {"cap scale and error-bar attributes", chart_plot_step<write_error_bar_attributes>},
    {"legend label", chart_plot_step<write_legend_label>},
    {"colour statistic and colour response", chart_plot_step<write_color_response>},
    {"data label values, fit policies and split labels", chart_plot_step<write_data_label_values>},
    {"legend-entry name", chart_plot_step<write_legend_entry_name>},
    {"box display list", chart_plot_step<write_box_display_list>},
    {"box plot displayed statistics, connect line and element attributes",
     chart_plot_step<write_box_statistics>},
    {"bubble radius, group display, baseline, group order, cluster width and data skin",
     chart_plot_step<write_group_layout>},
    {"high-low open and close roles, end caps and clipped caps", chart_plot_step<write_highlow_options>},
    {"fill gradient and interval bar width", chart_plot_step<write_fill_gradient>},
    {"bar statistic", chart_plot_step<write_bar_statistic>},
    {"waterfall bars", chart_plot_step<write_waterfall_bars>},
    {"block plot values, labels, classes and alternate fills", chart_plot_step<write_block_options>},
    {"fringe height, polygon options and rotation", chart_plot_step<write_fringe_and_polygon>},
    {"baseline line", chart_plot_step<write_baseline_line>},
    {"bubble scale", chart_plot_step<write_bubble_scale>},
    {"text pad and offset contribution", chart_plot_step<write_text_pad>},
    {"bubble draw order", chart_plot_step<write_bubble_draw_order>},
    {"label backlight", chart_plot_step<write_label_backlight>},
    {"text plot position, size and thickness responses, text splitting, cluster axis and display",
     chart_plot_step<write_text_plot_options>},
});

// What follows a statement's terminator, in order.
constexpr auto kAfterStatement = std::to_array<PlotStep>({
    {"end of the block's inner margin", chart_plot_step<close_inner_margin>},
    {"limit overlay of summarized line charts", chart_plot_step<write_limit_overlay>},
    {"style index", chart_plot_step<advance_style_index>},
    {"statistic label axis tables", chart_plot_step<write_stat_label_tables>},
});

// Before the statement word of a plot.
constexpr auto kBeforeStatement = std::to_array<PlotStep>({
    {"hidden histogram of a density that shows its bins", chart_plot_step<write_hidden_histogram>},
    {"inner margin and display defaults of a block", chart_plot_step<open_block>},
});

// The mark goes into the graph state, not the statement's context, so it is still there when the
// statement is done; nothing here sets it back to 0.
void record_heat_map(GraphState& state) { state.color_stat_is_count = 1; }

// A band's fills take the confidence style; the ellipses keep the plain fill default here.
constexpr PlotKind kConfidenceFillKinds[] = {PlotKind::band};

// The options the summarized charts make their summary entries of.
constexpr SummaryPlanTable kSummaryPlan = tpl_summary_plan_table<opt::plot::names, opt::vbar::names>(
    static_cast<const PlotKindRow* (*)(const StatementNode*)>(chart_plot_kind));

// Built on the first call and shared by all later ones, so the returned reference stays valid and
// the plot kinds are fetched once. It holds nothing of a single statement; such values belong in
// the context. A new step goes into one of the four lists, after the steps whose results it reads.
const PlotFrameTable& frame_table() {
  static const PlotFrameTable table{
      .attrid_slot = opt::plot::slot::attrid,
      .rattrid_slot = opt::plot::slot::rattrid,
      .kinds = chart_plot_kinds(),
      .confidence_fill_kinds = kConfidenceFillKinds,
      .record_heat_map = record_heat_map,
      .y2axis_flag = opt::plot::flag::y2axis,
      .before = kBeforeStatement,
      .roles = kRoleSteps,
      .options = kOptionGroups,
      .after = kAfterStatement,
  };
  return table;
}

}  // namespace

// For callers that hold only a stream: the TemplateOut around it lasts for this one statement, and
// the other overload does the work.
host::Status chart_write_plot_statement(const StatementNode& statement, GraphState& state,
                                        host::Stream& stream, bool primary) {
  TemplateOut out(stream);
  return chart_write_plot_statement(statement, state, out, primary);
}

host::Status chart_write_plot_statement(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                        bool primary) {
  // A new context for each statement, so an open margin, the limits or a default legend label
  // cannot carry over from the plot before. What later plots need, such as the style index, is
  // kept in the state.
  ChartPlotContext context(statement, state, out, primary, opt::plot::slot_count);
  return tpl_write_plot_statement(context, frame_table());
}

// To be run before the statements are written. A chart's summary entry is appended only while its
// own statement is written, yet DATALABEL= may name the response of a chart that comes later, so
// that column has to be known from the plan.
void chart_plan_summary_columns(const StatementNode* first, GraphState& state) {
  tpl_plan_summary_columns(first, state, kSummaryPlan);
}
