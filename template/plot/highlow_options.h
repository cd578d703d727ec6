// What only a high-low plot carries (the open and close values and the labels at its two
// ends, the shape of its end caps, a keyword or a variable naming a shape per observation,
// and the caps of intervals the axis clips), and the gradient fill of bars and histograms
// with the width of high-low interval bars. Both procedures write them alike from their own
// option numbers.
#pragma once

#include <cstdint>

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

struct HighLowTable {
  int32_t open, close, high_label, low_label;
  int32_t high_cap, low_cap;  // a cap keyword or a variable
  int clip_cap_flag;
  int32_t clip_cap_shape;
  RoleWriter write_role;
  host::MessageRef<> shape_on_bars;  // a clipped-cap shape given for high-low bars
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
          .shape_on_bars = shape_on_bars};
}

// The value roles, the end caps and the clipped caps; `bars` for a high-low plot of bars,
// which have no cap shape to clip. Status(), or the role writer's failure.
host::Status tpl_write_highlow_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                  const HighLowTable& table, bool bars);

struct FillGradientTable {
  int32_t fill_type;  // SOLID 1, GRADIENT 2, ALPHAGRADIENT 3
  int32_t fill_end_color;
  int32_t interval_bar_width, interval_bar_width_unit;
};

// " filltype=", " fillEndColor=" (whatever the fill type) and " Intervalbarwidth=", each
// when given.
void tpl_write_fill_gradient(TemplateOut& out, const StatementOptions& options,
                             const FillGradientTable& table);
