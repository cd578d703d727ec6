// Plot option groups of heat maps: their bin axes, missing colour and value positions,
// written first of all options, and their discrete axes, written after the axis switches.
#include "template/plot/heat_map_axes.h"
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

bool is_heat_map(const PlotKindView& type) {
  return type.is(PlotKind::heatmap) || type.is(PlotKind::heatmap_parm);
}

}  // namespace

host::Status write_heat_map_axes(ChartPlotContext& context) {
  if (is_heat_map(context.type))
    tpl_write_heat_map_axes(context.out, context.options, context.state,
                            tpl_heat_map_axes_table<opt::plot::names>);
  return {};
}

host::Status write_discrete_axes(ChartPlotContext& context) {
  if (!is_heat_map(context.type)) return {};
  if (context.state.flag(opt::plot::flag::discretex)) context.out.text(" discretex=true");
  if (context.state.flag(opt::plot::flag::discretey)) context.out.text(" discretey=true");
  return {};
}
