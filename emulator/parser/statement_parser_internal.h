// The statement parser's working state, shared by the table-driven driver
// (statement_parser.cpp) and the actions that fill the statement records
// (statement_actions.cpp). Internal to the parser.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>

#include "scanner.h"
#include "statement_parser.h"
#include "text/upper.h"

namespace vu::parser {
namespace detail {

using emu::upper;

// Bounds-checked view of one table.
template <typename T>
struct Table {
  const T* data = nullptr;
  std::uint32_t size = 0;
  std::optional<T> at(long index) const {
    if (!data || index < 0 || static_cast<std::uint64_t>(index) >= size) return std::nullopt;
    return data[index];
  }
};

struct TableFault {
  std::string what;
};

}  // namespace detail

struct StatementParser::Impl {
  ParserHost& host;
  std::uint16_t n = 0;  // terminal count, the code of "$$$"
  std::uint32_t nonterminals = 0, productions = 0, actions = 0;
  bool usable = false;
  std::string unusable_reason;
  detail::Table<std::uint16_t> pool, index, lhs, prediction, opcodes, arg_index, arg_pool, name_index;
  detail::Table<std::int16_t> base;
  detail::Table<std::uint8_t> names;
  std::uint32_t prediction_entries = 0;
  std::map<std::string, std::uint16_t, std::less<>> keywords;

  // Per parse.
  ParseControlBlock* control = nullptr;
  std::deque<StatementNode> nodes;
  std::deque<std::vector<OptionSlot>> blocks;
  std::deque<std::string> texts;
  std::deque<std::vector<double>> numbers;
  std::deque<std::vector<std::int32_t>> variable_numbers;
  std::vector<std::size_t> slot_counts_of_node;
  StatementNode* current = nullptr;
  std::size_t current_slots = 0;
  StatementNode* last = nullptr;
  StatementNode by_scratch{};
  std::vector<OptionSlot> by_slots;
  bool in_by = false, in_proc = false, keyword_pending = false;
  std::vector<ByVariable> by_list;
  bool by_descending = false, notsorted = false;
  std::size_t by_items = 0;  // variables the BY statement names, found or not
  void* input = nullptr;
  std::optional<std::vector<VariableInfo>> input_variables;
  // Slots whose data set could not be opened; when the input's is one of them, the open
  // error was the one message: no default input is looked for and no variable is missed.
  std::vector<std::int16_t> unopened_slots;
  bool input_unopened = false;

  // The tokens of the statement being parsed so far (code, upper-case text), whether it is the
  // procedure's own statement (the first), and the procedure's name: what a syntax error at an
  // unknown word names.
  std::vector<std::pair<std::uint16_t, std::string>> statement_tokens;
  bool proc_statement = false;
  std::string procedure_name;

  std::optional<Scanner> scanner;
  std::optional<Token> lookahead;
  std::uint16_t last_consumed = 0;
  // Set by an action that finds the statement wrong where the grammar alone cannot tell.
  bool statement_failed = false;

  struct Pending {
    enum Kind { SetValue, AppendValue, Range, ValueStart, ValueEnd, ValueStep, Interval } kind;
    std::int16_t slot = 0, k = 0;
    double low = 0, high = 0;
    bool has_high = false;
  };
  std::vector<Pending> pending;
  struct Collection {
    bool active = false;
    std::int16_t slot = 0, k = 0;
    std::vector<std::int32_t>* numbers = nullptr;
    std::vector<double>* values = nullptr;
  } collection;
  bool variable_active = false;
  std::vector<std::string> variable_words;
  struct ValueItem {
    std::optional<double> start, end, step;
    bool alternate = false;
    std::string interval;
  } value_item;
  bool data_set_name_pending = false;
  std::string data_set_name;
  Token variable_token, data_set_token, value_start_token, value_end_token, value_interval_token;

  Impl(const GrammarDescriptor& g, const GrammarTableSizes& s, ParserHost& h);
  std::optional<std::string> terminal_name(std::uint16_t code) const;
  std::string display(std::uint16_t code) const;

  // ------------------------------------------------------------ diagnostics

  void set_error();
  void report(Diagnostic::Kind kind, const Token& at, std::string message,
              std::vector<std::string> expected = {});

  // Semantic errors point at the token that gave the value, not at the lookahead.
  Token error_at;
  void semantic(std::string message);
  void trace(TraceKind kind, const std::string& line);

  // ------------------------------------------------------------ tokens

  Token& token();
  void consume();

  // ------------------------------------------------------------ tables

  std::optional<int> predict(std::uint32_t a, std::uint16_t t) const;
  std::vector<std::uint16_t> expected_codes(std::uint16_t top) const;
  std::vector<std::string> expected_at(std::uint16_t top) const;
  // For a word where many keywords fit: what it was taken for (a statement, an option or a
  // value of an option, in the statement being parsed) and the keywords closest to it.
  bool report_unknown_word(const Token& t, const std::vector<std::uint16_t>& codes);

  // ------------------------------------------------------------ records

  void reset();
  OptionSlot* slot(std::int16_t number);
  const char* keep_text(std::string text);
  const std::vector<VariableInfo>& variables();

  // ------------------------------------------------------------ values of tokens

  static bool numeric_token(std::uint16_t code);
  bool missing_keyword(const Token& t) const;
  std::string stored_text(const Token& t) const;
  void apply_pending(const Token& t);
  void append_number(OptionSlot& s, double value);
  void on_match(const Token& t);

  // ------------------------------------------------------------ variable lists

  void add_variable(std::int32_t number);
  std::optional<std::int32_t> find_variable(const std::string& name);
  void variable_form(int form);
  void finish_value_item();
  void step_by_interval(const ValueItem& item);
  void store_values();  // the value list collected so far into its slot

  // ------------------------------------------------------------ actions

  std::vector<std::int16_t> action_arguments(std::uint32_t a);
  static std::int16_t arg(const std::vector<std::int16_t>& args, std::size_t i);
  void execute(std::uint32_t a);
  // The actions of more than a few steps, each named for what it does.
  void begin_by();
  void open_statement(std::int16_t last_slot);
  void close_statement();
  void set_variables(std::int16_t slot_number, std::int16_t k);
  void set_data_set(const std::vector<std::int16_t>& args);
  void default_data_set(const std::vector<std::int16_t>& args);
  void value_list_item(std::int16_t part, std::int16_t detail);
  void by_item(std::int16_t part);
  void module_callback(std::uint16_t op, const std::vector<std::int16_t>& args);

  // ------------------------------------------------------------ driver

  bool statement();
  bool lexical_error(const Token& t);
  bool syntax_error(std::uint16_t top);
  void recover();
  bool run(std::string_view text, ParseControlBlock& pcb);
};

}  // namespace vu::parser
