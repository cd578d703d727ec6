// Plot option groups of text plots: the pad kept free around the texts and which of its sides
// add to the axis offsets (after the bubble scale); and, last of all options, where each text
// sits beside its point, its split width and vertical centring, the variable that scales the
// text size (text plots) or the line thickness (series, spline, step and vector plots) with
// its bounds, how texts are split, the axis grouped texts cluster along, and whether the text
// boxes are outlined or filled.
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/components/pads.h"
#include "template/plot/fringe_polygon.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::text::slot;
namespace flag = opt::text::flag;

namespace plot = opt::plot::slot;
constexpr PadSlots kPad{plot::pad,        plot::pad_unit,       plot::pad_left, plot::pad_left_unit,
                        plot::pad_right,  plot::pad_right_unit, plot::pad_top,  plot::pad_top_unit,
                        plot::pad_bottom, plot::pad_bottom_unit};

constexpr EnumWord kPositionWords[] = {{1, "Top"},         {2, "TopRight"}, {3, "Right"},
                                       {4, "BottomRight"}, {5, "Bottom"},   {6, "BottomLeft"},
                                       {7, "Left"},        {8, "TopLeft"},  {9, "Center"}};
constexpr EnumWordRow kPosition{slot::position, "position", kPositionWords};

constexpr NumberUnitRow kSplitWidth{slot::splitwidth, 0, "splitwidth"};

constexpr EnumWord kVCenterWords[] = {{1, "bbox"}, {2, "baseline"}};
constexpr EnumWordRow kVCenter{slot::vcenter, "vcenter", kVCenterWords, "bbox"};

// The response that scales the marks and its bounds: text sizes or line thicknesses.
struct ScaleNames {
  std::string_view response;
  std::string_view maximum;
  std::string_view maximum_response;
};
constexpr ScaleNames kTextSize{" SizeResponse=", "SizeMax", "SizeMaxResponse"};
constexpr ScaleNames kLineThickness{" LineThicknessResponse=", "LineThicknessMax",
                                    "LineThicknessMaxResponse"};
constexpr NumberUnitRow kSizeMin{slot::sizemin, slot::sizemin_unit, "SizeMin"};

constexpr EnumWord kSplitPolicyWords[] = {{1, "none"}, {2, "split"}, {3, "splitalways"}};
constexpr EnumWordRow kSplitPolicy{slot::splitpolicy, "splitpolicy", kSplitPolicyWords, "none"};
constexpr EnumWord kSplitJustifyWords[] = {{1, "Left"}, {2, "Right"}, {3, "Center"}};
constexpr EnumWordRow kSplitJustify{slot::splitjustify, "SplitJustify", kSplitJustifyWords};

constexpr EnumWord kClusterAxisWords[] = {{1, "X"}, {2, "Y"}};
constexpr EnumWordRow kClusterAxis{slot::clusteraxis, "clusteraxis", kClusterAxisWords, "X"};

host::Status write_position(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  if (options.holds_variable(slot::position))
    return chart_write_role_variable(context.out, " position=", options.variable(slot::position),
                                     context.state, {});
  write_enum_word_row(context.out, options, kPosition);
  return {};
}

host::Status write_response_scale(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const ScaleNames& names = context.type.is(PlotKind::text) ? kTextSize : kLineThickness;
  if (options.holds_variable(slot::sizeresponse)) {
    VU_TRY(chart_write_role_variable(out, names.response,
                                                     options.variable(slot::sizeresponse), context.state, {}));
  }
  write_number_unit_row(out, options, kSizeMin);
  write_number_unit_row(out, options, NumberUnitRow{slot::sizemax, slot::sizemax_unit, names.maximum});
  write_number_unit_row(out, options, NumberUnitRow{slot::sizemaxresponse, 0, names.maximum_response});
  return {};
}

void write_text_splitting(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (!write_enum_word_row(out, options, kSplitPolicy)) return;
  if (options.given(slot::splitchar)) out.option("SplitChar").quoted_text(options.text(slot::splitchar));
  if (context.state.flag(flag::splitcharnodrop)) out.text(" SplitCharDrop=false");
  write_enum_word_row(out, options, kSplitJustify);
}

void write_text_display(ChartPlotContext& context) {
  const bool outline = context.state.flag(flag::outline);
  const bool fill = context.state.flag(flag::backfill);
  if (!outline && !fill) return;
  TemplateOut& out = context.out;
  out.text(" Display=(");
  if (outline) out.text(" Outline");
  if (fill) out.text(" Fill");
  out.text(")");
}

}  // namespace

host::Status write_text_pad(ChartPlotContext& context) {
  tpl_write_pad(context.out, context.options, "pad", kPad);
  tpl_write_offset_contribution(context.out, context.options, slot::contributeoffsets_255,
                                slot::contributeoffsets_256);
  return {};
}

host::Status write_text_plot_options(ChartPlotContext& context) {
  const bool text_plot = context.type.is(PlotKind::text);
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  if (text_plot) {
    VU_TRY(write_position(context));
    write_number_unit_row(out, options, kSplitWidth);
    write_enum_word_row(out, options, kVCenter);
  }
  VU_TRY(write_response_scale(context));
  if (!text_plot) return {};
  write_text_splitting(context);
  write_enum_word_row(out, options, kClusterAxis);
  write_text_display(context);
  return {};
}
