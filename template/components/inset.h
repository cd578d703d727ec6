// The inset: a small text table drawn inside the plot area. An outer gridded layout carries
// the border, the background and the place; an optional title entry heads it; an inner
// gridded layout holds one entry per text: plain texts in one column, or label and value
// pairs in two (labels left, values right). Texts may hold in-line functions; when one of
// them needs the Unicode font, every text of the inset is set in it. Each procedure gives
// its option numbers in an InsetTable.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

// LEFT, CENTER and RIGHT of LABELALIGN= and VALUEALIGN=, and the words of their codes.
struct InsetAlignCodes {
  int32_t left, center, right;
  std::span<const EnumWord> words;
};

// The alignment codes over a procedure's INSET names; its two options must number them alike.
template <class Inset>
constexpr InsetAlignCodes tpl_inset_align_codes() {
  using code = typename Inset::code;
  static_assert(code::labelalign_left == code::valuealign_left &&
                code::labelalign_center == code::valuealign_center &&
                code::labelalign_right == code::valuealign_right);
  return {code::labelalign_left, code::labelalign_center, code::labelalign_right,
          keyword_words<typename Inset::keyword::labelalign, WordCase::lower>};
}

struct InsetTable {
  int32_t slot_count;
  int32_t texts;  // text list
  int32_t pairs;  // collection of atoms: label 1, value 1, label 2, ...
  int32_t position;
  int32_t title;
  // The title's text bundle: style element and members, and the codes of BOLD and ITALIC of
  // its weight and style.
  int32_t title_attrs, title_color, title_size, title_size_unit, title_family, title_weight, title_style;
  int32_t title_bold, title_italic;
  // The entries' text bundle.
  int32_t text_attrs, text_color, text_size, text_size_unit, text_family, text_weight, text_style;
  int32_t text_bold, text_italic;
  int32_t label_align, value_align;
  InsetAlignCodes align;  // the codes of both
  int32_t back_color;
  int border_flag;  // of the statement copy
  int opaque_flag;  // of the statement itself
  // The place of each POSITION= code.
  std::span<const EnumWord> positions;
  host::MessageRef<> needs_unicode_font;
};

// The gutter between the label and value columns of an inset with a title: wide enough that
// the two columns spread under a title longer than the longest label and value together.
// Lengths in characters; 0 when the title is not the longer.
int32_t tpl_inset_column_gutter(int64_t title_length, int64_t longest_label, int64_t longest_value);

// Writes the whole inset into `stream` at once. Returns Status(), or the host failure of a
// failing call (then nothing is written).
host::Status tpl_write_inset(const StatementNode& statement, GraphState& state, host::Stream& stream,
                             const InsetTable& table);
