#include "chart/plot_writer.h"

#include <array>

#include "chart/plot_kinds.h"
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "host/services.h"
#include "host/stub.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// The option groups in their fixed order.
constexpr auto kOptionGroups = std::to_array<OptionGroup>({
    {"heat-map axes and plot switches", write_heatmap_axes_and_switches},
    {"offsets, bins and clipping", write_offsets_bins_and_clipping},
    {"summary set-up", write_summary_setup},
    {"axis, orientation and tip switches", write_axis_and_tip_switches},
    {"data tips", write_data_tips},
    {"group roles and attribute maps", write_group_roles},
    {"marker options", write_marker_options},
    {"line and outline attributes", write_line_attributes},
    {"data label position, segment labels and label attributes", write_data_label_position},
    {"error bars, justification and curve labels", write_error_bars_and_curve_labels},
    {"display lists, transparency, confidence level and fill options", write_display_and_fills},
    {"weight and freq, box, histogram and density options", write_distribution_options},
    {"arrowheads, cap scale, error-bar attributes and legend label", write_arrowheads_and_legend_label},
    {"color statistic and color response", write_color_response},
    {"data label values, fit policies and split labels", write_data_label_values},
    {"plot name, legend-name registration and box display list", write_plot_name},
    {"box plot displayed statistics, connect line and element attributes", write_box_statistics},
    {"bubble sizes, group display and order, bar baseline, cluster width and data skin",
     write_bubbles_and_group_display},
    {"high-low open and close roles, end caps and clipped caps", write_highlow_options},
    {"fill gradient, interval bar width, bar statistic and waterfall bar options", write_bar_statistics},
    {"block plot values, labels, classes and alternate fills", write_block_options},
    {"fringe height, polygon offsets, label placement, rotation and label splitting",
     write_fringe_and_polygon},
    {"baseline line attributes, bubble scale, text pad, offset contribution, draw order and backlight",
     write_baseline_and_pads},
    {"text plot position, size and thickness responses, text splitting, cluster axis and display",
     write_text_plot_options},
});

// What follows a statement's terminator, in order.
constexpr auto kAfterStatementGroups = std::to_array<OptionGroup>({
    {"limit overlay of summarized line charts", write_limit_overlay},
    {"style index", advance_style_index},
    {"statistic label axis tables", write_stat_label_tables},
});

// Plots that draw lines ask the driver for subpixel rendering.
void request_subpixel(GraphState& state) {
  if (state.line_plot_present == 0) state.line_plot_present = 1;
}

// Records of the keyword dispatch besides the kind marks.
void record_dispatch(PlotWriteContext& context) {
  GraphState& state = context.state;
  const PlotTypeFlags& type = context.type;
  switch (type.plot) {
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
      context.fill_style_default = "GraphConfidence";
      request_subpixel(state);
      break;
    case PlotKind::heatmap: state.color_stat_is_count = 1; break;
    default: break;
  }
  const bool own_or_summarized_bar = type.bar_chart && !type.basic_bar;
  if ((own_or_summarized_bar || type.summarized_line || type.is(PlotKind::dot)) && state.category_var != 0)
    context.type.category_preset = true;
  if (type.summarized_line && type.horizontal) {
    (state.flag(opt::plot::flag::y2axis) ? state.axis_kind_y2 : state.axis_kind_y) = kAxisDiscrete;
  }
}

// A DENSITY asked to show bins first writes a transparent histogram of the same variable.
int32_t write_hidden_histogram(PlotWriteContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  out.text("Histogram");
  if (options.holds_variable(opt::plot::slot::x)) {
    const int32_t result = chart_write_role_variable(out, " X=", options.variable(opt::plot::slot::x),
                                                     context.state, context.keyword);
    if (result != 0) return result;
  }
  out.text(" /").text(" dataTransparency=1").text(" binaxis=false");
  if (options.holds_variable(opt::plot::slot::group)) {
    const int32_t result = chart_write_role_variable(out, " Group=", options.variable(opt::plot::slot::group),
                                                     context.state, {});
    if (result != 0) return result;
  }
  if (options.holds_variable(opt::plot::slot::freq)) {
    const int32_t result =
        chart_write_role_variable(out, " Freq=", options.variable(opt::plot::slot::freq), context.state, {});
    if (result != 0) return result;
  }
  if (write_enum_word_row(out, options, plot_enum::kHistogramScale) &&
      options.code(opt::plot::slot::scale) == 2)
    context.state.set_flag(opt::mark::count_response);
  if (context.state.flag(opt::plot::flag::x2axis)) out.text(" xaxis=x2");
  if (context.state.flag(opt::plot::flag::y2axis)) out.text(" yaxis=y2");
  out.text(";");
  return 0;
}

// BLOCK: an inner margin at the top or bottom, and its display defaults.
void open_block(PlotWriteContext& context) {
  GraphState& state = context.state;
  static constexpr EnumWord kMarginAlign[] = {{1, "InnerMargin / align=top; "},
                                              {2, "InnerMargin / align=bottom; "}};
  const std::string_view margin =
      enum_word_of(kMarginAlign, context.options.code(opt::block::slot::position));
  if (!margin.empty()) {
    context.out.text(margin);
    context.inner_margin_open = true;
  }
  if (!state.flag(opt::plot::flag::nofill)) state.set_flag(opt::plot::flag::fill);
  if (!state.flag(opt::plot::flag::nooutline)) state.set_flag(opt::plot::flag::outline);
  if (!state.flag(opt::block::flag::novalues)) state.set_flag(opt::block::flag::values);
  if (context.inner_margin_open && !state.flag(opt::block::flag::nolabel))
    state.set_flag(opt::block::flag::label);
}

void copy_attribute_map_ids(PlotWriteContext& context) {
  if (context.state.dattrmap_usable)
    context.attr_id = std::string(context.options.text(opt::plot::slot::attrid));
  if (context.state.rattrmap_usable)
    context.rattr_id = std::string(context.options.text(opt::plot::slot::rattrid));
}

std::string upper_keyword(const StatementOptions& options) {
  std::string keyword(options.keyword());
  for (char& c : keyword)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return keyword;
}

// The options the summarized charts make their summary entries of.
constexpr SummaryPlanTable kSummaryPlan{
    .plot_kind = static_cast<const PlotKindRow* (*)(const StatementNode*)>(chart_plot_kind),
    .slot_count = opt::plot::slot_count,
    .response_option = opt::plot::slot::y,
    .stat_option = opt::vbar::slot::stat,
    .colorresponse_option = opt::plot::slot::colorresponse,
    .colorstat_option = opt::vbar::slot::colorstat,
};

}  // namespace

std::span<const OptionGroup> plot_option_groups() { return kOptionGroups; }

void apply_plot_kind(PlotWriteContext& context, const PlotKindRow& row) {
  PlotTypeFlags& type = context.type;
  type.plot = row.kind;
  type.horizontal = (row.marks & kMarkHorizontal) != 0;
  type.summarized_chart = (row.marks & kMarkSummarizedChart) != 0;
  type.own_data_bar = (row.marks & kMarkOwnDataBar) != 0;
  type.basic_bar = (row.marks & kMarkBasicBar) != 0;
  type.bar_chart = (row.marks & kMarkBarChart) != 0;
  type.summarized_line = (row.marks & kMarkSummarizedLine) != 0;
  type.box_plot = (row.marks & kMarkBoxPlot) != 0;
  type.bin_plot = (row.marks & kMarkBinPlot) != 0;
  context.element = row.element;
  context.summary_kind = row.summary_kind;
  context.row = &row;
}

PlotWriteContext::PlotWriteContext(const StatementNode& node_in, GraphState& state_in, TemplateOut& out_in,
                                   bool primary_in)
    : node(node_in),
      options(node_in, opt::plot::slot_count),
      state(state_in),
      out(out_in),
      primary(primary_in) {
  keyword = upper_keyword(options);
}

std::string catalogue_text(int32_t set, int32_t number) {
  const char* text = nullptr;
  int64_t length = 0;
  if (host_get_message_text(set, number, &text, &length) != 0 || text == nullptr || length <= 0) return {};
  std::string result(text, static_cast<size_t>(length));
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

int32_t chart_write_plot_statement(const StatementNode& statement, GraphState& state, host::Stream& stream,
                                   int32_t primary) {
  TemplateOut out(stream);
  return chart_write_plot_statement(statement, state, out, primary);
}

int32_t chart_write_plot_statement(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                   int32_t primary) {
  PlotWriteContext context(statement, state, out, primary != 0);

  const PlotKindRow* row = chart_plot_kind(context.keyword);
  if (row != nullptr && !row->has(kMarkFit)) {
    apply_plot_kind(context, *row);
    record_dispatch(context);
    if (context.type.is(PlotKind::density) && state.flag(opt::mark::hidden_histogram)) {
      const int32_t result = write_hidden_histogram(context);
      if (result != 0) return result;
    }
    if (context.type.is(PlotKind::block)) open_block(context);
    out.text(row->statement);
  }

  copy_attribute_map_ids(context);
  if (const int32_t result = write_plot_roles(context); result != 0) return result;

  out.text(" /");
  for (const OptionGroup& group : kOptionGroups) {
    if (const int32_t result = group.write(context); result != 0) return result;
  }
  out.text(";");
  if (context.inner_margin_open) out.text(" EndInnerMargin;");

  for (const OptionGroup& group : kAfterStatementGroups) {
    if (const int32_t result = group.write(context); result != 0) return result;
  }
  return out.status().failed() ? host::failure_result(out.status()) : 0;
}

void chart_plan_summary_columns(const StatementNode* first, GraphState& state) {
  tpl_plan_summary_columns(first, state, kSummaryPlan);
}
