// Plot option group: the block plot's band of blocks: how the value text fits into and is
// aligned in each block (with defaults written even when nothing is given), the label of
// the whole plot, the block label and class variables, the fill scheme and alternate fill,
// where the label sits, how value texts are split and whether a block runs over missing
// values.
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::block::slot;
namespace flag = opt::block::flag;

constexpr EnumWord kFitPolicyWords[] = {
    {1, "truncate"}, {2, "shrink"}, {3, "split"}, {4, "splitalways"}, {5, "none"}};
constexpr EnumWordRow kFitPolicy{slot::valuefitpolicy, "valueFitPolicy", kFitPolicyWords, "split"};

constexpr EnumWord kHAlignWords[] = {{1, "left"}, {2, "center"}, {3, "right"}, {4, "start"}};
constexpr EnumWordRow kHAlign{slot::valuehalign, "valueHAlign", kHAlignWords, "center"};

constexpr EnumWord kVAlignWords[] = {{1, "top"}, {2, "center"}, {3, "bottom"}};
constexpr EnumWordRow kVAlign{slot::valuevalign, "valueVAlign", kVAlignWords, "center"};

constexpr EnumWord kFillTypeWords[] = {{1, "multicolor"}, {2, "alternate"}};
constexpr EnumWordRow kFillType{slot::filltype, "fillType", kFillTypeWords, "multicolor"};

constexpr EnumWord kLabelPositionWords[] = {{1, "left"}, {2, "right"}, {3, "top"}, {4, "bottom"}};
constexpr EnumWordRow kLabelPosition{slot::labelpos, "labelPosition", kLabelPositionWords, "left"};

struct VariableRole {
  int32_t option;
  std::string_view role;
};
constexpr VariableRole kRoles[] = {{slot::blocklabel, " BlockLabel="}, {slot::class_, " Class="}};

// The row's word when the option is given, else `default_word`.
void write_with_default(TemplateOut& out, const StatementOptions& options, const EnumWordRow& row,
                        std::string_view default_word) {
  if (!write_enum_word_row(out, options, row)) out.option(row.name).text(default_word);
}

// Unlike the shared bundles, the colour follows "(" without a blank and the member list
// holds only colour and transparency.
void write_alternate_fill(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  const bool color = options.given(slot::altfillattrs_color);
  const bool transparency = options.holds_number(slot::altfillattrs_transparency);
  if (context.element != ElementKind::fills ||
      !(options.given(slot::altfillattrs) || color || options.given(slot::altfillattrs_transparency)))
    return;
  TemplateOut& out = context.out;
  out.text(" AltFillAttrs=");
  if (options.given(slot::altfillattrs)) out.text(options.text(slot::altfillattrs));
  if (!color && !transparency) return;
  out.text("(");
  if (color) out.text("Color=").color(options.text(slot::altfillattrs_color));
  if (transparency) out.text(" Transparency=").number(options.number(slot::altfillattrs_transparency));
  out.text(")");
}

}  // namespace

int32_t write_block_options(PlotWriteContext& context) {
  if (!context.type.is(PlotKind::block)) return 0;
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  const GraphState& state = context.state;
  write_with_default(out, options, kFitPolicy, "split");
  write_with_default(out, options, kHAlign, "center");
  // Inside an inner margin the band is one line high: values centred.
  write_with_default(out, options, kVAlign, context.inner_margin_open ? "center" : "top");
  if (state.flag(flag::label) && options.given(slot::label))
    out.option("Label").quoted_text(options.text(slot::label));
  for (const VariableRole& role : kRoles) {
    if (!options.holds_variable(role.option)) continue;
    const int32_t result =
        chart_write_role_variable(out, role.role, options.variable(role.option), context.state, {});
    if (result != 0) return result;
  }
  write_enum_word_row(out, options, kFillType);
  write_alternate_fill(context);
  write_enum_word_row(out, options, kLabelPosition);
  if (options.given(slot::splitchar)) out.option("ValueSplitChar").quoted_text(options.text(slot::splitchar));
  if (state.flag(flag::splitcharnodrop)) out.text(" ValueSplitCharDrop=false");
  if (state.flag(flag::extendmissing)) out.text(" ExtendBlockOnMissing=true");
  return 0;
}
