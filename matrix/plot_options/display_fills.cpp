// Plot option group: which parts of a plot are drawn (the display list of every plot but
// the box plots), the plot's transparency, the confidence level of limits and ellipses,
// and the fill and fill-pattern attributes of fill plots.
#include "host/messages.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix_options.h"
#include "template/plot/plot_display.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

constexpr host::MessageRef<> kNothingToDraw{msg::matrix::nothing_to_draw_display};
constexpr host::MessageRef<> kBlockDrawsNothing{msg::matrix::block_draws_nothing};

// The confidence level the limits of a graph take when no chart gives one.
constexpr double kDefaultAlpha = 0.05;

constexpr int32_t kFillOptions[] = {slot::fillattrs, slot::fillattrs_color, slot::fillattrs_transparency};

void write_block_display(MatrixPlotContext& context) {
  tpl_write_block_display(context.out,
                          tpl_block_display_flags<opt::plot::names, opt::block::names>(context.state),
                          " Display=(Fill Outline Values)", kBlockDrawsNothing);
}

void write_plot_display(MatrixPlotContext& context) {
  const bool outline_word = context.element == ElementKind::fills || context.is(PlotKind::highlow);
  tpl_write_display_list(context.out, tpl_plot_display_flags<opt::plot::names>(context.state), outline_word,
                         "", kNothingToDraw);
}

void write_display(MatrixPlotContext& context) {
  if (context.has(kMarkBoxPlot)) return;
  const bool block = context.is(PlotKind::block);
  if (!tpl_display_given<opt::plot::names, opt::block::names>(context.state, block)) return;
  if (block) {
    write_block_display(context);
  } else {
    write_plot_display(context);
  }
}

// ALPHA= of a summarized chart goes with its limits to the summary step; that of another
// plot is written and named in its legend label.
void write_confidence_level(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  const bool summarized = context.has(kMarkSummarizedChart);
  if (options.holds_number(slot::alpha)) {
    const double alpha = options.number(slot::alpha);
    if (summarized) {
      if (context.limits != nullptr) context.limits->alpha = alpha;
      return;
    }
    context.out.text(" Alpha=").number(alpha);
    context.default_legend_label += tpl_format_g(100 - 100 * alpha) + "% ";
    return;
  }
  if (summarized && context.limits != nullptr && context.state.limit_alpha <= 0) {
    context.limits->alpha = kDefaultAlpha;
    context.state.limit_alpha = kDefaultAlpha;
  } else if (context.is(PlotKind::ellipse)) {
    context.default_legend_label += "95% ";
  }
}

void write_fills(MatrixPlotContext& context) {
  if (context.element != ElementKind::fills) return;
  const StatementOptions& options = context.options;
  if (options.any_given(kFillOptions))
    write_attribute_bundle(context.out, options, matrix_bundle::kFillAttrs,
                           context.confidence_fill ? "GraphConfidence" : "");
  write_attribute_bundle(context.out, options, matrix_bundle::kFillPatternAttrs);
}

}  // namespace

host::Status write_display_and_fills(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  write_display(context);
  if (options.holds_number(slot::transparency))
    context.out.text(" DataTransparency=").number(options.number(slot::transparency));
  write_confidence_level(context);
  write_fills(context);
  return {};
}
