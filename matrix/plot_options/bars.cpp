// Plot option groups of bars: the statistic the renderer computes for basic bars (after the
// step form of bands), the bar width (after the model name), the gradient fill of bars and
// histograms with the width of high-low interval bars (after the high-low options), and the
// line of the baseline of needles and bars (after the fringe and polygon options).
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix_options.h"
#include "template/plot/highlow_options.h"
#include "template/plot/statement_names.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace code = opt::plot::code;

// FILLTYPE= of the bars and histograms (BLOCK has one of its own); the rest are shared numbers.
constexpr FillGradientTable kFillGradient{
    .fill_type = opt::vbar::slot::filltype,
    .fill_type_words = keyword_words<opt::vbar::names::keyword::filltype, WordCase::lower>,
    .fill_end_color = slot::fillendcolor,
    .interval_bar_width = opt::highlow::slot::intervalbarwidth,
    .interval_bar_width_unit = opt::highlow::slot::intervalbarwidth_unit,
};

}  // namespace

host::Status write_bar_statistic(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (context.has(kMarkBasicBar) && options.given(opt::vbarbasic::slot::stat))
    context.out.text(" stat=").text(
        enum_word_of(keyword_words<opt::vbarbasic::names::keyword::stat, WordCase::lower>,
                     options.code(opt::vbarbasic::slot::stat)));
  return {};
}

host::Status write_bar_width(MatrixPlotContext& context) {
  if (context.options.holds_number(slot::barwidth))
    context.out.text(" barwidth=").number(context.options.number(slot::barwidth));
  return {};
}

host::Status write_fill_gradient(MatrixPlotContext& context) {
  tpl_write_fill_gradient(context.out, context.options, kFillGradient);
  return {};
}

host::Status write_baseline_line(MatrixPlotContext& context) {
  write_attribute_bundle(context.out, context.options, matrix_bundle::kBaselineAttrs);
  return {};
}
