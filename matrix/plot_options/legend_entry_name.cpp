// The plot's NAME= and its legend entry: a name the user gave, or one made from the keyword
// for a plot that stands in a legend by itself.
#include "template/plot/legend_entry_name.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

bool grouped(const MatrixPlotContext& context) {
  return !context.group_name.empty() || context.options.holds_variable(slot::group);
}

// A curve label names the plot in place of a legend entry; a label text on a grouped plot
// does not, and a polygon takes no curve label.
bool curve_label_in_force(const MatrixPlotContext& context) {
  if (context.is(PlotKind::polygon)) return false;
  if (context.options.given(slot::curvelabel)) return !grouped(context);
  return context.state.flag(opt::plot::flag::curvelabel);
}

// A single ungrouped histogram stands alone: it needs no legend entry.
bool lone_histogram(const MatrixPlotContext& context) {
  return context.is(PlotKind::histogram) && !grouped(context) &&
         !context.state.flag(opt::mark::histogram_scale);
}

}  // namespace

host::Status write_legend_entry_name(MatrixPlotContext& context) {
  LegendEntryPlot plot;
  plot.given_name = context.options.text(slot::name);
  plot.keyword = context.keyword;
  plot.generate = !curve_label_in_force(context) && !context.is(PlotKind::block) && !lone_histogram(context);
  plot.grouped = grouped(context);
  plot.color_response = context.color_legend;
  VU_TRY(tpl_write_legend_entry_name(context.out, context.state, plot));
  return {};
}
