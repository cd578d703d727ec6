// The height of a fringe plot's marks; the polygon plot's offsets and its label with the
// label's place, rotation and splitting; the rotation of text plots. Both procedures write
// them alike from their own option numbers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "host/messages.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// LABELPOS= CENTER, the one place word of a polygon's label in capitals.
template <class Names>
inline constexpr OtherWord kPolygonCentre[] = {{Names::code::labelpos_center, "Center"}};

struct PolygonTable {
  int32_t x_offset, y_offset;  // a number or a variable
  int32_t label_location;
  std::span<const EnumWord> label_location_words;
  // The locations outside the polygon's box; a grammar without OUTSIDE has -1 for it.
  std::array<int32_t, 2> outside_locations;
  int32_t default_label_location;  // the location written for a code without a word
  int32_t label_position;
  int32_t centred_label_position;  // the LABELPOS= code of a label centred in the polygon
  std::span<const EnumWord> label_position_words;
  int label_flag;
  int32_t label;  // the label variable
  int32_t rotate_number, rotate_variable;
  int32_t rotate_label;
  std::span<const EnumWord> rotate_label_words;
  int32_t split_char;
  int split_char_no_drop_flag;
  int32_t split_justify;
  std::span<const EnumWord> split_justify_words;
  RoleWriter write_role;
  host::MessageRef<> centred_outside;  // a centred label with the label outside the box
};

// The table over a procedure's POLYGON names (its generated `names`). The procedure gives the
// rest: the two ROTATE= slots (the grammar numbers them apart), its role writer and its
// message.
template <class Names>
constexpr PolygonTable tpl_polygon_table(int32_t rotate_number, int32_t rotate_variable,
                                         RoleWriter write_role, host::MessageRef<> centred_outside) {
  using slot = typename Names::slot;
  using flag = typename Names::flag;
  using keyword = typename Names::keyword;
  return {.x_offset = slot::xoffset,
          .y_offset = slot::yoffset,
          .label_location = slot::labelloc,
          .label_location_words = keyword_words<typename keyword::labelloc, WordCase::lower_camel>,
          .outside_locations = {Names::code::labelloc_outsidebbox,
                                VU_NAME_OR_NONE(Names::code, labelloc_outside)},
          .default_label_location = Names::code::labelloc_insidebbox,
          .label_position = slot::labelpos,
          .centred_label_position = Names::code::labelpos_center,
          .label_position_words =
              keyword_words<typename keyword::labelpos, WordCase::lower_camel, kPolygonCentre<Names>>,
          .label_flag = flag::label,
          .label = slot::label,
          .rotate_number = rotate_number,
          .rotate_variable = rotate_variable,
          .rotate_label = slot::rotatelabel,
          .rotate_label_words = keyword_words<typename keyword::rotatelabel, WordCase::camel>,
          .split_char = slot::splitchar,
          .split_char_no_drop_flag = flag::splitcharnodrop,
          .split_justify = slot::splitjustify,
          .split_justify_words = keyword_words<typename keyword::splitjustify, WordCase::camel>,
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
