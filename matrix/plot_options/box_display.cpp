// Plot option groups of box plots: the display list of the box parts drawn; then the connect
// line, the statistics table, the attributes of the mean and outlier markers and of the
// connect, median and whisker lines, the whisker percentile and the cap shape.
#include "template/plot/box_display.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"

namespace {

constexpr const BoxDisplayTable& kBoxDisplay = tpl_box_display_table<matrix_options::plot::names>;

}  // namespace

host::Status write_box_display_list(MatrixPlotContext& context) {
  if (context.has(kMarkBoxPlot))
    tpl_write_box_display_list(context.out, context.state, context.options, kBoxDisplay);
  return {};
}

host::Status write_box_statistics(MatrixPlotContext& context) {
  if (context.has(kMarkBoxPlot))
    tpl_write_box_statistics(context.out, context.state, context.options, kBoxDisplay);
  return {};
}
