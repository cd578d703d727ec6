// Plot option group: the plot's NAME= and its legend entry: a name the user gave, or one made
// from the keyword for a plot that stands in a legend by itself.
#include "template/plot/legend_entry_name.h"
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// A plot whose curve label names it needs no legend entry, nor does a block, nor a
// histogram that stands alone ungrouped.
bool generates_name(const ChartPlotContext& context) {
  if (context.curve_label || context.type.is(PlotKind::block)) return false;
  if (context.type.is(PlotKind::histogram))
    return context.group_given || context.state.flag(opt::mark::several_histograms);
  return true;
}

}  // namespace

host::Status write_legend_entry_name(ChartPlotContext& context) {
  LegendEntryPlot plot;
  plot.given_name = context.options.text(opt::plot::slot::name);
  plot.keyword = context.keyword;
  plot.generate = generates_name(context);
  plot.grouped = context.group_given;
  plot.color_response = context.color_legend;
  VU_TRY(tpl_write_legend_entry_name(context.out, context.state, plot));
  return {};
}
