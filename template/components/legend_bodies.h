// The legend statements both procedures write alike: a "DiscreteLegend" of the entries that
// plots, lines and legend items registered by name, and a "ContinuousLegend" per plot
// coloured by a response. Each procedure gives its option numbers in a table and the few
// pieces of its own (where the legend stands, what frames it) in a frame record.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/pads.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// A graph holds at most four gradient legends, one to a side; the statements after them are
// refused with a warning.
inline constexpr int32_t kMaxGradientLegends = 4;

// A GRADLEGEND POSITION= and the legend statements' position of the same name, the one it
// takes; in the order the default tries them. Over a procedure's GRADLEGEND and LEGEND names.
struct GradientLegendPosition {
  int32_t gradient;
  int32_t legend;
};
template <class Gradlegend, class Legend>
inline constexpr auto tpl_gradient_legend_positions =
    keyword_table<typename Gradlegend::keyword::position, &GradientLegendPosition::gradient>(
        "tpl_gradient_legend_positions", {{Gradlegend::code::position_right, Legend::code::position_right},
                                          {Gradlegend::code::position_bottom, Legend::code::position_bottom},
                                          {Gradlegend::code::position_top, Legend::code::position_top},
                                          {Gradlegend::code::position_left, Legend::code::position_left}});

// A text style bundle of a legend statement: its style element and members, with the codes
// of BOLD and ITALIC of its weight and style.
struct LegendTextSlots {
  int32_t style, color, size, size_unit, family, weight, font_style;
  int32_t bold, italic;
};

// SORTORDER= of LEGEND: the two sorts of the formatted values; REVERSEAUTO is its keyword.
template <class Legend>
inline constexpr OtherWord kLegendSortOrders[] = {
    {Legend::code::sortorder_ascending, "ascendingFormatted"},
    {Legend::code::sortorder_descending, "descendingFormatted"}};

struct DiscreteLegendTable {
  int32_t slot_count;
  int32_t names;  // text list: the entries to show
  int32_t across, down, type, title;
  LegendTextSlots title_attrs, value_attrs;
  int32_t exclude, sort_order;
  std::span<const EnumWord> type_words, sort_order_words;
  int32_t line_length, line_length_unit, fill_height, fill_height_unit, scale, fill_aspect;
  PadSlots outer_pad;
  // Flags of the statement's copy.
  int border, no_border, auto_item_size, auto_outline;
  // FILLASPECT= zero or negative.
  host::MessageRef<> bad_fill_aspect;
};

// The text bundle BUNDLE (titleattrs, valueattrs) of a legend statement in slot scope `slot`,
// with the codes of BOLD and ITALIC in code scope `code`.
#define VU_LEGEND_TEXT_SLOTS(slot, code, bundle)                                                        \
  LegendTextSlots {                                                                                     \
    slot::bundle, slot::bundle##_color, slot::bundle##_size, slot::bundle##_size_unit,                  \
        slot::bundle##_family, slot::bundle##_weight, slot::bundle##_style, code::bundle##_weight_bold, \
        code::bundle##_style_italic                                                                     \
  }
// OUTERPAD= of a legend statement, over its generated `names`.
template <class Names>
constexpr PadSlots tpl_legend_outer_pad() {
  using slot = typename Names::slot;
  return {slot::outerpad,        slot::outerpad_unit,       slot::outerpad_left, slot::outerpad_left_unit,
          slot::outerpad_right,  slot::outerpad_right_unit, slot::outerpad_top,  slot::outerpad_top_unit,
          slot::outerpad_bottom, slot::outerpad_bottom_unit};
}

// The table over a procedure's LEGEND names (its generated `names`): both procedures' legend
// statements have these options alike. The procedure's own message goes with them.
template <class Names>
constexpr DiscreteLegendTable tpl_discrete_legend_table(host::MessageRef<> bad_fill_aspect) {
  using slot = typename Names::slot;
  using code = typename Names::code;
  using flag = typename Names::flag;
  using keyword = typename Names::keyword;
  return {.slot_count = Names::slot_count,
          .names = slot::names,
          .across = slot::across,
          .down = slot::down,
          .type = slot::type,
          .title = slot::title,
          .title_attrs = VU_LEGEND_TEXT_SLOTS(slot, code, titleattrs),
          .value_attrs = VU_LEGEND_TEXT_SLOTS(slot, code, valueattrs),
          .exclude = slot::exclude,
          .sort_order = slot::sortorder,
          .type_words = keyword_words<typename keyword::type, WordCase::lower>,
          .sort_order_words =
              keyword_words<typename keyword::sortorder, WordCase::lower, kLegendSortOrders<Names>>,
          .line_length = slot::linelength,
          .line_length_unit = slot::linelength_unit,
          .fill_height = slot::fillheight,
          .fill_height_unit = slot::fillheight_unit,
          .scale = slot::scale,
          .fill_aspect = slot::fillaspect,
          .outer_pad = tpl_legend_outer_pad<Names>(),
          .border = flag::border,
          .no_border = flag::noborder,
          .auto_item_size = flag::autoitemsize,
          .auto_outline = flag::autooutline,
          .bad_fill_aspect = bad_fill_aspect};
}

// What a procedure writes of its own into a discrete legend.
struct DiscreteLegendFrame {
  std::string_view after_slash;   // right after the " /" that ends the entries
  std::string_view placement;     // after the layout and the entry type
  std::string_view after_border;  // after the border
};

// One "DiscreteLegend" statement, or nothing when there is no entry to show: the listed
// names, each followed by the entries registered under it, or every registered entry; the
// layout, the entry type, the title (the group variable's label for a legend of a grouped
// plot's entry alone), the text styles, the excluded entries, the order, the item size, the
// outer pad, the border and the item switches, then ";".
host::Status tpl_write_discrete_legend(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                       const DiscreteLegendTable& table, const DiscreteLegendFrame& frame);

struct ContinuousLegendTable {
  int32_t slot_count;
  int32_t plot;  // text: the plot whose legend is wanted
  int32_t title;
  LegendTextSlots title_attrs;
  int32_t extract_scale;  // the scale type
  std::span<const EnumWord> extract_scale_words;
  PadSlots outer_pad;
  // Flags of the statement's copy.
  int no_title, extract_scale_flag, integer, border, no_border;
};

// The table over a procedure's GRADLEGEND names (its generated `names`).
template <class Names>
constexpr ContinuousLegendTable tpl_continuous_legend_table() {
  using slot = typename Names::slot;
  using code = typename Names::code;
  using flag = typename Names::flag;
  return {.slot_count = Names::slot_count,
          .plot = slot::plot,
          .title = slot::title,
          .title_attrs = VU_LEGEND_TEXT_SLOTS(slot, code, titleattrs),
          .extract_scale = slot::extractscale,
          .extract_scale_words = keyword_words<typename Names::keyword::extractscale, WordCase::lower>,
          .outer_pad = tpl_legend_outer_pad<Names>(),
          .no_title = flag::notitle,
          .extract_scale_flag = flag::extractscale,
          .integer = flag::integer,
          .border = flag::border,
          .no_border = flag::noborder};
}

// What a procedure writes of its own around each continuous legend.
struct ContinuousLegendFrame {
  std::string_view head;         // before "ContinuousLegend"
  std::string_view placement;    // right after " /"
  std::string_view default_pad;  // in place of a pad the statement does not give
  std::string_view tail;         // after the closing ";"
};

// One "ContinuousLegend" statement for the named plot (titled by its colour's title when
// it is a plot coloured by a response), or one for every plot coloured by a response.
host::Status tpl_write_continuous_legends(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                          const ContinuousLegendTable& table,
                                          const ContinuousLegendFrame& frame);
