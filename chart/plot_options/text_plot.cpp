// Plot option groups of text plots, written by the shared text options
// (template/plot/text_options.h) over this procedure's numbers: the pad kept free around the
// texts and which of its sides add to the axis offsets (after the bubble scale); the backlight
// behind text and polygon labels (after the bubble draw order); and, last of all options, where
// each text sits beside its point, its split width and vertical centring, the variable that
// scales the text size (text plots) or the line thickness (series, spline, step and vector
// plots) with its bounds, how texts are split, the axis grouped texts cluster along, and
// whether the text boxes are outlined or filled.
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/plot/text_options.h"

namespace {

namespace opt = chart_options;

using keyword = opt::text::names::keyword;
constexpr TextPlotTable kText =
    tpl_text_plot_table<opt::text::names, keyword::contributeoffsets_255, keyword::contributeoffsets_256>(
        chart_write_role_variable, TextOptionOrder::position_first);

}  // namespace

host::Status write_text_pad(ChartPlotContext& context) {
  tpl_write_text_pad(context.out, context.options, kText);
  return {};
}

host::Status write_label_backlight(ChartPlotContext& context) {
  tpl_write_backlight(context.out, context.options, context.state, kText);
  return {};
}

host::Status write_text_plot_options(ChartPlotContext& context) {
  return tpl_write_text_plot_options(context.out, context.options, context.state, kText,
                                     context.type.is(PlotKind::text));
}
