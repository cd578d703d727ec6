// Plot option group: what a box plot adds to its boxes: the statistic its connect line
// joins, the statistics shown beside the boxes, the attributes of the mean and outlier
// markers and of the connect, median and whisker lines, the whisker percentile and the
// shape of the whisker caps. Only the box statements carry these options.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/plot/box_display.h"

namespace {

constexpr const BoxDisplayTable& kBoxDisplay = tpl_box_display_table<chart_options::plot::names>;

}  // namespace

const BoxDisplayTable& chart_box_display_table() { return kBoxDisplay; }

host::Status write_box_statistics(ChartPlotContext& context) {
  tpl_write_box_statistics(context.out, context.state, context.options, kBoxDisplay);
  return {};
}
