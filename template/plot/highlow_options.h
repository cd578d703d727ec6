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
#include "template/plot/statement_names.h"

class TemplateOut;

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
// message. End caps are written in camel case from a small letter, clipped caps in capitals.
template <class Names>
constexpr HighLowTable tpl_highlow_table(RoleWriter write_role, host::MessageRef<> shape_on_bars) {
  using slot = typename Names::slot;
  using keyword = typename Names::keyword;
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
          .high_cap_words = keyword_words<typename keyword::highcap, WordCase::lower_camel>,
          .low_cap_words = keyword_words<typename keyword::lowcap, WordCase::lower_camel>,
          .clip_cap_words = keyword_words<typename keyword::clipcapshape, WordCase::upper>};
}

// The value roles, the end caps and the clipped caps; `bars` for a high-low plot of bars,
// which have no cap shape to clip. Status(), or the role writer's failure.
host::Status tpl_write_highlow_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                       const HighLowTable& table, bool bars);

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
