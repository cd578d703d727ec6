// Plot option groups: how a plot draws and joins its points. First of all options the order
// in which points are joined; after the heat-map axes the drawing switches: sub-pixel rendering
// of scatter plots, zero-length bars, smooth connection, jitter, spline points, the limit roles
// of pre-summarized bars, the colour model, high-low bars, the extension of bands and lines,
// breaks and the primary switch. After the bins and clipping: missing classes and groups and
// the step form of bands; after the curve labels: the justification of step plots.
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix_options.h"
#include "template/plot/color_model.h"
#include "template/plot/jitter.h"
#include "template/plot/plot_display.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
namespace code = opt::plot::code;

// The order in which points are joined when the input keeps an order of its own.
std::string_view connect_order(const MatrixPlotContext& context) {
  if (context.is(PlotKind::band)) return " connectorder=axis";
  if (context.is(PlotKind::series) || context.is(PlotKind::step)) return " connectorder=xaxis";
  if (context.has(kMarkSummarizedLine) && context.has(kMarkHorizontal)) return " connectorder=yaxis";
  return {};
}

constexpr JitterOptions kJitter{flag::jitter, flag::jitter_uniform, slot::jitterwidth};

// A band between two constant limits and every parametric line reach the axes.
bool extends(const MatrixPlotContext& context) {
  if (context.state.flag(flag::noextend)) return false;
  if (context.is(PlotKind::line_parm)) return true;
  return context.is(PlotKind::band) && context.options.holds_number(slot::upper) &&
         context.options.holds_number(slot::lower);
}

constexpr const EnumWordRow& kJustify = tpl_step_justify_row<opt::step::names>;

}  // namespace

host::Status write_connect_order(MatrixPlotContext& context) {
  if (context.state.input_unusable != 0) context.out.text(connect_order(context));
  return {};
}

host::Status write_drawing_switches(MatrixPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;

  if (context.is(PlotKind::scatter) && !state.subpixel_forced()) out.text(" subpixel=off");
  if (state.flag(flag::nozerobars)) out.text(" displayZeroLengthBar=false");
  if (state.flag(flag::smoothconnect)) out.text(" smoothconnect=true");
  tpl_write_jitter(out, options, state.stmt_flags, kJitter);
  if (options.holds_number(slot::segpoints))
    out.text(" SplinePoints=").number(options.number(slot::segpoints));
  if (context.is(PlotKind::spline)) out.text(" splineType=quadraticbezier");
  VU_TRY(tpl_write_bar_limit_roles(context, kMatrixLimitRoles));
  // Every statement that takes COLORMODEL= gives it the same two slots.
  tpl_write_color_model(out, options, opt::scatter::slot::colormodel_223, opt::scatter::slot::colormodel_224);
  if (context.is(PlotKind::highlow) && options.code(opt::highlow::slot::type) == code::type_bar) {
    out.text(" type=bar");
    context.element = ElementKind::fills;
    context.highlow_bars = true;
  }
  if (extends(context)) out.text(" extend=true");
  if (state.flag(flag::break_)) out.text(" break=true");
  if (context.primary) out.text(" primary=true");
  return {};
}

host::Status write_missing_groups(MatrixPlotContext& context) {
  const GraphState& state = context.state;
  if (context.is(PlotKind::block)) {
    if (state.flag(flag::nomissingclass)) context.out.text(" includemissingclass=false");
  } else if (state.flag(flag::nomissinggroup)) {
    context.out.text(" includemissinggroup=false");
  }
  return {};
}

host::Status write_band_type(MatrixPlotContext& context) {
  if (context.is(PlotKind::band) && context.options.code(opt::band::slot::type) == code::type_step)
    context.out.text(" type=step");
  return {};
}

host::Status write_step_justify(MatrixPlotContext& context) {
  write_enum_word_row(context.out, context.options, kJustify);
  return {};
}
