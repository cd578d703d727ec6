// Plot option group: the fringe height; the polygon's offsets, label place, label, rotation
// and label splitting; the rotation of text plots; the line of the baseline of needles and
// bars; the absolute scale of bubbles; the pad around a text plot's texts and which of its
// sides add to the axis offsets.
#include "host/messages.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/components/pads.h"
#include "template/plot/fringe_polygon.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::polygon::slot;

namespace location = opt::polygon::code;
constexpr EnumWord kLabelLocationWords[] = {{location::labelloc_insidebbox, "insideBBox"},
                                            {location::labelloc_outsidebbox, "outsideBBox"}};
constexpr int32_t kOutsideLocations[] = {location::labelloc_outsidebbox};

constexpr PolygonTable kPolygon = tpl_polygon_table<opt::polygon::names>(
    slot::rotate_212, slot::rotate_213, kLabelLocationWords, kOutsideLocations, matrix_write_role_variable,
    host::message_ref<msg::matrix::center_label_outside>);

namespace text = opt::text::slot;
constexpr PadSlots kPad{.all = text::pad,
                        .all_unit = text::pad_unit,
                        .left = text::pad_left,
                        .left_unit = text::pad_left_unit,
                        .right = text::pad_right,
                        .right_unit = text::pad_right_unit,
                        .top = text::pad_top,
                        .top_unit = text::pad_top_unit,
                        .bottom = text::pad_bottom,
                        .bottom_unit = text::pad_bottom_unit};

constexpr FlagSwitchRow kAbsoluteScale{opt::bubble::flag::absscale, " RelativeScale=false"};

}  // namespace

host::Status write_fringe_polygon_and_pads(MatrixPlotContext& context) {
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
  write_attribute_bundle(out, options, matrix_bundle::kBaselineAttrs);
  write_flag_switch_row(out, context.state.stmt_flags, kAbsoluteScale);
  tpl_write_pad(out, options, "pad", kPad);
  tpl_write_offset_contribution(out, options, opt::text::slot::contributeoffsets_235,
                                opt::text::slot::contributeoffsets_236);
  return {};
}
