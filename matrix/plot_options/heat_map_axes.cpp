// Plot option groups of heat maps: their bin axes, missing colour and value positions
// (after the connection order), and their discrete axes (after the markers of line plots).
#include "template/plot/heat_map_axes.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace flag = opt::plot::flag;

}  // namespace

host::Status write_heat_map_axes(MatrixPlotContext& context) {
  if (context.is(PlotKind::heatmap) || context.is(PlotKind::heatmap_parm))
    tpl_write_heat_map_axes(context.out, context.options, context.state,
                            tpl_heat_map_axes_table<opt::plot::names>);
  return {};
}

host::Status write_discrete_axes(MatrixPlotContext& context) {
  if (context.state.flag(flag::discretex)) context.out.text(" discretex=true");
  if (context.state.flag(flag::discretey)) context.out.text(" discretey=true");
  return {};
}
