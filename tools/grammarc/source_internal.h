// What the reader of the grammar notation (source.cpp) and the expansion of its statements
// into productions (expander.cpp) share: the symbol helpers, the option and statement
// sections read from the source, and the expander. Internal to grammarc.
#pragma once

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "grammarc.h"

namespace grammarc::source_detail {

using Rhs = std::vector<BuildSymbol>;

inline BuildSymbol T(const std::string& key) { return {BuildSymbol::Terminal, key, 0}; }
inline BuildSymbol Kw(const std::string& spelling) { return T("K:" + spelling); }
inline BuildSymbol P(const std::string& mark) { return T("P:" + mark); }
inline BuildSymbol C(const std::string& token_class) { return T("C:" + token_class); }
inline BuildSymbol N(const std::string& name) { return {BuildSymbol::Nonterminal, name, 0}; }

inline constexpr std::array<const char*, 19> kTokenClasses = {
    "ENDJB",     "NAMEX",     "QS",        "INT",       "NBR",      "COMPOUND", "FMT",
    "DATE",      "TIME",      "DATETIME",  "MISSING",   "VLITERAL", "CATNAME",  "ORVDS",
    "RESERVED1", "RESERVED2", "RESERVED3", "RESERVED4", "RESERVED5"};
inline constexpr std::string_view kPunctuationMarks = "%(),-/:=";
// The flag bit the BY statement sets on the procedure statement.
inline constexpr std::int16_t kByFlag = 7;
// The most options a required part may list: they come in any order, one rule for each set of
// them still to come (2^N), and beyond this the grammar grows past any use.
inline constexpr std::size_t kMostRequiredOptions = 10;

struct NamedOp {
  const char* name;
  std::uint16_t code;
};
inline constexpr std::array<NamedOp, 23> kOpNames = {
    {{"BeginProc", 1},         {"BeginBy", 2},           {"OpenStatement", 3},     {"CloseStatement", 4},
     {"SetFlag", 5},           {"SetValue", 6},          {"AppendValue", 7},       {"SetVariables", 8},
     {"BeginVariable", 9},     {"VariableForm", 10},     {"BeginDataSetName", 15}, {"SetDataSet", 17},
     {"DefaultDataSet", 18},   {"ValueListItem", 19},    {"CheckRange", 20},       {"AppendEnum", 24},
     {"ByItem", 29},           {"ScannerMode", 30},      {"SetEnum", 33},          {"DataSetOptions", 36},
     {"ModuleCallback41", 41}, {"ModuleCallback42", 42}, {"ModuleCallback43", 43}}};

struct Unit {
  const char* spelling;
  std::int16_t code;
};
inline constexpr std::array<Unit, 7> kSizeUnits = {
    {{"PX", 1}, {"IN", 2}, {"CM", 3}, {"MM", 4}, {"%", 5}, {"PCT", 5}, {"PT", 6}}};

struct SourceError {
  std::string message;
};

inline bool is_keyword_spelling(const std::string& word) {
  if (word.empty()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    bool ok = (c >= 'A' && c <= 'Z') || c == '_' || (i > 0 && c >= '0' && c <= '9') ||
              (c == '$' && i + 1 == word.size() && i > 0);
    if (!ok) return false;
  }
  return true;
}

// A keyword value (of a code form or after a quoted keyword of a raw rule) may be written in
// mixed case, "TopLeft": it is the keyword TOPLEFT, and its capitals mark the words that the
// template writes it with. It begins with a capital, so that no form word passes for one.
inline std::string keyword_of(const std::string& spelling) {
  std::string keyword = spelling;
  for (char& c : keyword)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return keyword;
}
inline bool is_keyword_value_spelling(const std::string& word) {
  return !word.empty() && !(word[0] >= 'a' && word[0] <= 'z') && is_keyword_spelling(keyword_of(word));
}

inline std::int16_t parse_int16(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < -32768 || value > 65535)
    throw SourceError{"expected a number, found \"" + text + "\""};
  return static_cast<std::int16_t>(value);
}

// The one way a keyword value is written throughout a source: "TopLeft" on one line and
// "TOPLEFT" on another would give one keyword two template words.
class KeywordSpellings {
 public:
  void note(const std::string& spelling, int line) {
    auto [seen, fresh] = first_.try_emplace(keyword_of(spelling), spelling, line);
    if (!fresh && seen->second.first != spelling)
      throw SourceError{"keyword value \"" + spelling + "\" is written \"" + seen->second.first +
                        "\" on line " + std::to_string(seen->second.second)};
  }

 private:
  std::map<std::string, std::pair<std::string, int>> first_;  // keyword: spelling, line
};

// One option of a statement, or a sub-option inside its parentheses.
struct OptionEntry {
  std::vector<std::string> spellings;           // main spelling first
  std::vector<std::vector<std::string>> forms;  // each: slot word then form words
  std::vector<int> flag_bits;
  std::vector<std::string> child_order;
  std::map<std::string, OptionEntry> children;
};

struct StatementSection {
  std::vector<std::string> keywords;
  int slots = 0;
  bool procedure = false;
  bool direct = false;                                       // options follow the keyword, no "/"
  std::optional<std::vector<std::int16_t>> default_dataset;  // slot, then parameters
  std::vector<std::vector<std::string>> positional;          // slot word, then form words
  std::vector<std::string> required_order, option_order;
  std::map<std::string, OptionEntry> required, options;
  std::vector<std::vector<std::string>> one_of;  // required options of which exactly one is given
  int line = 0;
};

class Expander {
 public:
  explicit Expander(GrammarBuilder& grammar) : g_(grammar) {}

  int act(std::uint16_t op, std::vector<std::int16_t> args) { return g_.action(op, std::move(args)); }
  BuildSymbol A(std::uint16_t op, std::vector<std::int16_t> args = {});
  BuildSymbol define(const std::string& name, const std::vector<Rhs>& alternatives);
  BuildSymbol number(const std::string& which);
  BuildSymbol token_form(const std::string& which);
  BuildSymbol variable();
  BuildSymbol single_variable();
  BuildSymbol variable_list();
  BuildSymbol value_list_items();
  void data_set_name(Rhs& rhs);
  std::vector<Rhs> form_alternatives(const std::vector<std::string>& words, const std::string& slot_word,
                                     const std::string& where);
  static std::string signature(const OptionEntry& entry);
  std::vector<Rhs> entry_alternatives(const std::string& path_seen, const OptionEntry& entry);
  std::vector<Rhs> entry_alternatives_named(const std::string& path, const OptionEntry& entry);
  void statement(const StatementSection& s);
  BuildSymbol required(const std::string& name, const StatementSection& s, unsigned remaining);
  static std::size_t required_place(const StatementSection& s, std::size_t i);
  static unsigned required_places(const StatementSection& s);
  void by_statement();

 private:
  GrammarBuilder& g_;
  std::set<std::string> defined_;
  std::map<std::string, std::string> shared_names_;
};

}  // namespace grammarc::source_detail
