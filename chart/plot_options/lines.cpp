// Plot option group: the lines of line plots and the outlines of fill plots, with the style
// defaults that tell overlaid plots of one kind apart, and the outlines of bars and text.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "template/plot/line_styles.h"

namespace {

namespace opt = chart_options;

// The style index moves on in an option group of its own.
constexpr LineAttributesTable kLines{.line_options = tpl_line_options<opt::plot::names>,
                                     .line = &plot_bundle::kLineAttrs,
                                     .line_as_outline = &plot_bundle::kLineAsOutlineAttrs,
                                     .density_line = &FitThicknessLine<opt::plot::names>::attrs,
                                     .bar_outline_options = tpl_bar_outline_options<opt::vbar::names>,
                                     .bar_outline = &plot_bundle::kBarOutlineAttrs,
                                     .default_advances_style = false};

}  // namespace

host::Status write_line_attributes(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  // Every fill plot takes these options as its outline (for marker and line plots they are the
  // marker outline).
  const LineAttributesPlot plot{
      .element = context.element,
      .style = {.line_chart = type.has(kMarkSummarizedLine),
                .density = type.is(PlotKind::density),
                .ellipse = type.is(PlotKind::ellipse) || type.is(PlotKind::ellipse_parm),
                .grouped = context.state.group_var != 0},
      .bar_outline = true};
  if (tpl_write_line_attributes(context.out, context.options, context.state, kLines, plot))
    context.line_style_default = true;
  return {};
}
