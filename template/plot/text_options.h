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

// The words of the TEXT statement's enumerated options, over a procedure's TEXT names.
template <class Text>
inline constexpr auto tpl_text_position_words = VU_LABEL_PLACE_WORDS(Text::code, position);
template <class Text>
inline constexpr EnumWord tpl_text_vcenter_words[] = {{Text::code::vcenter_bbox, "bbox"},
                                                      {Text::code::vcenter_baseline, "baseline"}};
template <class Text>
inline constexpr EnumWord tpl_text_split_policy_words[] = {
    {Text::code::splitpolicy_none, "none"},
    {Text::code::splitpolicy_split, "split"},
    {Text::code::splitpolicy_splitalways, "splitalways"}};
// CONTRIBUTEOFFSETS= ALL or NONE, or the list of sides.
template <class Text>
inline constexpr EnumWord tpl_text_offsets_words[] = {{Text::code::contributeoffsets_all, "All"},
                                                      {Text::code::contributeoffsets_none, "None"}};
template <class Text>
inline constexpr EnumWord tpl_text_offset_side_words[] = {{Text::code::contributeoffsets_xmin, " XMIN"},
                                                          {Text::code::contributeoffsets_xmax, " XMAX"},
                                                          {Text::code::contributeoffsets_ymin, " YMIN"},
                                                          {Text::code::contributeoffsets_ymax, " YMAX"}};
template <class Text>
inline constexpr EnumWord tpl_text_cluster_axis_words[] = {{Text::code::clusteraxis_x, "X"},
                                                           {Text::code::clusteraxis_y, "Y"}};

struct TextPlotTable {
  RoleWriter write_role;
  PadSlots pad;
  int32_t offsets_all_or_none, offsets_sides;  // the two slots of CONTRIBUTEOFFSETS=
  std::span<const EnumWord> offsets_words, offset_side_words;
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
};

// The table over a procedure's generated names of the TEXT statement (`Text`, whose numbers
// the line plots' size options share), its role writer and the two slots of its
// CONTRIBUTEOFFSETS= (named by number, as the grammar gives the option twice).
template <class Text>
constexpr TextPlotTable tpl_text_plot_table(RoleWriter write_role, int32_t offsets_all_or_none,
                                            int32_t offsets_sides) {
  using slot = typename Text::slot;
  using flag = typename Text::flag;
  return {.write_role = write_role,
          .pad = {slot::pad, slot::pad_unit, slot::pad_left, slot::pad_left_unit, slot::pad_right,
                  slot::pad_right_unit, slot::pad_top, slot::pad_top_unit, slot::pad_bottom,
                  slot::pad_bottom_unit},
          .offsets_all_or_none = offsets_all_or_none,
          .offsets_sides = offsets_sides,
          .offsets_words = tpl_text_offsets_words<Text>,
          .offset_side_words = tpl_text_offset_side_words<Text>,
          .position = slot::position,
          .position_word = {slot::position, "position", tpl_text_position_words<Text>},
          .split_width = {slot::splitwidth, 0, "splitwidth"},
          .vcenter = {slot::vcenter, "vcenter", tpl_text_vcenter_words<Text>, "bbox"},
          .size_response = slot::sizeresponse,
          .size_min = {slot::sizemin, slot::sizemin_unit, "SizeMin"},
          .size_max = slot::sizemax,
          .size_max_unit = slot::sizemax_unit,
          .size_max_response = slot::sizemaxresponse,
          .split_policy = {slot::splitpolicy, "splitpolicy", tpl_text_split_policy_words<Text>, "none"},
          .split_char = {slot::splitchar, "SplitChar"},
          .split_char_no_drop_flag = flag::splitcharnodrop,
          .split_justify = {slot::splitjustify, "SplitJustify", tpl_split_justify_words<Text>},
          .cluster_axis = {slot::clusteraxis, "clusteraxis", tpl_text_cluster_axis_words<Text>, "X"},
          .outline_flag = flag::outline,
          .backfill_flag = flag::backfill,
          .backlight_flag = flag::backlight,
          .backlight = slot::backlight};
}

// " pad=" around the texts and " contributeOffsets=": All or None, or "(" and the sides of the
// texts that add to the axis offsets in list order, ")".
void tpl_write_text_pad(TemplateOut& out, const StatementOptions& options, const TextPlotTable& table);

// Where each text sits beside its point (" position=" a variable's role or a word), its split
// width and vertical centring. A failed role is passed up (the role writer has said why).
host::Status tpl_write_text_position(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                     const TextPlotTable& table);

// The variable that scales the text size (a text plot) or the line thickness (a line plot)
// and its bounds. A failed role is passed up.
host::Status tpl_write_size_response(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                     const TextPlotTable& table, bool text_plot);

// SPLITPOLICY= and, when it is given, the split character, whether it is dropped and how the
// split lines are justified.
void tpl_write_text_splitting(TemplateOut& out, const StatementOptions& options, const GraphState& state,
                              const TextPlotTable& table);

// " Display=(" with Outline and Fill when the text boxes are outlined or filled.
void tpl_write_text_display(TemplateOut& out, const GraphState& state, const TextPlotTable& table);

// " backlight=" its size, or auto, behind polygon and text labels.
void tpl_write_backlight(TemplateOut& out, const StatementOptions& options, const GraphState& state,
                         const TextPlotTable& table);
