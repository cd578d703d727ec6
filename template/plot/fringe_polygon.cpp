/*
 * Writes polygon options, fringe heights and rotations as template text, taking the polygon and
 * rotation option numbers, word lists, role writer and message from a PolygonTable.
 * tpl_write_polygon_options fixes the order of the output and stops at the first failure of the
 * role writer; text written before the failure stays in the stream. Rotation is a separate entry
 * point, so it can also be written without the other polygon options.
 */
#include "template/plot/fringe_polygon.h"

#include <algorithm>
#include <string_view>

#include "template/text/template_out.h"

namespace {

// A number or a variable; an offset is a distance along its axis, so it keeps its exact value.
host::Status write_offset(TemplateOut& out, const StatementOptions& options, GraphState& state,
                          const PolygonTable& table, int32_t option, std::string_view role) {
  // The variable form is tried first. An option that holds neither form writes nothing and still
  // succeeds.
  if (options.holds_variable(option)) return table.write_role(out, role, options.variable(option), state, {});
  if (options.holds_number(option)) out.text(role).data_number(options.number(option));
  return {};
}

// The label's place: a centred label cannot also lie outside the polygon's box.
void write_label_place(TemplateOut& out, const StatementOptions& options, const PolygonTable& table) {
  // The location must be handled before the position, because it decides whether a centred
  // position is allowed. If the location row returns false, `outside` stays false and a centred
  // label passes.
  bool outside = false;
  if (write_enum_word_row(out, options,
                          {table.label_location, "labelLocation", table.label_location_words,
                           enum_word_of(table.label_location_words, table.default_label_location)})) {
    const int32_t location = options.code(table.label_location);
    outside = std::ranges::find(table.outside_locations, location) != table.outside_locations.end();
  }
  if (!options.given(table.label_position)) return;
  // The conflict drops only the position: the message is issued, and the labelLocation text
  // already written stays.
  if (options.code(table.label_position) == table.centred_label_position && outside) {
    table.centred_outside();
    return;
  }
  write_enum_word_row(out, options, {table.label_position, "labelPosition", table.label_position_words});
}

void write_label_split(TemplateOut& out, const StatementOptions& options, const GraphState& state,
                       const PolygonTable& table) {
  // The drop setting and the justification depend on the split character, so without one they are
  // not written either.
  if (!options.given(table.split_char)) return;
  // The split characters land inside a quoted string: escaped like every user text.
  out.text(" LabelSplit=true").option("LabelSplitChar").quoted_text(options.text(table.split_char));
  if (state.flag(table.split_char_no_drop_flag)) out.text(" LabelSplitCharDrop=false");
  write_enum_word_row(out, options, {table.split_justify, "LabelSplitJustify", table.split_justify_words});
}

}  // namespace

void tpl_write_fringe_height(TemplateOut& out, const StatementOptions& options, int32_t height,
                             int32_t height_unit) {
  write_number_unit_row(out, options, {height, height_unit, "FringeHeight"});
}

host::Status tpl_write_polygon_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                       const PolygonTable& table, int32_t id_variable) {
  VU_TRY(write_offset(out, options, state, table, table.x_offset, " xOffset="));
  VU_TRY(write_offset(out, options, state, table, table.y_offset, " yOffset="));
  write_label_place(out, options, table);
  if (state.flag(table.label_flag)) {
    // The label option's own variable goes before the identifier variable. A result of 0 means
    // there is no variable, and the label is left out without an error.
    const int32_t label = options.holds_variable(table.label) ? options.variable(table.label) : id_variable;
    if (label != 0) {
      VU_TRY(table.write_role(out, " Label=", label, state, {}));
    }
  }
  VU_TRY(tpl_write_rotation(out, options, state, table));
  write_enum_word_row(out, options, {table.rotate_label, "RotateLabel", table.rotate_label_words, "Auto"});
  write_label_split(out, options, state, table);
  return {};
}

host::Status tpl_write_rotation(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                const PolygonTable& table) {
  // The number and the variable sit in two separate slots. The number wins if both are held, so at
  // most one Rotate is written.
  if (options.holds_number(table.rotate_number)) {
    out.text(" Rotate=").number(options.number(table.rotate_number));
    return {};
  }
  if (!options.holds_variable(table.rotate_variable)) return {};
  return table.write_role(out, " Rotate=", options.variable(table.rotate_variable), state, {});
}
