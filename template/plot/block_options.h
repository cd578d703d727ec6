// The block plot's band of blocks: how the value text fits into and is aligned in each
// block (with defaults written even when nothing is given), the label of the whole plot,
// the block label and class variables, the fill scheme and alternate fill, where the label
// sits, how value texts are split and whether a block runs over missing values. Both
// procedures write them alike from their own option numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_codes.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_names.h"

class TemplateOut;

struct BlockTable {
  int32_t fit_policy, h_align, v_align;
  int label_flag;
  int32_t label;  // the label text
  int32_t block_label, class_variable;
  int32_t fill_type;
  int32_t alt_fill, alt_fill_color, alt_fill_transparency;
  int32_t label_position;
  int32_t split_char;
  int split_char_no_drop_flag;
  int extend_missing_flag;
  RoleWriter write_role;
  // The words of the codes of VALUEFITPOLICY=, VALUEHALIGN=, VALUEVALIGN=, FILLTYPE= and LABELPOS=.
  std::span<const EnumWord> fit_policy_words, h_align_words, v_align_words, fill_type_words,
      label_position_words;
};

// The table over a procedure's BLOCK names (its generated `names`) and its role writer; the
// template takes the keywords of the enumerated options in lower case.
template <class Names>
constexpr BlockTable tpl_block_table(RoleWriter write_role) {
  using slot = typename Names::slot;
  using flag = typename Names::flag;
  using keyword = typename Names::keyword;
  return {
      .fit_policy = slot::valuefitpolicy,
      .h_align = slot::valuehalign,
      .v_align = slot::valuevalign,
      .label_flag = flag::label,
      .label = slot::label,
      .block_label = slot::blocklabel,
      .class_variable = slot::class_,
      .fill_type = slot::filltype,
      .alt_fill = slot::altfillattrs,
      .alt_fill_color = slot::altfillattrs_color,
      .alt_fill_transparency = slot::altfillattrs_transparency,
      .label_position = slot::labelpos,
      .split_char = slot::splitchar,
      .split_char_no_drop_flag = flag::splitcharnodrop,
      .extend_missing_flag = flag::extendmissing,
      .write_role = write_role,
      .fit_policy_words = keyword_words<typename keyword::valuefitpolicy, WordCase::lower>,
      .h_align_words = keyword_words<typename keyword::valuehalign, WordCase::lower>,
      .v_align_words = keyword_words<typename keyword::valuevalign, WordCase::lower>,
      .fill_type_words = keyword_words<typename keyword::filltype, WordCase::lower>,
      .label_position_words = keyword_words<typename keyword::labelpos, WordCase::lower>,
  };
}

// Writes the block options; `v_align_default` is the vertical alignment written when none
// is given. The alternate fill is written only for a plot drawn as fills. Status(), or the
// role writer's failure.
host::Status tpl_write_block_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                     const BlockTable& table, ElementKind element,
                                     std::string_view v_align_default);
