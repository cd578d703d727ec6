// The STYLEATTRS options that "begingraph" carries: the data colours, symbols, line and
// fill patterns, the axis extent and break of the procedures that have them, and the
// background colour; the wall colour is handed back for the layout that shows the wall.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "template/plot/option_rows.h"
#include "template/plot/statement_names.h"

class TemplateOut;

// The STYLEATTRS option slots of a procedure's grammar.
struct StyleAttributeTable {
  int datacolors, datacontrastcolors, datasymbols, datalinepatterns, datafillpatterns, backcolor, wallcolor;
  int axisextent, axisbreak;  // kNoStyleOption where the statement has no such option
  // The template words of their codes, under the procedure's code names: "data" or "full"
  // (the first word when the code has none), the break symbol ("Z" when it has none).
  std::span<const EnumWord> axisextent_words, axisbreak_symbols;
  // Whether every STYLEATTRS statement adds its options, or only the first is read.
  bool every_statement;
  // An item of a list written bare that is no plain name, with the option's name.
  host::MessageRef<std::string_view, std::string_view> not_plain_name;
};
inline constexpr int kNoStyleOption = -1;

// The table over a procedure's STYLEATTRS names (its generated `names`), whether every
// STYLEATTRS statement adds its options and the procedure's message. A grammar without
// AXISEXTENT= or AXISBREAK= has kNoStyleOption for it.
template <class Names>
constexpr StyleAttributeTable tpl_style_attribute_table(
    bool every_statement, host::MessageRef<std::string_view, std::string_view> not_plain_name) {
  using slot = typename Names::slot;
  StyleAttributeTable table{.datacolors = slot::datacolors,
                            .datacontrastcolors = slot::datacontrastcolors,
                            .datasymbols = slot::datasymbols,
                            .datalinepatterns = slot::datalinepatterns,
                            .datafillpatterns = slot::datafillpatterns,
                            .backcolor = slot::backcolor,
                            .wallcolor = slot::wallcolor,
                            .axisextent = kNoStyleOption,
                            .axisbreak = kNoStyleOption,
                            .axisextent_words = {},
                            .axisbreak_symbols = {},
                            .every_statement = every_statement,
                            .not_plain_name = not_plain_name};
  if constexpr (requires { slot::axisextent; }) {
    table.axisextent = slot::axisextent;
    table.axisextent_words = keyword_words<typename Names::keyword::axisextent, WordCase::lower>;
  }
  if constexpr (requires { slot::axisbreak; }) {
    table.axisbreak = slot::axisbreak;
    table.axisbreak_symbols = keyword_words<typename Names::keyword::axisbreak, WordCase::camel>;
  }
  return table;
}

// What the STYLEATTRS statements decided beyond the text they wrote.
struct StyleAttributeResult {
  std::string wall_color;    // the last WALLCOLOR= given; empty when none
  bool axis_extent = false;  // an AXISEXTENT= was written: the wall's outline is left out
};

// The options of the procedure's STYLEATTRS statements (the statements after `procedure`),
// each written with a leading blank.
// Symbols in `refused_symbols` (definitions that were refused) are left out of DATASYMBOLS.
void tpl_write_style_attributes(const ProcStatement* procedure, TemplateOut& out,
                                const StyleAttributeTable& table,
                                const std::vector<std::string>& refused_symbols,
                                StyleAttributeResult& result);
