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
namespace flag = opt::polygon::flag;

constexpr EnumWord kLabelLocationWords[] = {{1, "insideBBox"}, {2, "outsideBBox"}, {3, "outside"}};
constexpr int32_t kOutsideLocations[] = {2, 3};

constexpr PolygonTable kPolygon{
    .x_offset = slot::xoffset,
    .y_offset = slot::yoffset,
    .label_location = slot::labelloc,
    .label_location_words = kLabelLocationWords,
    .outside_locations = kOutsideLocations,
    .label_position = slot::labelpos,
    .label_flag = flag::label,
    .label = slot::label,
    .rotate_number = slot::rotate_232,
    .rotate_variable = slot::rotate_233,
    .rotate_label = slot::rotatelabel,
    .split_char = slot::splitchar,
    .split_char_no_drop_flag = flag::splitcharnodrop,
    .split_justify = slot::splitjustify,
    .write_role = chart_write_role_variable,
    .centred_outside = host::message_ref<854, 112>,
};

}  // namespace

int32_t write_fringe_and_polygon(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  // The height's option number is the clipped-cap shape of a high-low plot.
  if (context.type.is(PlotKind::fringe))
    tpl_write_fringe_height(context.out, options, opt::fringe::slot::height, opt::fringe::slot::height_unit);
  if (context.type.is(PlotKind::polygon))
    return tpl_write_polygon_options(context.out, options, context.state, kPolygon,
                                     options.variable(slot::id));
  if (context.type.is(PlotKind::text))
    return tpl_write_rotation(context.out, options, context.state, kPolygon);
  return 0;
}
