// The host's statement parser: drives a module's compiled grammar over the text of one
// procedure step and builds the statement records that the module reads.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "abi_parse.h"

namespace vu::parser {

struct VariableInfo {
  std::string name;
  bool numeric = true;
};

struct Diagnostic {
  enum class Kind { Syntax, Semantic, Internal };
  Kind kind = Kind::Syntax;
  int line = 0;                            // from 1
  int column = 0;                          // from 1
  std::string token;                       // the offending token as written; empty at the end of the text
  std::string message;                     // what is wrong
  std::vector<std::string> expected;       // for syntax errors: what the grammar accepts there
  std::string expected_lead = "expected";  // the words before them: all, or the closest few
  std::string text() const;                // one line: "line L, column C: message ..."
};

enum class TraceKind { Syntax, Semantic };

// What the parser needs from the rest of the host. The emulator wires this to its services.
class ParserHost {
 public:
  virtual ~ParserHost() = default;
  // Opens a named data set for SetDataSet; null when it cannot be opened, with *why saying
  // which data set, where and why when the host knows (the parser's message then).
  virtual void* open_data_set(std::string_view name, std::string_view options,
                              std::span<const std::int16_t> parameters, std::string* why) = 0;
  // The default input data set for DefaultDataSet; null when there is none.
  virtual void* default_data_set(std::span<const std::int16_t> parameters) = 0;
  // The variables of a data set in order; variable number k is element k - 1.
  virtual std::vector<VariableInfo> variables(void* data_set) = 0;
  // An option that takes only numeric variables names character variable `number` of the
  // data set; its error is reported next.
  virtual void refused_as_number(void* data_set, std::int32_t number) {
    (void)data_set;
    (void)number;
  }
  // Appends one item to the host text list held by a slot (kind 0: a new list).
  virtual void text_list_append(OptionSlot& slot, std::string_view item) = 0;
  // Calls the module's option-value callback; the default calls the block's function
  // pointer with null host words.
  virtual int option_value(ParseControlBlock& control, TokenRecord& token, std::int16_t* action_record);
  virtual void report(const Diagnostic& diagnostic) = 0;
  virtual void trace(TraceKind kind, std::string_view line) = 0;
};

// A host with its data sets and lists in memory: enough for tests and tools.
class BasicParserHost : public ParserHost {
 public:
  struct DataSet {
    std::string name;  // upper case, as "LIB.MEMBER" or "MEMBER"
    std::vector<VariableInfo> variables;
  };
  void add_data_set(DataSet data_set);
  std::string default_name;  // the data set DefaultDataSet opens; empty: none

  void* open_data_set(std::string_view name, std::string_view options,
                      std::span<const std::int16_t> parameters, std::string* why) override;
  void* default_data_set(std::span<const std::int16_t> parameters) override;
  std::vector<VariableInfo> variables(void* data_set) override;
  void text_list_append(OptionSlot& slot, std::string_view item) override;
  void report(const Diagnostic& diagnostic) override { diagnostics.push_back(diagnostic); }
  void trace(TraceKind kind, std::string_view line) override { traces.emplace_back(kind, line); }

  static std::int32_t list_count(const OptionSlot& slot);
  static std::string_view list_item(const OptionSlot& slot, std::int32_t index);
  const DataSet* data_set_of(const OptionSlot& slot) const;

  std::vector<Diagnostic> diagnostics;
  std::vector<std::pair<TraceKind, std::string>> traces;
  std::vector<std::string> opened_options;  // data set options text of each open, in order

 private:
  std::deque<DataSet> data_sets_;
  std::deque<std::vector<std::string>> lists_;
};

struct ByVariable {
  std::int32_t number;
  bool descending;
};

// Element counts of the tables of a descriptor alone, for tables laid out as grammarc emits
// them (one block, in descriptor order, each on a 32-byte boundary). Null when the layout
// does not allow it; the counts never reach past the block.
std::optional<GrammarTableSizes> table_sizes_from_layout(const GrammarDescriptor& grammar);

class StatementParser {
 public:
  // The grammar from a descriptor alone (table extents from table_sizes_from_layout).
  StatementParser(const GrammarDescriptor& grammar, ParserHost& host);
  // The grammar: a descriptor with its table pointers filled, and the element count of each table.
  StatementParser(const GrammarDescriptor& grammar, const GrammarTableSizes& sizes, ParserHost& host);
  ~StatementParser();
  StatementParser(const StatementParser&) = delete;
  StatementParser& operator=(const StatementParser&) = delete;

  // Parses the statements of one step (the procedure statement first, up to RUN; or the end).
  // Fills the control block's procedure statement and error state; the records stay owned
  // by this parser until the next parse or its destruction. True when no error was found.
  bool parse(std::string_view step_text, ParseControlBlock& control);

  // The BY statement's variables; the host's BY service reads them.
  const std::vector<ByVariable>& by_variables() const;
  bool by_notsorted() const;
  // The input data set (the slot of DefaultDataSet), null when none.
  void* input_data_set() const;

  // The terminal's display text in messages ("SCATTER", "a name", ";").
  std::string terminal_display(std::uint16_t code) const;
  // Whether the grammar tables passed the checks made at construction.
  bool grammar_usable() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vu::parser
