// Plot option groups of text plots: the pad kept free around the texts and which of its sides
// add to the axis offsets (after the bubble scale); and, last of all options, the size
// response of text plots and the line-thickness response of line plots with their bounds, the
// text position, split width and vertical centring, splitting and cluster axis, and whether the
// text boxes are outlined or filled.
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/components/pads.h"
#include "template/plot/fringe_polygon.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
// The size options of TEXT and the thickness options of the line plots share their numbers.
namespace slot = opt::text::slot;
namespace flag = opt::text::flag;

constexpr PadSlots kPad{.all = slot::pad,
                        .all_unit = slot::pad_unit,
                        .left = slot::pad_left,
                        .left_unit = slot::pad_left_unit,
                        .right = slot::pad_right,
                        .right_unit = slot::pad_right_unit,
                        .top = slot::pad_top,
                        .top_unit = slot::pad_top_unit,
                        .bottom = slot::pad_bottom,
                        .bottom_unit = slot::pad_bottom_unit};

constexpr EnumWord kPositionWords[] = {{1, "Top"},         {2, "TopRight"}, {3, "Right"},
                                       {4, "BottomRight"}, {5, "Bottom"},   {6, "BottomLeft"},
                                       {7, "Left"},        {8, "TopLeft"},  {9, "Center"}};
constexpr EnumWordRow kPosition{slot::position, "position", kPositionWords};

constexpr EnumWord kVCenterWords[] = {{1, "bbox"}, {2, "baseline"}};
constexpr EnumWordRow kVCenter{slot::vcenter, "vcenter", kVCenterWords, "bbox"};

constexpr EnumWord kSplitPolicyWords[] = {{1, "none"}, {2, "split"}, {3, "splitalways"}};
constexpr EnumWordRow kSplitPolicy{slot::splitpolicy, "splitpolicy", kSplitPolicyWords, "none"};

constexpr EnumWord kSplitJustifyWords[] = {{1, "Left"}, {2, "Right"}, {3, "Center"}};
constexpr EnumWordRow kSplitJustify{slot::splitjustify, "SplitJustify", kSplitJustifyWords};

constexpr EnumWord kClusterAxisWords[] = {{1, "X"}, {2, "Y"}};
constexpr EnumWordRow kClusterAxis{slot::clusteraxis, "clusteraxis", kClusterAxisWords, "X"};

// The names of the size options on a text plot and on a line plot.
struct SizeNames {
  std::string_view response_role, max, max_response;
};
constexpr SizeNames kTextSizes{" SizeResponse=", "SizeMax", "SizeMaxResponse"};
constexpr SizeNames kLineSizes{" LineThicknessResponse=", "LineThicknessMax", "LineThicknessMaxResponse"};

host::Status write_sizes(MatrixPlotContext& context, const SizeNames& names) {
  const StatementOptions& options = context.options;
  if (options.holds_variable(slot::sizeresponse)) {
    VU_TRY(matrix_write_role_variable(context.out, names.response_role, options.variable(slot::sizeresponse),
                                      context.state, {}));
  }
  write_number_unit_row(context.out, options, {slot::sizemin, slot::sizemin_unit, "SizeMin"});
  write_number_unit_row(context.out, options, {slot::sizemax, slot::sizemax_unit, names.max});
  write_number_unit_row(context.out, options, {slot::sizemaxresponse, 0, names.max_response});
  return {};
}

host::Status write_position(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (options.holds_variable(slot::position))
    return matrix_write_role_variable(context.out, " position=", options.variable(slot::position),
                                      context.state, {});
  write_enum_word_row(context.out, options, kPosition);
  return {};
}

// The split character and its placement belong to the split policy of a text plot.
void write_text_splitting(MatrixPlotContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  if (!write_enum_word_row(out, options, kSplitPolicy)) return;
  write_quoted_text_row(out, options, {slot::splitchar, "SplitChar"});
  if (context.state.flag(flag::splitcharnodrop)) out.text(" SplitCharDrop=false");
  write_enum_word_row(out, options, kSplitJustify);
}

void write_text_display(MatrixPlotContext& context) {
  const bool outline = context.state.flag(flag::outline);
  const bool fill = context.state.flag(flag::backfill);
  if (!outline && !fill) return;
  context.out.text(" Display=(");
  if (outline) context.out.text(" Outline");
  if (fill) context.out.text(" Fill");
  context.out.text(")");
}

}  // namespace

host::Status write_text_pad(MatrixPlotContext& context) {
  tpl_write_pad(context.out, context.options, "pad", kPad);
  tpl_write_offset_contribution(context.out, context.options, slot::contributeoffsets_235,
                                slot::contributeoffsets_236);
  return {};
}

host::Status write_text_plot_options(MatrixPlotContext& context) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  const bool text_plot = context.is(PlotKind::text);
  VU_TRY(write_sizes(context, text_plot ? kTextSizes : kLineSizes));
  VU_TRY(write_position(context));
  write_number_unit_row(out, options, {slot::splitwidth, 0, "splitwidth"});
  write_enum_word_row(out, options, kVCenter);
  if (text_plot) write_text_splitting(context);
  write_enum_word_row(out, options, kClusterAxis);
  if (text_plot) write_text_display(context);
  return host::Status();
}
