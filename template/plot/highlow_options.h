// What only a high-low plot carries (the open and close values and the labels at its two
// ends, the shape of its end caps, a keyword or a variable naming a shape per observation,
// and the caps of intervals the axis clips), and the gradient fill of bars and histograms
// with the width of high-low interval bars. Both procedures write them alike from their own
// option numbers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "host/messages.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/role_writer.h"

// STAT= of basic bars and waterfalls, under a statement's generated code names; MEDIAN is a
// statistic the renderer does not compute for these bars.
template <class Bar>
inline constexpr EnumWord tpl_basic_bar_stat_words[] = {{Bar::code::stat_sum, "sum"},
                                                        {Bar::code::stat_mean, "mean"},
                                                        {Bar::code::stat_freq, "freq"},
                                                        {Bar::code::stat_pct, "pct"},
                                                        {Bar::code::stat_proportion, "proportion"}};

class TemplateOut;

// End caps are written in mixed case, by the codes of a cap option's NONE, SERIF,
// BARBEDARROW, FILLEDARROW, OPENARROW and CLOSEDARROW; clipped caps in upper case.
constexpr std::array<EnumWord, 6> tpl_end_cap_words(int32_t none, int32_t serif, int32_t barbed_arrow,
                                                    int32_t filled_arrow, int32_t open_arrow,
                                                    int32_t closed_arrow) {
  return {{{none, "none"},
           {serif, "serif"},
           {barbed_arrow, "barbedArrow"},
           {filled_arrow, "filledArrow"},
           {open_arrow, "openArrow"},
           {closed_arrow, "closedArrow"}}};
}
// The end-cap words of cap option OPTION in code scope `scope`.
#define VU_END_CAP_WORDS(scope, option)                                                       \
  tpl_end_cap_words(scope::option##_none, scope::option##_serif, scope::option##_barbedarrow, \
                    scope::option##_filledarrow, scope::option##_openarrow, scope::option##_closedarrow)
template <class HighLow>
inline constexpr auto tpl_high_cap_words = VU_END_CAP_WORDS(HighLow::code, highcap);
template <class HighLow>
inline constexpr auto tpl_low_cap_words = VU_END_CAP_WORDS(HighLow::code, lowcap);
template <class HighLow>
inline constexpr EnumWord tpl_clip_cap_words[] = {{HighLow::code::clipcapshape_default, "DEFAULT"},
                                                  {HighLow::code::clipcapshape_serif, "SERIF"},
                                                  {HighLow::code::clipcapshape_barbedarrow, "BARBEDARROW"},
                                                  {HighLow::code::clipcapshape_filledarrow, "FILLEDARROW"},
                                                  {HighLow::code::clipcapshape_openarrow, "OPENARROW"},
                                                  {HighLow::code::clipcapshape_closedarrow, "CLOSEDARROW"},
                                                  {HighLow::code::clipcapshape_clippedarrow, "CLIPPEDARROW"}};

struct HighLowTable {
  int32_t open, close, high_label, low_label;
  int32_t high_cap, low_cap;  // a cap keyword or a variable
  int clip_cap_flag;
  int32_t clip_cap_shape;
  RoleWriter write_role;
  host::MessageRef<> shape_on_bars;  // a clipped-cap shape given for high-low bars
  std::span<const EnumWord> high_cap_words, low_cap_words, clip_cap_words;
};

// The table over a procedure's HIGHLOW names (its generated `names`), its role writer and its
// message.
template <class Names>
constexpr HighLowTable tpl_highlow_table(RoleWriter write_role, host::MessageRef<> shape_on_bars) {
  using slot = typename Names::slot;
  return {.open = slot::open,
          .close = slot::close,
          .high_label = slot::highlabel,
          .low_label = slot::lowlabel,
          .high_cap = slot::highcap,
          .low_cap = slot::lowcap,
          .clip_cap_flag = Names::flag::clipcap,
          .clip_cap_shape = slot::clipcapshape,
          .write_role = write_role,
          .shape_on_bars = shape_on_bars,
          .high_cap_words = tpl_high_cap_words<Names>,
          .low_cap_words = tpl_low_cap_words<Names>,
          .clip_cap_words = tpl_clip_cap_words<Names>};
}

// The value roles, the end caps and the clipped caps; `bars` for a high-low plot of bars,
// which have no cap shape to clip. Status(), or the role writer's failure.
host::Status tpl_write_highlow_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                       const HighLowTable& table, bool bars);

// The FILLTYPE= words of a bar statement's generated names.
template <class Bar>
inline constexpr EnumWord tpl_fill_gradient_type_words[] = {
    {Bar::code::filltype_solid, "solid"},
    {Bar::code::filltype_gradient, "gradient"},
    {Bar::code::filltype_alphagradient, "alphagradient"}};

struct FillGradientTable {
  int32_t fill_type;
  std::span<const EnumWord> fill_type_words;
  int32_t fill_end_color;
  int32_t interval_bar_width, interval_bar_width_unit;
};

// " filltype=", " fillEndColor=" (whatever the fill type) and " Intervalbarwidth=", each
// when given.
void tpl_write_fill_gradient(TemplateOut& out, const StatementOptions& options,
                             const FillGradientTable& table);
