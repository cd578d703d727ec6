// Statement grammar compiler: grammar source -> the 15 tables of the grammar format.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace grammarc {

struct GrammarError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One symbol of a right-hand side while the grammar is being built.
struct BuildSymbol {
  enum Kind { Terminal, Nonterminal, Action } kind;
  std::string name;  // terminal: "C:NAMEX", "P:(", "K:SCATTER", "E:$$$"; nonterminal: its name
  int action = 0;    // action number (from 1)
};

struct BuildAction {
  std::uint16_t opcode;
  std::vector<std::int16_t> arguments;
  bool operator==(const BuildAction&) const = default;
};

// A name the grammar source gives to a number: an option slot, a flag bit or a mark.
struct NamedNumber {
  std::string name;  // spelling as in the source, "." between an option and its sub-option
  int number = 0;
  bool operator==(const NamedNumber&) const = default;
};

// A keyword value of an option: the option's spelling and slot, the keyword as the source
// writes it (capitals inside mark its words) and the code it stores.
struct KeywordValue {
  std::string option;
  int slot = 0;
  std::string keyword;
  int code = 0;
  bool operator==(const KeywordValue&) const = default;
};

// The names one statement definition gives to its option slots, flag bits, keyword-value
// codes and range bounds.
struct StatementNames {
  std::vector<std::string> keywords;  // main keyword first
  bool procedure = false;
  int slots = 0;
  std::vector<NamedNumber> slots_named, flags_named;
  std::vector<NamedNumber> codes_named;      // "OPTION.VALUE": the code of a keyword value
  std::vector<NamedNumber> ranges_named;     // "OPTION.LOW", "OPTION.HIGH": the bounds of its range
  std::vector<KeywordValue> keyword_values;  // in the source's order
};

// Statements that share one slot numbering: every statement with `slots` slots.
struct FamilyDeclaration {
  std::string name;
  int slots = 0;
};

// Everything the source names, for the generated header of option names.
struct SourceNames {
  std::string grammar;  // the name on the "grammar" line
  std::vector<StatementNames> statements;
  std::vector<FamilyDeclaration> families;
  std::vector<NamedNumber> marks;     // flag bits the procedure sets for its writers
  std::vector<NamedNumber> by_flags;  // flags the BY statement sets on the procedure statement
};

// A grammar as productions over named symbols; the source notation expands into this.
class GrammarBuilder {
 public:
  GrammarBuilder();
  int action(std::uint16_t opcode, std::vector<std::int16_t> arguments);
  void add_production(const std::string& lhs, std::vector<BuildSymbol> rhs);
  void add_keyword(const std::string& spelling);
  bool has_nonterminal(const std::string& name) const;
  void note_nonterminal(const std::string& name);
  bool prefer_first = false;  // resolve FIRST/FOLLOW conflicts for FIRST instead of failing

  std::vector<BuildAction> actions;  // action number a at index a - 1
  std::vector<std::string> nonterminal_order;
  std::vector<std::pair<std::string, std::vector<BuildSymbol>>> productions;
  std::set<std::string> keywords;
  SourceNames names;

 private:
  std::set<std::string> known_nonterminals_;
  std::map<std::pair<std::uint16_t, std::vector<std::int16_t>>, int> action_numbers_;
};

struct CompiledGrammar {
  std::vector<std::uint16_t> production_pool, production_index, production_lhs, prediction_table;
  std::vector<std::int16_t> prediction_base;
  std::vector<std::uint16_t> action_opcodes, action_arg_index, action_arg_pool;
  std::vector<std::uint8_t> terminal_name_table;
  std::vector<std::uint16_t> terminal_name_index, terminal_codes;
  std::vector<std::uint8_t> deletion_costs, insertion_costs;
  std::vector<std::uint16_t> repair_string_index, repair_string_pool;
  std::uint16_t terminal_count = 0;

  // Analysis kept for inspection; terminal codes, nonterminals by index.
  std::vector<std::string> terminal_names;
  std::vector<std::string> nonterminal_names;
  std::vector<bool> nullable;
  std::vector<std::set<std::uint16_t>> first, follow;
  std::vector<std::vector<std::uint16_t>> repair_strings;  // per nonterminal
};

// Compiles productions; throws GrammarError naming the nonterminal and terminals of any conflict.
CompiledGrammar compile(const GrammarBuilder& grammar);

// Reads grammar source notation (see README.md beside this file) into a builder.
GrammarBuilder parse_grammar_source(std::string_view text, const std::string& file_name);

// C++ source defining the tables, the descriptor template and the accessors for a prefix.
std::string emit_cpp(const CompiledGrammar& grammar, const std::string& prefix);

// C++ header naming every option slot and flag bit of the source, one namespace per
// statement (and per declared family), under namespace `<prefix>_options`.
std::string emit_option_names(const SourceNames& names, const std::string& prefix);

// Whether a terminal name stands for a class of tokens (a name, a number, a quoted text...)
// rather than for one spelling.
bool is_token_class_terminal(std::string_view name);

// A fuzzing dictionary (one quoted entry a line): every keyword and mark of the grammar,
// and a sample of each kind of literal token.
std::string emit_dictionary(const CompiledGrammar& grammar);

inline constexpr std::uint16_t kProcedureSlotsDefault = 0;

}  // namespace grammarc
