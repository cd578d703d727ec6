// Data tips: the texts an interactive rendering shows for a data point. A statement names
// its tips either as variables, each bound to a tip role " _tipvar1_", " _tipvar2_" ...
// by " rolename=(", or as a list of codes that stand for the template's own role words
// (box statistics, heat-map and bar roles). Either way " tip=(" lists the entries, and
// TIPFORMAT= and TIPLABEL= give the formats and labels of the entries by position.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// " _tipvar%d_": the role of the tip variable at `position` (from 1).
std::string tpl_tip_role_name(int32_t position);

// The entries of a list of codes: " " and the code's word (a code without a word gives an
// empty entry).
std::vector<std::string> tpl_tip_words(const StatementOptions& options, int32_t option,
                                       std::span<const EnumWord> words);

// The role words of the codes a TIP= list stores (the box statistics, the heat-map and the
// basic bar roles): the keywords in upper case (`keyword_words` with WordCase::upper), but
// the category and the response, which are the X and Y roles, of a box (`Box`) and of a basic
// bar (`Bar`).
template <class Box>
inline constexpr OtherWord kBoxTipRoleWords[] = {{Box::code::tip_statistics_category, "X"}};
template <class Bar>
inline constexpr OtherWord kBarTipRoleWords[] = {{Bar::code::tip_roles_category, "X"},
                                                 {Bar::code::tip_roles_response, "Y"}};

// TIPLABEL=: the option of the labels, the option that holds each label's kind, and the kind
// of a label given as a name rather than quoted.
struct TipLabelOptions {
  int32_t labels;
  int32_t kinds;
  int32_t name_kind;
};
template <class Plot>
inline constexpr TipLabelOptions tpl_tip_label_options{Plot::slot::tiplabel, Plot::slot::tiplabel_kinds,
                                                       Plot::code::tiplabel_kinds_name};

// " tip=(" and the entries, then ")".
void tpl_write_tip_list(TemplateOut& out, std::span<const std::string> entries);

// Reports an item that is neither a format, a quoted label nor AUTO; the item is left out.
using TipItemRefusal = void (*)(std::string_view item);

// " tipformat=(" entry "=" format ... ")" for the items with a "."; AUTO (any case) is the
// default and is skipped; any other item is refused. Items beyond the entries are ignored;
// nothing is written when no item is a format.
void tpl_write_tip_formats(TemplateOut& out, const StatementOptions& options, int32_t format_option,
                           std::span<const std::string> entries, TipItemRefusal refuse);
// " tiplabel=(" entry "=" quoted label ... ")" for the quoted items (escaped as user text);
// an unquoted AUTO (any case) is skipped, any other unquoted item refused.
void tpl_write_tip_labels(TemplateOut& out, const StatementOptions& options,
                          const TipLabelOptions& label_options, std::span<const std::string> entries,
                          TipItemRefusal refuse);
