// Plot option group: the line of the baseline of bars, needles and waterfall charts, the
// absolute scale of bubbles, the pad kept free around a text plot's texts and which of its
// sides add to the axis offsets, the drawing order of bubbles, and the backlight behind
// polygon and text labels.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "host/statement.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

constexpr FlagSwitchRow kAbsoluteScale{flag::absscale, " RelativeScale=false"};

// PAD=(...) sides in the order written; each side's unit option follows its value by five.
constexpr NumberUnitRow kPadSides[] = {{slot::pad_left, slot::pad_left_unit, "left"},
                                       {slot::pad_right, slot::pad_right_unit, "right"},
                                       {slot::pad_top, slot::pad_top_unit, "top"},
                                       {slot::pad_bottom, slot::pad_bottom_unit, "bottom"}};
constexpr int32_t kPadOptions[] = {slot::pad, slot::pad_left, slot::pad_right, slot::pad_top,
                                   slot::pad_bottom};

constexpr EnumWord kContributeWords[] = {{1, "All"}, {2, "None"}};
constexpr EnumWordRow kContribute{opt::text::slot::contributeoffsets_255, "contributeOffsets",
                                  kContributeWords, "All"};
constexpr EnumWord kContributeSideWords[] = {{1, " XMIN"}, {2, " XMAX"}, {3, " YMIN"}, {4, " YMAX"}};

constexpr EnumWord kDrawOrderWords[] = {{1, "Size"}, {2, "Data"}};
constexpr EnumWordRow kDrawOrder{slot::draworder, "DrawOrder", kDrawOrderWords};

void write_pad(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  if (!options.any_given(kPadOptions)) return;
  TemplateOut& out = context.out;
  out.text(" pad=");
  // One pad for all sides makes the sides moot.
  if (options.holds_number(slot::pad)) {
    write_number_with_unit(out, options.number(slot::pad), options.code(slot::pad_unit));
    return;
  }
  out.text("(");
  for (const NumberUnitRow& side : kPadSides) write_number_unit_row(out, options, side);
  out.text(")");
}

void write_offset_contribution(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (write_enum_word_row(out, options, kContribute)) return;
  const OptionSlot* sides = options.slot(opt::text::slot::contributeoffsets_256);
  if (sides == nullptr) return;
  out.text(" contributeOffsets=(");
  for (double code : host::slot_read_numbers(*sides))
    out.text(enum_word_of(kContributeSideWords, static_cast<int32_t>(code)));
  out.text(")");
}

}  // namespace

int32_t write_baseline_and_pads(PlotWriteContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  write_attribute_bundle(out, options, plot_bundle::kBaselineAttrs);
  write_flag_switch_row(out, context.state.stmt_flags, kAbsoluteScale);
  write_pad(context);
  write_offset_contribution(context);
  write_enum_word_row(out, options, kDrawOrder);
  if (context.state.flag(flag::backlight)) {
    out.text(" backlight=");
    if (options.holds_number(slot::backlight))
      out.number(options.number(slot::backlight));
    else
      out.text("auto");
  }
  return 0;
}
