// Plot option group: the height of a fringe plot's marks, and the polygon plot's offsets,
// its label with the label's place, rotation and splitting; the rotation also of text plots.
#include "template/plot/fringe_polygon.h"
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::polygon::slot;

constexpr PolygonTable kPolygon =
    tpl_polygon_table<opt::polygon::names>(slot::rotate_232, slot::rotate_233, chart_write_role_variable,
                                           host::message_ref<msg::chart::center_label_outside>);

}  // namespace

host::Status write_fringe_and_polygon(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  // The height's option number is the clipped-cap shape of a high-low plot.
  if (context.type.is(PlotKind::fringe))
    tpl_write_fringe_height(context.out, options, opt::fringe::slot::height, opt::fringe::slot::height_unit);
  if (context.type.is(PlotKind::polygon))
    return tpl_write_polygon_options(context.out, options, context.state, kPolygon,
                                     options.variable(slot::id));
  if (context.type.is(PlotKind::text))
    return tpl_write_rotation(context.out, options, context.state, kPolygon);
  return {};
}
