// The height of a fringe plot's marks; the polygon plot's offsets and its label with the
// label's place, rotation and splitting; the rotation of text plots and which sides of
// their texts add to the axis offsets. Both procedures write them alike from their own
// option numbers.
#pragma once

#include <cstdint>
#include <span>

#include "host/messages.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/role_writer.h"

class TemplateOut;

struct PolygonTable {
  int32_t x_offset, y_offset;  // a number or a variable
  int32_t label_location;
  std::span<const EnumWord> label_location_words;  // the procedure's locations
  std::span<const int32_t> outside_locations;      // locations outside the polygon's box
  int32_t label_position;
  int label_flag;
  int32_t label;  // the label variable
  int32_t rotate_number, rotate_variable;
  int32_t rotate_label;
  int32_t split_char;
  int split_char_no_drop_flag;
  int32_t split_justify;
  RoleWriter write_role;
  host::MessageRef<> centred_outside;  // a centred label with the label outside the box
};

// The table over a procedure's POLYGON names (its generated `names`). The procedure gives the
// rest: the two ROTATE= slots (the grammar numbers them apart), its label locations and
// those outside the box, its role writer and its message.
template <class Names>
constexpr PolygonTable tpl_polygon_table(int32_t rotate_number, int32_t rotate_variable,
                                         std::span<const EnumWord> label_location_words,
                                         std::span<const int32_t> outside_locations, RoleWriter write_role,
                                         host::MessageRef<> centred_outside) {
  using slot = typename Names::slot;
  using flag = typename Names::flag;
  return {.x_offset = slot::xoffset,
          .y_offset = slot::yoffset,
          .label_location = slot::labelloc,
          .label_location_words = label_location_words,
          .outside_locations = outside_locations,
          .label_position = slot::labelpos,
          .label_flag = flag::label,
          .label = slot::label,
          .rotate_number = rotate_number,
          .rotate_variable = rotate_variable,
          .rotate_label = slot::rotatelabel,
          .split_char = slot::splitchar,
          .split_char_no_drop_flag = flag::splitcharnodrop,
          .split_justify = slot::splitjustify,
          .write_role = write_role,
          .centred_outside = centred_outside};
}

// " FringeHeight=" with the height in full ("%g") and its unit.
void tpl_write_fringe_height(TemplateOut& out, const StatementOptions& options, int32_t height,
                             int32_t height_unit);

// The polygon options in their order; `id_variable` labels the polygons when the label
// flag names no variable. Status(), or the role writer's failure.
host::Status tpl_write_polygon_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                  const PolygonTable& table, int32_t id_variable);

// " Rotate=" with the number, or the role with the variable. Status(), or the role writer's
// failure.
host::Status tpl_write_rotation(TemplateOut& out, const StatementOptions& options, GraphState& state,
                           const PolygonTable& table);

// " contributeOffsets=" with All or None, or "(" and the listed sides in list order, ")".
void tpl_write_offset_contribution(TemplateOut& out, const StatementOptions& options, int32_t all_or_none,
                                   int32_t sides);
