// Plot option groups: how a plot draws and joins its points. Right after the roles (after
// the heat-map axes) the order in which points are joined, then the drawing switches:
// sub-pixel rendering of scatter plots, the limit roles of own-data bars, the colour model,
// the bar form of high-low plots, missing groups, smooth connection, spline points, jitter,
// the extension of bands and lines, the primary switch and breaks at missing values. Later in
// the statement: the step form of bands (after the bins and clipping) and the justification
// of step plots (after the error roles).
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "template/plot/color_model.h"
#include "template/plot/jitter.h"
#include "template/plot/plot_display.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// Every statement that takes COLORMODEL= gives it the same two slots: a style element or a
// list of colours.
constexpr int32_t kColorModelStyle = opt::scatter::slot::colormodel_243;
constexpr int32_t kColorModelList = opt::scatter::slot::colormodel_244;

// The order in which points are joined when the input data keeps an order of its own.
std::string_view connect_order(const PlotKindView& type) {
  if (type.is(PlotKind::band)) return "axis";
  if (type.is(PlotKind::series) || type.is(PlotKind::step)) return "xaxis";
  if (type.has(kMarkSummarizedLine) && type.has(kMarkHorizontal)) return "yaxis";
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

constexpr const EnumWordRow& kJustify = tpl_step_justify_row<opt::step::names>;

}  // namespace

host::Status write_connect_order(ChartPlotContext& context) {
  // The input's attribute of its own row order asks the renderer to join points along an axis.
  if (context.state.input_unusable != 0) {
    const std::string_view order = connect_order(context.type);
    if (!order.empty()) context.out.text(" connectorder=").text(order);
  }
  return {};
}

host::Status write_drawing_switches(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;

  if (type.is(PlotKind::scatter) && !state.subpixel_forced()) out.text(" subpixel=off");
  VU_TRY(tpl_write_bar_limit_roles(context, kChartLimitRoles));
  tpl_write_color_model(out, options, kColorModelStyle, kColorModelList);
  if (type.is(PlotKind::highlow) && options.code(opt::highlow::slot::type) == opt::highlow::code::type_bar) {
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

host::Status write_band_type(ChartPlotContext& context) {
  if (context.type.is(PlotKind::band) &&
      context.options.code(opt::band::slot::type) == opt::band::code::type_step)
    context.out.text(" type=step");
  return {};
}

host::Status write_step_justify(ChartPlotContext& context) {
  if (context.type.is(PlotKind::step)) write_enum_word_row(context.out, context.options, kJustify);
  return {};
}
