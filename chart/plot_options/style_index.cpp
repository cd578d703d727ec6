// After the statement: the GraphData style index moves on after plots that cycle their own
// attributes.
#include "chart/plot_options/option_groups.h"

#include "template/plot/plot_list_checks.h"

host::Status advance_style_index(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  const CyclingMode mode = state.cycling_mode;
  const bool advance =
      (mode == CyclingMode::lines && type.has(kMarkSummarizedLine) && state.group_var == 0) ||
      (mode == CyclingMode::ellipses && (type.is(PlotKind::ellipse) || type.is(PlotKind::ellipse_parm))) ||
      ((mode == CyclingMode::many_densities || mode == CyclingMode::two_densities) &&
       type.is(PlotKind::density));
  if (advance) ++state.style_index;
  return {};
}
