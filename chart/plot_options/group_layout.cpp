// Plot option group: how bubbles are scaled, how the groups of a grouped plot are laid out
// (stacked, clustered or overlaid) and ordered, the baseline of bars and needles, the width
// of a cluster and the data skin. The group layout and the baselines are also kept in the
// run record for the summary step, the extents and the axis tables.
#include "template/plot/group_layout.h"
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

constexpr const GroupLayoutTable& kGroupLayout = tpl_group_layout_table<opt::plot::names>;

// The smallest baseline of the primary response axis widens that axis.
void record_baseline(ChartPlotContext& context, double baseline) {
  GraphState& state = context.state;
  const bool secondary =
      context.type.has(kMarkHorizontal) ? state.flag(flag::x2axis) : state.flag(flag::y2axis);
  if (!secondary) tpl_record_smallest_baseline(state.bar_baseline, state.bar_baseline_set, baseline);
}

}  // namespace

host::Status write_group_layout(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  const GroupLayoutPlot plot{.bar_chart = type.has(kMarkBarChart),
                             .box_plot = type.has(kMarkBoxPlot),
                             .summarized = type.has(kMarkSummarizedChart),
                             .own_stacked_data = type.has(kMarkOwnDataBar),
                             .group_given = context.group_given};
  const GroupLayoutResult written = tpl_write_group_layout(
      context.out, context.options, context.state.stmt_flags, context.state, kGroupLayout, plot);
  if (written.records_baseline()) record_baseline(context, written.baseline);
  return {};
}
