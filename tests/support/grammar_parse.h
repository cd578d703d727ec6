// A procedure step parsed by the host's statement parser over a module's compiled grammar tables,
// with a small WORK.CLASS data set (and WORK.MAP) for the variables and data set options.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/abi_parse.h"
#include "statement_parser.h"

// Feeds statement text to a parser built on the given grammar tables and reads the result back in
// plain C++ types. The constructor fills the host with two data sets and a default name before a
// parse can run. parse() works on the control block, whose statement chain statement() walks,
// while diagnostics() reads the host. The static helpers turn an option slot into text, numbers,
// integers or a list of strings.
class GrammarParse {
 public:
  GrammarParse(const GrammarDescriptor& descriptor, const GrammarTableSizes& sizes)
      : parser(descriptor, sizes, host) {
    host.add_data_set(
        {"WORK.CLASS", {{"Name", false}, {"Sex", false}, {"Age", true}, {"Height", true}, {"Weight", true}}});
    host.add_data_set({"WORK.MAP", {{"ID", false}, {"Value", false}}});
    host.default_name = "CLASS";
  }

  bool parse(const std::string& text) {
    control.error_state = 0;
    return parser.parse(text, control);
  }
  // The n-th statement after the procedure statement (0 = the first).
  StatementNode* statement(int n = 0) const {
    StatementNode* node = control.procedure_statement ? control.procedure_statement->next : nullptr;
    // statement(1) takes one step and gives the second statement; running past the end gives null.
    for (; node && n > 0; --n) node = node->next;
    return node;
  }
  std::string diagnostics() const {
    std::string out;
    for (const auto& d : host.diagnostics) out += d.text() + "\n";
    return out;
  }

  static std::string text(const OptionSlot& slot) {
    if (!slot.pointer_word) return {};
    return std::string(static_cast<const char*>(slot.pointer_word),
                       static_cast<std::size_t>(slot_count(slot)));
  }
  static std::vector<double> numbers(const OptionSlot& slot) {
    // The kind is checked only here: text() and variables() cast the pointer word directly, so
    // their caller must know what the slot holds.
    if (slot.kind != SlotNumber || !slot.pointer_word) return {};
    auto* data = static_cast<const double*>(slot.pointer_word);
    return std::vector<double>(data, data + slot_count(slot));
  }
  static std::vector<std::int32_t> variables(const OptionSlot& slot) {
    if (!slot.pointer_word) return {};
    auto* data = static_cast<const std::int32_t*>(slot.pointer_word);
    return std::vector<std::int32_t>(data, data + slot_count(slot));
  }
  static std::vector<std::string> texts(const OptionSlot& slot) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < vu::parser::BasicParserHost::list_count(slot); ++i)
      out.emplace_back(vu::parser::BasicParserHost::list_item(slot, i));
    return out;
  }

  // Must stay above the parser: members are built in declaration order, and the parser's
  // constructor is given this host.
  vu::parser::BasicParserHost host;
  vu::parser::StatementParser parser;
  ParseControlBlock control{};
};
