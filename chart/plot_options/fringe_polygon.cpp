// Plot option group: the height of a fringe plot's marks, and the polygon plot's offsets,
// its label with the label's place, rotation and splitting; the rotation also of text plots.
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::polygon::slot;
namespace flag = opt::polygon::flag;

// The same option number is the clipped-cap shape of a high-low plot.
constexpr NumberUnitRow kFringeHeight{opt::fringe::slot::height, opt::fringe::slot::height_unit,
                                      "FringeHeight"};

struct OffsetOption {
  int32_t option;
  std::string_view role;
};
constexpr OffsetOption kOffsets[] = {{slot::xoffset, " xOffset="}, {slot::yoffset, " yOffset="}};

constexpr int32_t kLabelInsideBox = 1;
constexpr int32_t kLabelOutsideBox = 2;
constexpr int32_t kLabelOutside = 3;
constexpr EnumWord kLabelLocationWords[] = {
    {kLabelInsideBox, "insideBBox"}, {kLabelOutsideBox, "outsideBBox"}, {kLabelOutside, "outside"}};
constexpr EnumWordRow kLabelLocation{slot::labelloc, "labelLocation", kLabelLocationWords, "insideBBox"};

constexpr int32_t kLabelCenter = 1;
constexpr EnumWord kLabelPositionWords[] = {
    {kLabelCenter, "Center"}, {2, "xMin"}, {3, "xMax"}, {4, "yMin"}, {5, "yMax"}};
constexpr EnumWordRow kLabelPosition{slot::labelpos, "labelPosition", kLabelPositionWords};

constexpr EnumWord kRotateLabelWords[] = {{1, "Auto"}, {2, "None"}, {3, "Vertical"}};
constexpr EnumWordRow kRotateLabel{slot::rotatelabel, "RotateLabel", kRotateLabelWords, "Auto"};

constexpr EnumWord kSplitJustifyWords[] = {{1, "Left"}, {2, "Right"}, {3, "Center"}};
constexpr EnumWordRow kLabelSplitJustify{slot::splitjustify, "LabelSplitJustify", kSplitJustifyWords};

// A number or a variable; an offset is a distance along its axis, so it keeps its exact value.
int32_t write_offset(PlotWriteContext& context, const OffsetOption& offset) {
  const StatementOptions& options = context.options;
  if (options.holds_variable(offset.option))
    return chart_write_role_variable(context.out, offset.role, options.variable(offset.option), context.state,
                                     {});
  if (options.holds_number(offset.option))
    context.out.text(offset.role).data_number(options.number(offset.option));
  return 0;
}

// The label's place: a centred label cannot also lie outside the polygon's box.
void write_label_place(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  bool outside = false;
  if (write_enum_word_row(context.out, options, kLabelLocation)) {
    const int32_t location = options.code(slot::labelloc);
    outside = location == kLabelOutsideBox || location == kLabelOutside;
  }
  if (!options.given(slot::labelpos)) return;
  if (options.code(slot::labelpos) == kLabelCenter && outside) {
    host::message<854, 112>();
    return;
  }
  write_enum_word_row(context.out, options, kLabelPosition);
}

int32_t write_rotation(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  if (options.holds_number(slot::rotate_232)) {
    context.out.text(" Rotate=").number(options.number(slot::rotate_232));
    return 0;
  }
  if (!options.holds_variable(slot::rotate_233)) return 0;
  return chart_write_role_variable(context.out, " Rotate=", options.variable(slot::rotate_233), context.state,
                                   {});
}

void write_label_split(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  if (!options.given(slot::splitchar)) return;
  TemplateOut& out = context.out;
  out.text(" LabelSplit=true").option("LabelSplitChar").quoted_text(options.text(slot::splitchar));
  if (context.state.flag(flag::splitcharnodrop)) out.text(" LabelSplitCharDrop=false");
  write_enum_word_row(out, options, kLabelSplitJustify);
}

int32_t write_polygon(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  for (const OffsetOption& offset : kOffsets)
    if (const int32_t result = write_offset(context, offset); result != 0) return result;
  write_label_place(context);
  if (context.state.flag(flag::label)) {
    const int32_t label =
        options.holds_variable(slot::label) ? options.variable(slot::label) : options.variable(slot::id);
    if (label != 0) {
      if (const int32_t result = chart_write_role_variable(context.out, " Label=", label, context.state, {});
          result != 0)
        return result;
    }
  }
  if (const int32_t result = write_rotation(context); result != 0) return result;
  write_enum_word_row(context.out, options, kRotateLabel);
  write_label_split(context);
  return 0;
}

}  // namespace

int32_t write_fringe_and_polygon(PlotWriteContext& context) {
  if (context.type.is(PlotKind::fringe)) write_number_unit_row(context.out, context.options, kFringeHeight);
  if (context.type.is(PlotKind::polygon)) return write_polygon(context);
  if (context.type.is(PlotKind::text)) return write_rotation(context);
  return 0;
}
