/*
 * Writes the options of a block plot in a fixed order, finding each one through the option and
 * flag numbers of the BlockTable. Value fit and alignment come first and are written even when
 * absent; the remaining options appear only when given or flagged. Variables go through the
 * table's role writer, the one step whose failure ends the function early.
 */
#include "template/plot/block_options.h"

#include "template/text/template_out.h"

namespace {

// Holds a pointer to a BlockTable field instead of an option number, so one constant list serves
// the table of each procedure.
struct Role {
  int32_t BlockTable::*option;
  std::string_view role;
};
// The order here is the order of output: block label before class.
constexpr Role kRoles[] = {{&BlockTable::block_label, " BlockLabel="},
                           {&BlockTable::class_variable, " Class="}};

// The row's word when the option is given (its fallback for an unknown code), else
// `default_word`.
void write_with_default(TemplateOut& out, const StatementOptions& options, const EnumWordRow& row,
                        std::string_view default_word) {
  if (!write_enum_word_row(out, options, row)) out.option(row.name).text(default_word);
}

// Unlike the shared bundles, the colour follows "(" without a blank and the member list
// holds only colour and transparency.
void write_alternate_fill(TemplateOut& out, const StatementOptions& options, const BlockTable& table) {
  const bool color = options.given(table.alt_fill_color);
  const bool transparency = options.holds_number(table.alt_fill_transparency);
  if (!(options.given(table.alt_fill) || color || options.given(table.alt_fill_transparency))) return;
  out.text(" AltFillAttrs=");
  if (options.given(table.alt_fill)) out.text(options.text(table.alt_fill));
  if (!color && !transparency) return;
  out.text("(");
  // The blank belongs to the transparency, not to the colour: both give "(Color=...
  // Transparency=0.5)", transparency alone gives "( Transparency=0.5)".
  if (color) out.text("Color=").color(options.text(table.alt_fill_color));
  if (transparency) out.text(" Transparency=").number(options.number(table.alt_fill_transparency));
  out.text(")");
}

}  // namespace

host::Status tpl_write_block_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                     const BlockTable& table, ElementKind element,
                                     std::string_view v_align_default) {
  write_with_default(out, options, {table.fit_policy, "valueFitPolicy", table.fit_policy_words, "split"},
                     "split");
  write_with_default(out, options, {table.h_align, "valueHAlign", table.h_align_words, "center"}, "center");
  // Two defaults meet here: a given option with an unknown code becomes "center", while an absent
  // option takes the caller's `v_align_default`.
  write_with_default(out, options, {table.v_align, "valueVAlign", table.v_align_words, "center"},
                     v_align_default);
  // Both the flag and the text are required; either one alone writes no label.
  if (state.flag(table.label_flag) && options.given(table.label))
    out.option("Label").quoted_text(options.text(table.label));
  for (const Role& role : kRoles) {
    const int32_t option = table.*role.option;
    if (!options.holds_variable(option)) continue;
    // A failure returns at once: the options after it are not written, and those before it stay in
    // `out`.
    VU_TRY(table.write_role(out, role.role, options.variable(option), state, {}));
  }
  // The result is ignored, so an absent fill type writes nothing; "multicolor" only stands in for
  // an unknown code.
  write_enum_word_row(out, options, {table.fill_type, "fillType", table.fill_type_words, "multicolor"});
  if (element == ElementKind::fills) write_alternate_fill(out, options, table);
  write_enum_word_row(out, options,
                      {table.label_position, "labelPosition", table.label_position_words, "left"});
  // The split characters land inside a quoted string: escaped like every user text.
  if (options.given(table.split_char))
    out.option("ValueSplitChar").quoted_text(options.text(table.split_char));
  // The flag is the negative form of the option, so a set flag writes "false" and an unset one
  // writes nothing.
  if (state.flag(table.split_char_no_drop_flag)) out.text(" ValueSplitCharDrop=false");
  if (state.flag(table.extend_missing_flag)) out.text(" ExtendBlockOnMissing=true");
  return {};
}
