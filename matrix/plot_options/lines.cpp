// Plot option group: the lines of line plots and the outlines of fill plots, with the style
// defaults that tell several plots of one kind apart (each default taken moves the run's
// style index on), and the outlines of bars and text plots.
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix_options.h"
#include "template/plot/line_styles.h"

namespace {

namespace opt = matrix_options;

// Each default style element a plot takes moves the run's style index on.
constexpr LineAttributesTable kLines{.line_options = tpl_line_options<opt::plot::names>,
                                     .line = &matrix_bundle::kLineAttrs,
                                     .line_as_outline = &matrix_bundle::kLineAsOutlineAttrs,
                                     .density_line = &FitThicknessLine<opt::plot::names>::attrs,
                                     .bar_outline_options = tpl_bar_outline_options<opt::vbar::names>,
                                     .bar_outline = &matrix_bundle::kBarOutlineAttrs,
                                     .default_advances_style = true};

}  // namespace

host::Status write_line_attributes(MatrixPlotContext& context) {
  // The outline options of bars and text plots share their numbers with other options of
  // other plots.
  const LineAttributesPlot plot{
      .element = context.element,
      .style = {.line_chart = context.has(kMarkSummarizedLine),
                .density = context.is(PlotKind::density),
                .ellipse = context.is(PlotKind::ellipse) || context.is(PlotKind::ellipse_parm),
                .grouped = context.state.group_var != 0},
      .bar_outline = context.has(kMarkBarChart) || context.is(PlotKind::text)};
  // The limits drawn after a line chart take the line's style.
  if (tpl_write_line_attributes(context.out, context.options, context.state, kLines, plot))
    context.line_style_default = true;
  return {};
}
