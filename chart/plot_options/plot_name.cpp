// Plot option group: the plot's NAME= with its legend entry, and the display list of box
// plots.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/plot/box_display.h"
#include "template/plot/legend_entry_name.h"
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

host::Status write_plot_name(ChartPlotContext& context) {
  LegendEntryPlot plot;
  plot.given_name = context.options.text(opt::plot::slot::name);
  plot.keyword = context.keyword;
  plot.generate = generates_name(context);
  plot.grouped = context.group_given;
  plot.color_response = context.color_legend;
  VU_TRY(tpl_write_legend_entry_name(context.out, context.state, plot));
  if (context.type.has(kMarkBoxPlot))
    tpl_write_box_display_list(context.out, context.state, context.options, chart_box_display_table());
  return {};
}
