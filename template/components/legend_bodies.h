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

class TemplateOut;

// A graph holds at most four gradient legends, one to a side; the statements after them are
// refused with a warning.
inline constexpr int32_t kMaxGradientLegends = 4;

// A text style bundle of a legend statement: its style element and members, with the codes
// of BOLD and ITALIC of its weight and style.
struct LegendTextSlots {
  int32_t style, color, size, size_unit, family, weight, font_style;
  int32_t bold, italic;
};

// The words of TYPE= and SORTORDER= of LEGEND, and of EXTRACTSCALE= of GRADLEGEND, over a
// procedure's names of those statements.
template <class Legend>
inline constexpr EnumWord tpl_legend_type_words[] = {{Legend::code::type_fill, "fill"},
                                                     {Legend::code::type_line, "line"},
                                                     {Legend::code::type_marker, "marker"},
                                                     {Legend::code::type_fillcolor, "fillcolor"},
                                                     {Legend::code::type_linecolor, "linecolor"},
                                                     {Legend::code::type_linepattern, "linepattern"},
                                                     {Legend::code::type_markercolor, "markercolor"},
                                                     {Legend::code::type_markersymbol, "markersymbol"}};
template <class Legend>
inline constexpr EnumWord tpl_legend_sort_order_words[] = {
    {Legend::code::sortorder_ascending, "ascendingFormatted"},
    {Legend::code::sortorder_descending, "descendingFormatted"},
    {Legend::code::sortorder_reverseauto, "reverseauto"}};
template <class GradLegend>
inline constexpr EnumWord tpl_legend_extract_scale_words[] = {
    {GradLegend::code::extractscale_default, "default"},
    {GradLegend::code::extractscale_scientific, "scientific"}};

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

// The tables under a procedure's generated option names, `opt` being the namespace of its
// grammar header: both procedures' legend statements have these options alike, and a
// namespace cannot be a template argument. The procedure's own message goes with them.
#define VU_LEGEND_TEXT_SLOTS(statement, bundle)                                               \
  LegendTextSlots {                                                                           \
    statement::slot::bundle, statement::slot::bundle##_color, statement::slot::bundle##_size, \
        statement::slot::bundle##_size_unit, statement::slot::bundle##_family,                \
        statement::slot::bundle##_weight, statement::slot::bundle##_style,                    \
        statement::code::bundle##_weight_bold, statement::code::bundle##_style_italic         \
  }
#define VU_LEGEND_OUTER_PAD_SLOTS(slot)                                                               \
  PadSlots {                                                                                          \
    slot::outerpad, slot::outerpad_unit, slot::outerpad_left, slot::outerpad_left_unit,               \
        slot::outerpad_right, slot::outerpad_right_unit, slot::outerpad_top, slot::outerpad_top_unit, \
        slot::outerpad_bottom, slot::outerpad_bottom_unit                                             \
  }
#define VU_DISCRETE_LEGEND_TABLE(opt, bad_fill_aspect_message)                                             \
  DiscreteLegendTable {                                                                                    \
    .slot_count = opt::legend::slot_count, .names = opt::legend::slot::names,                              \
    .across = opt::legend::slot::across, .down = opt::legend::slot::down, .type = opt::legend::slot::type, \
    .title = opt::legend::slot::title, .title_attrs = VU_LEGEND_TEXT_SLOTS(opt::legend, titleattrs),       \
    .value_attrs = VU_LEGEND_TEXT_SLOTS(opt::legend, valueattrs), .exclude = opt::legend::slot::exclude,   \
    .sort_order = opt::legend::slot::sortorder, .type_words = tpl_legend_type_words<opt::legend::names>,   \
    .sort_order_words = tpl_legend_sort_order_words<opt::legend::names>,                                   \
    .line_length = opt::legend::slot::linelength, .line_length_unit = opt::legend::slot::linelength_unit,  \
    .fill_height = opt::legend::slot::fillheight, .fill_height_unit = opt::legend::slot::fillheight_unit,  \
    .scale = opt::legend::slot::scale, .fill_aspect = opt::legend::slot::fillaspect,                       \
    .outer_pad = VU_LEGEND_OUTER_PAD_SLOTS(opt::legend::slot), .border = opt::legend::flag::border,        \
    .no_border = opt::legend::flag::noborder, .auto_item_size = opt::legend::flag::autoitemsize,           \
    .auto_outline = opt::legend::flag::autooutline, .bad_fill_aspect = bad_fill_aspect_message,            \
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

#define VU_CONTINUOUS_LEGEND_TABLE(opt)                                                                      \
  ContinuousLegendTable {                                                                                    \
    .slot_count = opt::gradlegend::slot_count, .plot = opt::gradlegend::slot::plot,                          \
    .title = opt::gradlegend::slot::title, .title_attrs = VU_LEGEND_TEXT_SLOTS(opt::gradlegend, titleattrs), \
    .extract_scale = opt::gradlegend::slot::extractscale,                                                    \
    .extract_scale_words = tpl_legend_extract_scale_words<opt::gradlegend::names>,                           \
    .outer_pad = VU_LEGEND_OUTER_PAD_SLOTS(opt::gradlegend::slot),                                           \
    .no_title = opt::gradlegend::flag::notitle, .extract_scale_flag = opt::gradlegend::flag::extractscale,   \
    .integer = opt::gradlegend::flag::integer, .border = opt::gradlegend::flag::border,                      \
    .no_border = opt::gradlegend::flag::noborder,                                                            \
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
