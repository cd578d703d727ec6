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
namespace flag = opt::plot::flag;

constexpr int32_t kFillOptions[] = {slot::fillattrs, slot::fillattrs_color, slot::fillattrs_transparency};
constexpr int32_t kFillPatternOptions[] = {slot::fillpatternattrs, slot::fillpatternattrs_color,
                                           slot::fillpatternattrs_pattern};

constexpr BundleMemberSlot kFillPatternMembers[] = {
    {BundleMember::color, slot::fillpatternattrs_color},
    {BundleMember::pattern_name, slot::fillpatternattrs_pattern}};
constexpr BundleSpec kFillPatternAttrs{" FillPatternAttrs=", slot::fillpatternattrs, kFillPatternMembers,
                                       kBundleFillColorNoBlank};

// The display flags; FILL is BACKFILL on TEXT. VALUES, NOVALUES, LABEL and NOLABEL count on
// BLOCK only.
constexpr int32_t kDisplayFlags[] = {flag::outline, flag::nooutline, flag::fill, flag::nofill,
                                     flag::fillpattern};
constexpr int32_t kBlockDisplayFlags[] = {opt::block::flag::values, opt::block::flag::novalues,
                                          opt::block::flag::label, opt::block::flag::nolabel};

constexpr host::MessageRef<> kNothingToDraw{msg::chart::nothing_to_draw_display};
constexpr host::MessageRef<> kBlockDrawsNothing{msg::chart::block_draws_nothing};

bool any_set(const GraphState& state, std::span<const int32_t> flags) {
  for (const int32_t bit : flags)
    if (state.flag(bit)) return true;
  return false;
}

void write_block_display(ChartPlotContext& context) {
  const GraphState& state = context.state;
  const BlockDisplayFlags flags{.fill = !state.flag(flag::nofill),
                                .outline = !state.flag(flag::nooutline),
                                .values = state.flag(opt::block::flag::values),
                                .label = state.flag(opt::block::flag::label)};
  tpl_write_block_display(
      context.out, flags,
      context.inner_margin_open ? " Display=(Fill Outline Values Label)" : " Display=(Fill Outline Values)",
      kBlockDrawsNothing);
}

void write_plot_display(ChartPlotContext& context) {
  const GraphState& state = context.state;
  const PlotDisplayFlags flags{.outline = state.flag(flag::outline),
                               .no_outline = state.flag(flag::nooutline),
                               .fill = state.flag(flag::fill),
                               .no_fill = state.flag(flag::nofill),
                               .fill_pattern = state.flag(flag::fillpattern)};
  const bool outline_word = context.element == ElementKind::fills || context.type.is(PlotKind::highlow);
  // A waterfall chart also draws its final bar and the lines that connect its bars.
  const std::string_view extra = context.type.is(PlotKind::waterfall) ? " Finalbar Connect" : "";
  tpl_write_display_list(context.out, flags, outline_word, extra, kNothingToDraw);
}

void write_display(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  // Box plots and text plots write lists of their own, with their own words.
  if (type.has(kMarkBoxPlot) || type.is(PlotKind::text)) return;
  const bool block = type.is(PlotKind::block);
  if (!any_set(context.state, kDisplayFlags) && !(block && any_set(context.state, kBlockDisplayFlags)))
    return;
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
