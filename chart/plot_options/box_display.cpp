// Plot option groups of box plots: the display list of the parts a box draws; then the
// statistic its connect line joins, the statistics shown beside the boxes, the attributes of
// the mean and outlier markers and of the connect, median and whisker lines, the whisker
// percentile and the shape of the whisker caps. Only the box statements carry these options.
#include "template/plot/box_display.h"
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"

namespace {

constexpr const BoxDisplayTable& kBoxDisplay = tpl_box_display_table<chart_options::plot::names>;

}  // namespace

host::Status write_box_display_list(ChartPlotContext& context) {
  if (context.type.has(kMarkBoxPlot))
    tpl_write_box_display_list(context.out, context.state, context.options, kBoxDisplay);
  return {};
}

host::Status write_box_statistics(ChartPlotContext& context) {
  tpl_write_box_statistics(context.out, context.state, context.options, kBoxDisplay);
  return {};
}
