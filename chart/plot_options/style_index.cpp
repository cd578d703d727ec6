// After the statement: the GraphData style index moves on after plots that cycle their own
// attributes.
#include "chart/plot_options/option_groups.h"

host::Status advance_style_index(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  const uint32_t mode = state.cycling_mode;
  const bool advance = (mode == 6 && type.has(kMarkSummarizedLine) && state.group_var == 0) ||
                       (mode == 7 && (type.is(PlotKind::ellipse) || type.is(PlotKind::ellipse_parm))) ||
                       ((mode == 5 || mode == 4) && type.is(PlotKind::density));
  if (advance) ++state.style_index;
  return {};
}
