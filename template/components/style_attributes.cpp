/*
 * Walks the statements after the procedure statement and appends the options of its STYLEATTRS
 * statements to the text. Each statement is handled on its own: its options are appended after
 * those of earlier ones without merging, while the result structure carries the wall colour and
 * the axis-extent mark across statements. List options share one helper that writes the brackets
 * and leaves each item to a callback, which may drop it.
 */
#include "template/components/style_attributes.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/statement.h"
#include "template/components/symbols.h"
#include "template/plot/statement_access.h"
#include "template/text/template_out.h"

namespace {

// AXISBREAK= codes 1 to 7; any other code draws the Z symbol too.

void one_statement(const StatementNode* style, TemplateOut& out, const StyleAttributeTable& table,
                   StyleAttributeResult& result, const std::vector<std::string>& refused_symbols) {
  // Writes the opening text, the items and the closing bracket. An option that is absent or holds
  // no text writes nothing. Once the opening is written the bracket is always closed, so a list
  // whose items are all dropped still comes out as an empty pair of brackets.
  auto text_list = [&](int option, std::string_view opening, auto&& item_writer) {
    if (!tpl::option_given(style, option)) return;
    const OptionSlot& list = host::statement_slot(*style, option);
    if (list.kind != SlotText) return;
    const int32_t count = host::slot_text_list_count(list);
    out.text(opening);
    for (int32_t i = 0; i < count; ++i)
      if (std::optional<std::string_view> item = host::slot_text_list_item(list, i)) item_writer(*item);
    out.text(")");
  };
  auto color_item = [&](std::string_view item) { out.color(item).text(" "); };
  // Items written bare must be plain names: anything else would break the statement.
  auto bare_item = [&](std::string_view option) {
    // Captures the option name by value, since the returned lambda is used after bare_item has
    // ended and its parameter is gone; out and table are references to objects that live longer.
    return [&out, &table, option](std::string_view item) {
      if (!tpl_is_plain_name(item)) {
        table.not_plain_name(item, option);
        return;
      }
      out.text(item).text(" ");
    };
  };
  text_list(table.datacolors, " dataColors=( ", color_item);
  text_list(table.datacontrastcolors, " dataContrastColors=( ", color_item);
  // A symbol whose definition was refused is no name here (its warning said so).
  text_list(table.datasymbols, " dataSymbols=( ", [&](std::string_view item) {
    // A refused symbol is dropped quietly. A name that is not plain falls through to bare_item
    // instead, which issues the message for it.
    if (tpl_is_plain_name(item) && tpl_symbol_refused(refused_symbols, item)) return;
    bare_item("DATASYMBOLS")(item);
  });
  if (tpl::option_given(style, table.datalinepatterns)) {
    const std::span<const double> patterns =
        host::slot_read_numbers(host::statement_slot(*style, table.datalinepatterns));
    out.text(" dataLinePatterns=( ");
    // Patterns are written as whole numbers; a fraction is cut off, so 2.7 becomes 2.
    for (double pattern : patterns) out.integer(static_cast<int32_t>(pattern)).text(" ");
    out.text(")");
  }
  text_list(table.datafillpatterns, " dataFillPatterns=( ", bare_item("DATAFILLPATTERNS"));
  // The kNoStyleOption test must come first, because -1 is no slot number to look up.
  if (table.axisextent != kNoStyleOption && tpl::option_given(style, table.axisextent)) {
    const std::string_view extent =
        enum_word_of(table.axisextent_words, tpl::option_code(style, table.axisextent));
    // An unknown code falls back to the first word of the table, so the table must hold at least
    // one word whenever the option exists.
    out.text(" axisLineExtent=").text(extent.empty() ? table.axisextent_words.front().word : extent);
    result.axis_extent = true;
  }
  if (table.axisbreak != kNoStyleOption && tpl::option_given(style, table.axisbreak)) {
    const std::string_view symbol =
        enum_word_of(table.axisbreak_symbols, tpl::option_code(style, table.axisbreak));
    out.text(" axisBreakType=axis").text(" axisBreakSymbol=").text(symbol.empty() ? "Z" : symbol);
  }
  if (tpl::option_given(style, table.backcolor))
    out.text(" BackgroundColor=").color(tpl::option_text(style, table.backcolor));
  // Nothing is written here; the colour is copied out for the caller. A later statement that gives
  // it again replaces the earlier one.
  if (tpl::option_given(style, table.wallcolor))
    result.wall_color = std::string(tpl::option_text(style, table.wallcolor));
}

}  // namespace

void tpl_write_style_attributes(const ProcStatement* procedure, TemplateOut& out,
                                const StyleAttributeTable& table,
                                const std::vector<std::string>& refused_symbols,
                                StyleAttributeResult& result) {
  // Starts after the procedure statement and runs to the end of the chain, skipping other
  // keywords.
  for (const StatementNode* statement = procedure->next; statement != nullptr; statement = statement->next) {
    if (!tpl::keyword_is(statement, "STYLEATTRS")) continue;
    one_statement(statement, out, table, result, refused_symbols);
    // When only one statement counts, the first STYLEATTRS ends the walk even if it gave no
    // options.
    if (!table.every_statement) return;
  }
}
