// Plot option group: the line of the baseline of bars, needles and waterfall charts, the
// absolute scale of bubbles, the pad kept free around a text plot's texts and which of its
// sides add to the axis offsets, the drawing order of bubbles, and the backlight behind
// polygon and text labels.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "template/components/pads.h"
#include "template/plot/fringe_polygon.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

constexpr FlagSwitchRow kAbsoluteScale{flag::absscale, " RelativeScale=false"};

constexpr PadSlots kPad{slot::pad,        slot::pad_unit,       slot::pad_left, slot::pad_left_unit,
                        slot::pad_right,  slot::pad_right_unit, slot::pad_top,  slot::pad_top_unit,
                        slot::pad_bottom, slot::pad_bottom_unit};

constexpr EnumWord kDrawOrderWords[] = {{1, "Size"}, {2, "Data"}};
constexpr EnumWordRow kDrawOrder{slot::draworder, "DrawOrder", kDrawOrderWords};

}  // namespace

host::Status write_baseline_and_pads(ChartPlotContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  write_attribute_bundle(out, options, plot_bundle::kBaselineAttrs);
  write_flag_switch_row(out, context.state.stmt_flags, kAbsoluteScale);
  tpl_write_pad(out, options, "pad", kPad);
  tpl_write_offset_contribution(out, options, opt::text::slot::contributeoffsets_255,
                                opt::text::slot::contributeoffsets_256);
  write_enum_word_row(out, options, kDrawOrder);
  if (context.state.flag(flag::backlight)) {
    out.text(" backlight=");
    if (options.holds_number(slot::backlight))
      out.number(options.number(slot::backlight));
    else
      out.text("auto");
  }
  return {};
}
