// Plot option groups of bars: the bar width (after the link), the gradient fill of bars and
// histograms with the width of high-low interval bars (after the high-low options), the
// statistic the renderer computes for basic bars and waterfall charts, the first and last bars
// of a waterfall chart (their colours, the value the first bar starts from and the tick texts
// under both), and (after the fringe and polygon options) the line of the baseline of bars,
// needles and waterfall charts.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "template/plot/highlow_options.h"
#include "template/plot/statement_names.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

constexpr FillGradientTable kFillGradient{
    .fill_type = opt::vbarparm::slot::filltype,
    .fill_type_words = keyword_words<opt::vbarparm::names::keyword::filltype, WordCase::lower>,
    .fill_end_color = slot::fillendcolor,
    .interval_bar_width = slot::intervalbarwidth,
    .interval_bar_width_unit = slot::intervalbarwidth_unit,
};

constexpr EnumWordRow kStat = keyword_row<opt::vbarbasic::names::keyword::stat, WordCase::lower>("stat");

// The first and last bars take a style element and a colour; the colour follows "("
// without a blank.
struct EndBar {
  std::string_view name;
  int32_t style_option;
  int32_t color_option;
};
constexpr EndBar kEndBars[] = {{" InitialBarAttrs=", slot::initialbarattrs, slot::initialbarattrs_color},
                               {" FinalBarAttrs=", slot::finalbarattrs, slot::finalbarattrs_color}};

constexpr QuotedTextRow kTickValues[] = {{slot::initialbartickvalue, "InitialBarTickValue"},
                                         {slot::finalbartickvalue, "FinalBarTickValue"}};

void write_end_bar(ChartPlotContext& context, const EndBar& bar) {
  const StatementOptions& options = context.options;
  const bool style = options.given(bar.style_option);
  const bool color = options.given(bar.color_option);
  if (!style && !color) return;
  TemplateOut& out = context.out;
  out.text(bar.name);
  if (style) out.text(options.text(bar.style_option));
  if (color) out.text("(Color=").color(options.text(bar.color_option)).text(")");
}

}  // namespace

host::Status write_bar_width(ChartPlotContext& context) {
  if (context.options.holds_number(slot::barwidth))
    context.out.text(" barwidth=").number(context.options.number(slot::barwidth));
  return {};
}

host::Status write_fill_gradient(ChartPlotContext& context) {
  tpl_write_fill_gradient(context.out, context.options, kFillGradient);
  return {};
}

host::Status write_bar_statistic(ChartPlotContext& context) {
  write_enum_word_row(context.out, context.options, kStat);
  return {};
}

host::Status write_waterfall_bars(ChartPlotContext& context) {
  if (!context.type.is(PlotKind::waterfall)) return {};
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  for (const EndBar& bar : kEndBars) write_end_bar(context, bar);
  // The first bar's value is a value of the response axis.
  if (options.holds_number(slot::initialbarvalue))
    out.text(" InitialBarValue=").data_number(options.number(slot::initialbarvalue));
  for (const QuotedTextRow& row : kTickValues) write_quoted_text_row(out, options, row);
  return {};
}

host::Status write_baseline_line(ChartPlotContext& context) {
  write_attribute_bundle(context.out, context.options, plot_bundle::kBaselineAttrs);
  return {};
}
