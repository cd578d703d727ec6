// Plot option group: the height of a fringe plot's marks, and the polygon plot's offsets, its
// label with the label's place, rotation and splitting; the rotation also of text plots.
#include "template/plot/fringe_polygon.h"
#include "host/messages.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::polygon::slot;

constexpr PolygonTable kPolygon =
    tpl_polygon_table<opt::polygon::names>(slot::rotate_212, slot::rotate_213, matrix_write_role_variable,
                                           host::message_ref<msg::matrix::center_label_outside>);

}  // namespace

host::Status write_fringe_and_polygon(MatrixPlotContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  // The height's option number is the clipped-cap shape of a high-low plot.
  if (context.is(PlotKind::fringe))
    tpl_write_fringe_height(out, options, opt::fringe::slot::height, opt::fringe::slot::height_unit);
  if (context.is(PlotKind::polygon)) {
    VU_TRY(tpl_write_polygon_options(out, options, context.state, kPolygon, context.polygon_id_var));
  }
  if (context.is(PlotKind::text)) {
    VU_TRY(tpl_write_rotation(out, options, context.state, kPolygon));
  }
  return {};
}
