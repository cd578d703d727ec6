// Plot option group: the bin axes and value positions of heat maps, the connection order,
// the subpixel switch of scatter plots, the limit roles of own-data bars, the colour model,
// the bar form of high-low plots, missing groups, spline and jitter options, the extension
// of bands and lines, and the primary and break switches.
#include <optional>

#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/statement.h"
#include "template/plot/plot_type_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// Every statement that takes COLORMODEL= gives it the same two slots: a style element or a
// list of colours.
constexpr int32_t kColorModelStyle = opt::scatter::slot::colormodel_243;
constexpr int32_t kColorModelList = opt::scatter::slot::colormodel_244;

constexpr EnumWord kValuePositions[] = {{1, "midpoints"}, {2, "leftpoints"}, {3, "rightpoints"}};
constexpr EnumWordRow kXValues{opt::heatmapparm::slot::xvalues, "xValues", kValuePositions, "midpoints"};
constexpr EnumWordRow kYValues{opt::heatmapparm::slot::yvalues, "yValues", kValuePositions, "midpoints"};

struct BinAxis {
  int32_t show_flag;
  int32_t end_labels_flag;
  std::string_view axis_option;
  std::string_view end_labels;
};
constexpr BinAxis kBinAxes[] = {
    {opt::heatmap::flag::showxbins, opt::heatmap::flag::xendlabels, " xBinAxis=", " xEndLabels=true"},
    {opt::heatmap::flag::showybins, opt::heatmap::flag::yendlabels, " yBinAxis=", " yEndLabels=true"},
};

bool is_heat_map(const PlotKindView& type) {
  return type.is(PlotKind::heatmap) || type.is(PlotKind::heatmap_parm);
}

void write_heat_map_axes(ChartPlotContext& context) {
  GraphState& state = context.state;
  TemplateOut& out = context.out;
  for (const BinAxis& axis : kBinAxes) {
    const bool shown = state.flag(axis.show_flag);
    out.text(axis.axis_option).text(shown ? "true" : "false");
    if (shown && state.flag(axis.end_labels_flag)) out.text(axis.end_labels);
  }
  // The same flag bit asks for no missing group below; it is used up here.
  if (state.flag(opt::heatmapparm::flag::nomissingcolor)) {
    out.text(" includemissingcolor=false");
    state.set_flag(opt::heatmapparm::flag::nomissingcolor, false);
  }
  write_enum_word_row(out, context.options, kXValues);
  write_enum_word_row(out, context.options, kYValues);
}

// The order in which points are joined when the input data keeps an order of its own.
std::string_view connect_order(const PlotKindView& type) {
  if (type.is(PlotKind::band)) return "axis";
  if (type.is(PlotKind::series) || type.is(PlotKind::step)) return "xaxis";
  if (type.has(kMarkSummarizedLine) && type.has(kMarkHorizontal)) return "yaxis";
  return {};
}

host::Status write_limit_roles(ChartPlotContext& context) {
  struct LimitRole {
    int32_t option;
    std::string_view role;
  };
  static constexpr LimitRole kRoles[] = {{opt::plot::slot::limitupper, " ErrorUpper="},
                                         {opt::plot::slot::limitlower, " ErrorLower="}};
  for (const LimitRole& limit : kRoles) {
    if (!context.options.holds_variable(limit.option)) continue;
    VU_TRY(chart_write_role_variable(
        context.out, limit.role, context.options.variable(limit.option), context.state, {}));
  }
  return {};
}

constexpr JitterOptions kJitter{opt::scatter::flag::jitter, opt::scatter::flag::jitter_uniform,
                                opt::scatter::slot::jitterwidth};

// A band between two constant limits, and every parametric line, extends to the axes.
bool extends(const ChartPlotContext& context) {
  if (context.state.flag(opt::plot::flag::noextend)) return false;
  if (context.type.is(PlotKind::line_parm)) return true;
  return context.type.is(PlotKind::band) && context.options.holds_number(opt::plot::slot::upper) &&
         context.options.holds_number(opt::plot::slot::lower);
}

bool breaks_at_missing(const PlotKindView& type) {
  return type.has(kMarkSummarizedLine) || type.is(PlotKind::series) || type.is(PlotKind::spline) ||
         type.is(PlotKind::step);
}

}  // namespace

host::Status write_heatmap_axes_and_switches(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;

  if (is_heat_map(type)) write_heat_map_axes(context);
  // The input's attribute of its own row order asks the renderer to join points along an axis.
  if (state.input_unusable != 0) {
    const std::string_view order = connect_order(type);
    if (!order.empty()) out.text(" connectorder=").text(order);
  }
  if (type.is(PlotKind::scatter) && state.line_plot_present != 2) out.text(" subpixel=off");
  if (type.has(kMarkOwnDataBar))
    VU_TRY(write_limit_roles(context));
  tpl_write_color_model(out, options, kColorModelStyle, kColorModelList);
  if (type.is(PlotKind::highlow) && options.code(opt::highlow::slot::type) == 2) {
    out.text(" type=bar");
    context.element = ElementKind::fills;
    context.highlow_bars = true;
  }
  if (type.is(PlotKind::block)) {
    if (state.flag(opt::block::flag::nomissingclass)) out.text(" includemissingclass=false");
  } else if (state.flag(opt::plot::flag::nomissinggroup)) {
    out.text(" includemissinggroup=false");
  }
  if (type.is(PlotKind::series) && state.flag(opt::series::flag::smoothconnect))
    out.text(" smoothconnect=true");
  if (type.is(PlotKind::spline)) {
    if (options.holds_number(opt::spline::slot::segpoints))
      out.text(" SplinePoints=").number(options.number(opt::spline::slot::segpoints));
    out.text(" splineType=quadraticbezier");
  }
  if (type.is(PlotKind::scatter)) tpl_write_jitter(out, options, state.stmt_flags, kJitter);
  if (extends(context)) out.text(" extend=true");
  if (context.primary) out.text(" primary=true");
  if (breaks_at_missing(type) && state.flag(opt::plot::flag::break_)) out.text(" break=true");
  return {};
}
