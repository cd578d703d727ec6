// Plot option group: how bubbles are scaled, how the groups of a grouped plot are laid out
// (stacked, clustered or overlaid) and ordered, the baseline of bars and needles, the width
// of a cluster and the data skin. The group layout, the group order and the smallest
// baseline stay in the run record for the summary step, the extents and the limits scatter.
#include "template/plot/group_layout.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

constexpr const GroupLayoutTable& kGroupLayout = tpl_group_layout_table<opt::plot::names>;

}  // namespace

host::Status write_group_layout(MatrixPlotContext& context) {
  GraphState& state = context.state;
  // Only the pre-summarized bars of BarChartParm bring the sums that stack; the driver
  // computes their extents.
  const GroupLayoutPlot plot{.bar_chart = context.has(kMarkBarChart),
                             .box_plot = context.has(kMarkBoxPlot),
                             .summarized = context.has(kMarkSummarizedChart),
                             .own_stacked_data = context.has(kMarkOwnDataBar) && !context.has(kMarkBasicBar),
                             .group_given = context.group_given};
  const GroupLayoutResult written =
      tpl_write_group_layout(context.out, context.options, state.stmt_flags, state, kGroupLayout, plot);
  // The panels share one response range: the smallest baseline widens it.
  if (written.records_baseline())
    tpl_record_smallest_baseline(state.bar_baseline, state.bar_baseline_set, written.baseline);
  return {};
}
