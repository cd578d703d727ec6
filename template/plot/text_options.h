// The options of text plots that both procedures write alike, over each procedure's option
// numbers; each procedure writes them at the places its own order gives them. The size
// response is shared with the line plots, where it scales the line thickness; the backlight
// stands behind the labels of polygon plots too.
#pragma once

#include <cstdint>
#include <span>

#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/pads.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// The order of the last text options, where the procedures differ: VUCHART places a text
// plot's texts before its size response and gives a line plot its thickness response alone;
// VUMATRIX writes the size or thickness response first, then the texts' position and cluster
// axis for a line plot as well.
enum class TextOptionOrder { position_first, size_first };

struct TextPlotTable {
  RoleWriter write_role;
  PadSlots pad;
  EnumWordRow offsets;    // CONTRIBUTEOFFSETS= ALL or NONE
  int32_t offsets_sides;  // CONTRIBUTEOFFSETS= as a list of sides
  std::span<const EnumWord> offset_side_words;
  int32_t position;  // a word, or a variable written as a role
  EnumWordRow position_word;
  NumberUnitRow split_width;
  EnumWordRow vcenter;
  int32_t size_response;
  NumberUnitRow size_min;
  int32_t size_max, size_max_unit, size_max_response;
  EnumWordRow split_policy;
  QuotedTextRow split_char;
  int split_char_no_drop_flag;
  EnumWordRow split_justify;
  EnumWordRow cluster_axis;
  int outline_flag, backfill_flag;
  int backlight_flag;
  int32_t backlight;
  TextOptionOrder order;
};

// The table over a procedure's generated names of the TEXT statement (`Text`, whose numbers
// the line plots' size options share), the keywords of the two slots of its CONTRIBUTEOFFSETS=
// (named by number, as the grammar gives the option twice), its role writer and its order.
template <class Text, class OffsetsAllOrNone, class OffsetSides>
constexpr TextPlotTable tpl_text_plot_table(RoleWriter write_role, TextOptionOrder order) {
  using slot = typename Text::slot;
  using flag = typename Text::flag;
  using keyword = typename Text::keyword;
  return {.write_role = write_role,
          .pad = {slot::pad, slot::pad_unit, slot::pad_left, slot::pad_left_unit, slot::pad_right,
                  slot::pad_right_unit, slot::pad_top, slot::pad_top_unit, slot::pad_bottom,
                  slot::pad_bottom_unit},
          .offsets = keyword_row<OffsetsAllOrNone, WordCase::camel>("contributeOffsets", "All"),
          .offsets_sides = OffsetSides::slot,
          .offset_side_words = keyword_words<OffsetSides, WordCase::upper>,
          .position = slot::position,
          .position_word = keyword_row<typename keyword::position, WordCase::camel>("position"),
          .split_width = {slot::splitwidth, 0, "splitwidth"},
          .vcenter = keyword_row<typename keyword::vcenter, WordCase::lower>("vcenter", "bbox"),
          .size_response = slot::sizeresponse,
          .size_min = {slot::sizemin, slot::sizemin_unit, "SizeMin"},
          .size_max = slot::sizemax,
          .size_max_unit = slot::sizemax_unit,
          .size_max_response = slot::sizemaxresponse,
          .split_policy = keyword_row<typename keyword::splitpolicy, WordCase::lower>("splitpolicy", "none"),
          .split_char = {slot::splitchar, "SplitChar"},
          .split_char_no_drop_flag = flag::splitcharnodrop,
          .split_justify = keyword_row<typename keyword::splitjustify, WordCase::camel>("SplitJustify"),
          .cluster_axis = keyword_row<typename keyword::clusteraxis, WordCase::upper>("clusteraxis", "X"),
          .outline_flag = flag::outline,
          .backfill_flag = flag::backfill,
          .backlight_flag = flag::backlight,
          .backlight = slot::backlight,
          .order = order};
}

// " pad=" around the texts and " contributeOffsets=": All or None, or "(" and the sides of the
// texts that add to the axis offsets in list order, ")".
void tpl_write_text_pad(TemplateOut& out, const StatementOptions& options, const TextPlotTable& table);

// The last text options in the table's order: the variable that scales the text size (a text
// plot) or the line thickness (a line plot) and its bounds; where each text sits beside its
// point (" position=" a variable's role or a word), its split width and vertical centring;
// for a text plot SPLITPOLICY= with the split character, whether it is dropped and how the
// split lines are justified; the cluster axis; and for a text plot " Display=(" with Outline
// and Fill when the text boxes are outlined or filled. A failed role is passed up (the role
// writer has said why).
host::Status tpl_write_text_plot_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                         const TextPlotTable& table, bool text_plot);

// " backlight=" its size, or auto, behind polygon and text labels.
void tpl_write_backlight(TemplateOut& out, const StatementOptions& options, const GraphState& state,
                         const TextPlotTable& table);
