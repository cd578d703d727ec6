// Plot option groups of text plots, written by the shared text options
// (template/plot/text_options.h) over this procedure's numbers: the pad kept free around the
// texts and which of its sides add to the axis offsets (after the bubble scale); the backlight
// behind text and polygon labels (after the bubble draw order); and, last of all options, the
// size response of text plots and the line-thickness response of line plots with their bounds,
// the text position, split width and vertical centring, splitting and cluster axis, and whether
// the text boxes are outlined or filled.
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/text_options.h"

namespace {

namespace opt = matrix_options;

// The size options of TEXT and the thickness options of the line plots share their numbers.
using keyword = opt::text::names::keyword;
constexpr TextPlotTable kText =
    tpl_text_plot_table<opt::text::names, keyword::contributeoffsets_235, keyword::contributeoffsets_236>(
        matrix_write_role_variable, TextOptionOrder::size_first);

}  // namespace

host::Status write_text_pad(MatrixPlotContext& context) {
  tpl_write_text_pad(context.out, context.options, kText);
  return {};
}

host::Status write_label_backlight(MatrixPlotContext& context) {
  tpl_write_backlight(context.out, context.options, context.state, kText);
  return {};
}

host::Status write_text_plot_options(MatrixPlotContext& context) {
  return tpl_write_text_plot_options(context.out, context.options, context.state, kText,
                                     context.is(PlotKind::text));
}
