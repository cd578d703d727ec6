// Plot option group: which parts of a plot are drawn (the display list of every plot but
// the box and text plots), the plot's transparency, the confidence level of ellipses, and the
// fill and fill-pattern attributes of fill plots.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/plot/plot_display.h"
#include "template/plot/plot_list_checks.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

constexpr int32_t kFillOptions[] = {slot::fillattrs, slot::fillattrs_color, slot::fillattrs_transparency};
constexpr int32_t kFillPatternOptions[] = {slot::fillpatternattrs, slot::fillpatternattrs_color,
                                           slot::fillpatternattrs_pattern};

constexpr BundleMemberSlot kFillPatternMembers[] = {
    {BundleMember::color, slot::fillpatternattrs_color},
    {BundleMember::pattern_name, slot::fillpatternattrs_pattern}};
constexpr BundleSpec kFillPatternAttrs{" FillPatternAttrs=", slot::fillpatternattrs, kFillPatternMembers,
                                       kBundleFillColorNoBlank};

constexpr host::MessageRef<> kNothingToDraw{msg::chart::nothing_to_draw_display};
constexpr host::MessageRef<> kBlockDrawsNothing{msg::chart::block_draws_nothing};

void write_block_display(ChartPlotContext& context) {
  tpl_write_block_display(
      context.out, tpl_block_display_flags<opt::plot::names, opt::block::names>(context.state),
      context.inner_margin_open ? " Display=(Fill Outline Values Label)" : " Display=(Fill Outline Values)",
      kBlockDrawsNothing);
}

void write_plot_display(ChartPlotContext& context) {
  const bool outline_word = context.element == ElementKind::fills || context.type.is(PlotKind::highlow);
  // A waterfall chart also draws its final bar and the lines that connect its bars.
  const std::string_view extra = context.type.is(PlotKind::waterfall) ? " Finalbar Connect" : "";
  tpl_write_display_list(context.out, tpl_plot_display_flags<opt::plot::names>(context.state), outline_word,
                         extra, kNothingToDraw);
}

void write_display(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  // Box plots and text plots write lists of their own, with their own words.
  if (type.has(kMarkBoxPlot) || type.is(PlotKind::text)) return;
  const bool block = type.is(PlotKind::block);
  // FILL is BACKFILL on TEXT.
  if (!tpl_display_given<opt::plot::names, opt::block::names>(context.state, block)) return;
  if (block) {
    write_block_display(context);
  } else {
    write_plot_display(context);
  }
}

// The confidence level of an ellipse; the limits of summarized charts take theirs with
// their LimitSpec in the summary set-up.
void write_confidence_level(ChartPlotContext& context) {
  if (context.type.has(kMarkSummarizedChart)) return;
  const StatementOptions& options = context.options;
  if (options.holds_number(slot::alpha)) {
    const double alpha = options.number(slot::alpha);
    context.out.text(" Alpha=").number(alpha);
    context.default_legend_label += tpl_format_g(100 - 100 * alpha) + "% ";
  } else if (context.type.is(PlotKind::ellipse)) {
    context.default_legend_label += "95% ";
  }
}

void write_fills(ChartPlotContext& context) {
  if (context.element != ElementKind::fills) return;
  const GraphState& state = context.state;
  const StatementOptions& options = context.options;
  const PlotKindView& type = context.type;
  if (options.any_given(kFillOptions)) {
    write_attribute_bundle(context.out, options, plot_bundle::kFillAttrs,
                           context.confidence_fill ? "GraphConfidence" : "");
  } else if (state.cycling_mode == CyclingMode::ellipses &&
             (type.is(PlotKind::ellipse) || type.is(PlotKind::ellipse_parm))) {
    context.out.text(" FillAttrs=GraphData").integer(state.style_index);
  }
  if (options.any_given(kFillPatternOptions)) write_attribute_bundle(context.out, options, kFillPatternAttrs);
}

}  // namespace

host::Status write_display_and_fills(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  write_display(context);
  if (options.holds_number(slot::transparency))
    context.out.text(" DataTransparency=").number(options.number(slot::transparency));
  write_confidence_level(context);
  write_fills(context);
  return {};
}
