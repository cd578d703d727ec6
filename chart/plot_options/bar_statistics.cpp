// Plot option group: the gradient fill of bars and histograms, the width of high-low
// interval bars, the statistic the renderer computes for basic bars and waterfall charts,
// and the first and last bars of a waterfall chart: their colours, the value the first
// bar starts from and the tick texts under both.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

constexpr EnumWord kFillTypeWords[] = {{1, "solid"}, {2, "gradient"}, {3, "alphagradient"}};
constexpr EnumWordRow kFillType{opt::vbarparm::slot::filltype, "filltype", kFillTypeWords};

constexpr NumberUnitRow kIntervalBarWidth{slot::intervalbarwidth, slot::intervalbarwidth_unit,
                                          "Intervalbarwidth"};

// Code 5 is a statistic the renderer does not compute for these bars.
constexpr EnumWord kStatWords[] = {{1, "sum"}, {2, "mean"}, {3, "freq"}, {4, "pct"}, {6, "proportion"}};
constexpr EnumWordRow kStat{opt::waterfall::slot::stat, "stat", kStatWords};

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

void write_end_bar(PlotWriteContext& context, const EndBar& bar) {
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

int32_t write_bar_statistics(PlotWriteContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  write_enum_word_row(out, options, kFillType);
  if (options.given(slot::fillendcolor)) out.text(" fillEndColor=").color(options.text(slot::fillendcolor));
  write_number_unit_row(out, options, kIntervalBarWidth);
  write_enum_word_row(out, options, kStat);
  if (!context.type.is(PlotKind::waterfall)) return 0;
  for (const EndBar& bar : kEndBars) write_end_bar(context, bar);
  // The first bar's value is a value of the response axis.
  if (options.holds_number(slot::initialbarvalue))
    out.text(" InitialBarValue=").data_number(options.number(slot::initialbarvalue));
  for (const QuotedTextRow& row : kTickValues) write_quoted_text_row(out, options, row);
  return 0;
}
