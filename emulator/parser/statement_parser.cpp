#include "statement_parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "scanner.h"

namespace vu::parser {
namespace {

constexpr std::size_t kStackLimit = 100000;
constexpr std::size_t kStepsWithoutToken = 1000000;
constexpr std::size_t kValueListLimit = 1000000;
constexpr std::int16_t kSyntaxErrorState = 1;

constexpr std::array<const char*, 20> kClassDisplay = {"",
                                                       ";",
                                                       "a name",
                                                       "a quoted string",
                                                       "an integer",
                                                       "a number",
                                                       "a compound name",
                                                       "a format",
                                                       "a date constant",
                                                       "a time constant",
                                                       "a datetime constant",
                                                       "a missing value",
                                                       "a name literal",
                                                       "a catalog name",
                                                       "a data set name",
                                                       "a reserved token",
                                                       "a reserved token",
                                                       "a reserved token",
                                                       "a reserved token",
                                                       "a reserved token"};

std::string upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool same_name(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

std::string number_text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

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

}  // namespace

std::string Diagnostic::text() const {
  std::ostringstream out;
  out << "line " << line << ", column " << column << ": " << message;
  if (!expected.empty()) {
    out << "; expected ";
    for (std::size_t i = 0; i < expected.size(); ++i) out << (i ? ", " : "") << expected[i];
  }
  return out.str();
}

int ParserHost::option_value(ParseControlBlock& control, TokenRecord& token, std::int16_t* action_record) {
  if (!control.option_value_callback) return 0;
  return control.option_value_callback(nullptr, &token, action_record, nullptr);
}

// ------------------------------------------------------------------ basic host

void BasicParserHost::add_data_set(DataSet data_set) {
  data_set.name = upper(data_set.name);
  data_sets_.push_back(std::move(data_set));
}

void* BasicParserHost::open_data_set(std::string_view name, std::string_view options,
                                     std::span<const std::int16_t>, std::string*) {
  opened_options.emplace_back(options);
  std::string wanted = upper(name);
  for (auto& data_set : data_sets_)
    if (data_set.name == wanted ||
        (wanted.find('.') == std::string::npos && data_set.name == "WORK." + wanted))
      return &data_set;
  return nullptr;
}

void* BasicParserHost::default_data_set(std::span<const std::int16_t> parameters) {
  if (default_name.empty()) return nullptr;
  return open_data_set(default_name, "", parameters, nullptr);
}

std::vector<VariableInfo> BasicParserHost::variables(void* data_set) {
  if (!data_set) return {};
  return static_cast<DataSet*>(data_set)->variables;
}

void BasicParserHost::text_list_append(OptionSlot& slot, std::string_view item) {
  if (slot.kind != SlotText || !slot.pointer_word) {
    lists_.emplace_back();
    slot.kind = SlotText;
    slot.pointer_word = &lists_.back();
  }
  auto* list = static_cast<std::vector<std::string>*>(slot.pointer_word);
  list->emplace_back(item);
  slot_set_count(slot, static_cast<std::int32_t>(list->size()));
}

std::int32_t BasicParserHost::list_count(const OptionSlot& slot) {
  if (slot.kind != SlotText || !slot.pointer_word) return 0;
  return static_cast<std::int32_t>(static_cast<const std::vector<std::string>*>(slot.pointer_word)->size());
}

std::string_view BasicParserHost::list_item(const OptionSlot& slot, std::int32_t index) {
  if (index < 0 || index >= list_count(slot)) return {};
  return (*static_cast<const std::vector<std::string>*>(slot.pointer_word))[static_cast<std::size_t>(index)];
}

const BasicParserHost::DataSet* BasicParserHost::data_set_of(const OptionSlot& slot) const {
  return static_cast<const DataSet*>(slot_value_pointer(slot));
}

// ------------------------------------------------------------------ the parser

struct StatementParser::Impl {
  ParserHost& host;
  std::uint16_t n = 0;  // terminal count, the code of "$$$"
  std::uint32_t nonterminals = 0, productions = 0, actions = 0;
  bool usable = false;
  std::string unusable_reason;
  Table<std::uint16_t> pool, index, lhs, prediction, opcodes, arg_index, arg_pool, name_index;
  Table<std::int16_t> base;
  Table<std::uint8_t> names;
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
  void* input = nullptr;
  std::optional<std::vector<VariableInfo>> input_variables;
  // Slots whose data set could not be opened; when the input's is one of them, the open
  // error was the one message: no default input is looked for and no variable is missed.
  std::vector<std::int16_t> unopened_slots;
  bool input_unopened = false;

  std::optional<Scanner> scanner;
  std::optional<Token> lookahead;
  std::uint16_t last_consumed = 0;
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
  Token variable_token, data_set_token, value_start_token;

  Impl(const GrammarDescriptor& g, const GrammarTableSizes& s, ParserHost& h) : host(h) {
    const auto& t = g.tables;
    pool = {t.production_pool, s.production_pool};
    index = {t.production_index, s.production_index};
    lhs = {t.production_lhs, s.production_lhs};
    prediction = {t.prediction_table, s.prediction_table};
    base = {t.prediction_base, s.prediction_base};
    opcodes = {t.action_opcodes, s.action_opcodes};
    arg_index = {t.action_arg_index, s.action_arg_index};
    arg_pool = {t.action_arg_pool, s.action_arg_pool};
    names = {t.terminal_name_table, s.terminal_name_table};
    name_index = {t.terminal_name_index, s.terminal_name_index};
    n = g.terminal_count;
    nonterminals = s.prediction_base;
    productions = std::min(s.production_index, s.production_lhs);
    actions = std::min(s.action_opcodes, s.action_arg_index);
    prediction_entries = std::min<std::uint32_t>(g.prediction_entries, s.prediction_table);
    if (g.format != 1)
      unusable_reason = "grammar table format is not 1";
    else if (n <= TokFirstKeyword || g.first_nonterminal != n + 1)
      unusable_reason = "grammar terminal count is inconsistent";
    else if (s.terminal_name_index < n)
      unusable_reason = "grammar terminal names are incomplete";
    else if (!t.production_pool || !t.production_index || !t.production_lhs || !t.prediction_table ||
             !t.prediction_base || !t.action_opcodes || !t.action_arg_index || !t.action_arg_pool ||
             !t.terminal_name_table || !t.terminal_name_index)
      unusable_reason = "grammar descriptor lacks a table";
    else if (nonterminals == 0 || n + 1 + nonterminals >= kActionCodeBase)
      unusable_reason = "grammar has no nonterminals";
    usable = unusable_reason.empty();
    if (!usable) return;
    for (std::uint16_t code = TokFirstKeyword; code < n; ++code) {
      auto name = terminal_name(code);
      if (name) keywords.emplace(*name, code);
    }
  }

  std::optional<std::string> terminal_name(std::uint16_t code) const {
    auto offset = name_index.at(code - 1L);
    if (!offset) return std::nullopt;
    auto length = names.at(*offset);
    if (!length || *offset + 1L + *length > static_cast<long>(names.size)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(names.data + *offset + 1), *length);
  }

  std::string display(std::uint16_t code) const {
    if (code == 0) return "an invalid token";
    if (code < kClassDisplay.size()) return kClassDisplay[code];
    if (code == n) return "the end of the statements";
    auto name = terminal_name(code);
    if (!name) return "terminal " + std::to_string(code);
    if (name->size() > 1 && name->back() == '$') name->pop_back();
    return "\"" + *name + "\"";
  }

  // ------------------------------------------------------------ diagnostics

  void set_error() {
    if (control->error_state == 0) control->error_state = kSyntaxErrorState;
  }

  void report(Diagnostic::Kind kind, const Token& at, std::string message,
              std::vector<std::string> expected = {}) {
    Diagnostic d;
    d.kind = kind;
    d.line = at.line;
    d.column = at.column;
    d.token = at.raw;
    d.message = std::move(message);
    d.expected = std::move(expected);
    host.report(d);
    set_error();
  }

  // Semantic errors point at the token that gave the value, not at the lookahead.
  Token error_at;
  void semantic(std::string message) { report(Diagnostic::Kind::Semantic, error_at, std::move(message)); }

  void trace(TraceKind kind, const std::string& line) {
    bool on = kind == TraceKind::Syntax ? control->syntax_trace : control->semantic_trace;
    if (on) host.trace(kind, line);
  }

  // ------------------------------------------------------------ tokens

  Token& token() {
    if (!lookahead) lookahead = scanner->next();
    return *lookahead;
  }

  void consume() {
    last_consumed = token().code;
    lookahead.reset();
  }

  // ------------------------------------------------------------ tables

  std::optional<int> predict(std::uint32_t a, std::uint16_t t) const {
    auto b = base.at(a);
    if (!b) return std::nullopt;
    long i = static_cast<long>(*b) + t;
    if (i < 0 || static_cast<std::uint64_t>(i) >= prediction_entries) return std::nullopt;
    auto e = prediction.at(i);
    if (!e) return std::nullopt;
    long p = -1;
    if (*e >= 1 && *e <= productions)
      p = *e - 1;
    else if (*e >= 0x8000 && 65535L - *e < static_cast<long>(productions))
      p = 65535L - *e;
    if (p < 0) return std::nullopt;
    auto left = lhs.at(p);
    if (!left || *left != a) return std::nullopt;
    return static_cast<int>(p);
  }

  std::vector<std::string> expected_at(std::uint16_t top) const {
    std::vector<std::uint16_t> codes;
    if (top >= 1 && top <= n)
      codes.push_back(top);
    else if (top > n && top < kActionCodeBase) {
      for (std::uint16_t t = 1; t <= n; ++t)
        if (predict(top - n - 1u, t)) codes.push_back(t);
    }
    std::vector<std::string> out;
    for (auto code : codes) {
      std::string text = display(code);
      if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    return out;
  }

  // ------------------------------------------------------------ records

  void reset() {
    nodes.clear();
    blocks.clear();
    texts.clear();
    numbers.clear();
    variable_numbers.clear();
    current = last = nullptr;
    current_slots = 0;
    in_by = in_proc = keyword_pending = false;
    by_list.clear();
    by_descending = notsorted = false;
    input = nullptr;
    input_variables.reset();
    unopened_slots.clear();
    input_unopened = false;
    pending.clear();
    collection = {};
    variable_active = false;
    data_set_name_pending = false;
    lookahead.reset();
    last_consumed = 0;
  }

  OptionSlot* slot(std::int16_t number) {
    StatementNode* node = in_by ? &by_scratch : current;
    std::size_t count = in_by ? by_slots.size() : current_slots;
    if (!node || number < 0 || static_cast<std::size_t>(number) >= count) {
      semantic("grammar names option slot " + std::to_string(number) + " outside the statement's block");
      return nullptr;
    }
    return &node->options[number];
  }

  const char* keep_text(std::string text) {
    texts.push_back(std::move(text));
    return texts.back().c_str();
  }

  const std::vector<VariableInfo>& variables() {
    if (!input_variables) input_variables = host.variables(input);
    return *input_variables;
  }

  // ------------------------------------------------------------ values of tokens

  static bool numeric_token(std::uint16_t code) {
    return code == TokINT || code == TokNBR || code == TokDATE || code == TokTIME || code == TokDATETIME ||
           code == TokMISSING;
  }

  // The keyword MISSING, where the grammar takes it for a number, is the missing value.
  bool missing_keyword(const Token& t) const {
    return t.code >= TokFirstKeyword && t.code < n && upper(t.text) == "MISSING";
  }

  // A keyword stored as a value is kept in the keyword's own upper-case spelling, whatever
  // case the user typed, so readers can compare it byte for byte.
  std::string stored_text(const Token& t) const {
    std::string text = t.text;
    if (t.code >= TokFirstKeyword && t.code < n) {
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
  }

  void apply_pending(const Token& t) {
    error_at = t;
    auto taken = std::move(pending);
    pending.clear();
    // A range check rejects the value before anything stores it.
    for (const auto& p : taken) {
      if (p.kind != Pending::Range) continue;
      if (!numeric_token(t.code)) continue;
      if (t.number < p.low || (p.has_high && t.number > p.high)) {
        semantic("value " + t.raw + " is out of range: it must be " +
                 (p.has_high ? "from " + number_text(p.low) + " to " + number_text(p.high)
                             : "at least " + number_text(p.low)));
        return;
      }
    }
    for (const auto& p : taken) {
      switch (p.kind) {
        case Pending::Range: break;
        case Pending::SetValue:
        case Pending::AppendValue: {
          OptionSlot* s = slot(p.slot);
          if (!s) return;
          if (p.k == 1) {
            const bool missing = missing_keyword(t);
            if (!numeric_token(t.code) && !missing) {
              semantic("a number is needed here, not " + t.raw);
              return;
            }
            const double number = missing ? missing_value() : t.number;
            if (p.kind == Pending::SetValue) {
              s->kind = SlotNumber;
              slot_set_number(*s, number);
              s->pointer_word = nullptr;
            } else {
              append_number(*s, number);
            }
          } else if (p.kind == Pending::SetValue) {
            std::string text = stored_text(t);
            s->kind = static_cast<std::uint8_t>(p.k);
            slot_set_count(*s, static_cast<std::int32_t>(text.size()));
            s->pointer_word = const_cast<char*>(keep_text(std::move(text)));
          } else {
            host.text_list_append(*s, stored_text(t));
          }
          break;
        }
        case Pending::ValueStart:
          value_item.start = t.number;
          value_start_token = t;
          break;
        case Pending::ValueEnd: value_item.end = t.number; break;
        case Pending::ValueStep: value_item.step = t.number; break;
        case Pending::Interval: value_item.interval = t.text; break;
      }
    }
  }

  void append_number(OptionSlot& s, double value) {
    if (s.kind != SlotNumber || !s.pointer_word) {
      numbers.emplace_back();
      s.kind = SlotNumber;
      s.pointer_word = nullptr;
    }
    std::vector<double>* list = nullptr;
    for (auto& candidate : numbers)
      if (candidate.data() == s.pointer_word) list = &candidate;
    if (!list) list = &numbers.back();
    list->push_back(value);
    s.pointer_word = list->data();
    slot_set_count(s, static_cast<std::int32_t>(list->size()));
  }

  void on_match(const Token& t) {
    if (keyword_pending && t.code >= TokFirstKeyword && t.code < n && current) {
      keyword_pending = false;
      std::string spelling = terminal_name(t.code).value_or(upper(t.text));
      std::memset(current->keyword, 0, sizeof current->keyword);
      std::memcpy(current->keyword, spelling.data(), std::min(spelling.size(), sizeof current->keyword));
    }
    if (variable_active && (t.code == TokNAMEX || t.code == TokVLITERAL)) {
      if (variable_words.empty()) variable_token = t;
      variable_words.push_back(t.text);
    }
    if (data_set_name_pending && (t.code == TokNAMEX || t.code == TokCOMPOUND || t.code == TokQS)) {
      data_set_name = t.text;
      data_set_token = t;
      data_set_name_pending = false;
    }
    if (!pending.empty()) apply_pending(t);
  }

  // ------------------------------------------------------------ variable lists

  void add_variable(std::int32_t number) {
    if (!collection.active || !collection.numbers) return;
    const auto& vars = variables();
    const auto& info = vars[static_cast<std::size_t>(number - 1)];
    if (collection.k == 1 && !info.numeric) {
      semantic("variable " + info.name + " is not numeric");
      return;
    }
    collection.numbers->push_back(number);
    OptionSlot* s = slot(collection.slot);
    if (!s) return;
    s->kind = SlotVariables;
    slot_set_count(*s, static_cast<std::int32_t>(collection.numbers->size()));
    s->pointer_word = collection.numbers->data();
    if (in_by) by_list.push_back({number, by_descending});
  }

  std::optional<std::int32_t> find_variable(const std::string& name) {
    const auto& vars = variables();
    for (std::size_t i = 0; i < vars.size(); ++i)
      if (same_name(vars[i].name, name)) return static_cast<std::int32_t>(i + 1);
    if (input_unopened) {
      set_error();  // the input's open error said it all
      return std::nullopt;
    }
    semantic("variable " + name + " not found");
    return std::nullopt;
  }

  void variable_form(int form) {
    variable_active = false;
    error_at = variable_token;
    auto words = std::move(variable_words);
    variable_words.clear();
    const auto& vars = variables();
    auto all_where = [&](auto keep) {
      for (std::size_t i = 0; i < vars.size(); ++i)
        if (keep(vars[i])) add_variable(static_cast<std::int32_t>(i + 1));
    };
    switch (form) {
      case 1:
        if (words.size() == 1)
          if (auto v = find_variable(words[0])) add_variable(*v);
        return;
      case 2: {  // x1-x5: the numbered names in between
        if (words.size() != 2) return;
        auto split = [](const std::string& w) {
          std::size_t d = w.size();
          while (d > 0 && std::isdigit(static_cast<unsigned char>(w[d - 1]))) --d;
          return std::pair{upper(w.substr(0, d)), w.substr(d)};
        };
        auto [prefix_a, digits_a] = split(words[0]);
        auto [prefix_b, digits_b] = split(words[1]);
        if (digits_a.empty() || digits_b.empty() || prefix_a != prefix_b || digits_a.size() > 9 ||
            digits_b.size() > 9 || std::stol(digits_a) > std::stol(digits_b)) {
          semantic("numbered range " + words[0] + "-" + words[1] + " is not valid");
          return;
        }
        for (long i = std::stol(digits_a); i <= std::stol(digits_b); ++i)
          if (auto v = find_variable(prefix_a + std::to_string(i)))
            add_variable(*v);
          else
            return;
        return;
      }
      case 3:
      case 4:
      case 5: {  // a--b and typed ranges by position
        if (words.size() != 2) return;
        auto a = find_variable(words[0]);
        auto b = a ? find_variable(words[1]) : std::nullopt;
        if (!a || !b) return;
        if (*a > *b) {
          semantic("variable " + words[0] + " comes after " + words[1] + " in the data set");
          return;
        }
        for (auto i = *a; i <= *b; ++i) {
          bool numeric = vars[static_cast<std::size_t>(i - 1)].numeric;
          if (form == 3 || (form == 4) == numeric) add_variable(i);
        }
        return;
      }
      case 6: {  // prefix:
        if (words.size() != 1) return;
        std::string prefix = upper(words[0]);
        std::size_t before = collection.numbers ? collection.numbers->size() : 0;
        all_where([&](const VariableInfo& v) { return upper(v.name).starts_with(prefix); });
        if (collection.numbers && collection.numbers->size() == before)
          semantic("no variables begin with " + words[0]);
        return;
      }
      case 7: all_where([](const VariableInfo& v) { return v.numeric; }); return;
      case 8: all_where([](const VariableInfo& v) { return !v.numeric; }); return;
      case 9: all_where([](const VariableInfo&) { return true; }); return;
      default: semantic("unknown variable list form " + std::to_string(form));
    }
  }

  void finish_value_item() {
    auto item = std::move(value_item);
    value_item = {};
    error_at = value_start_token;
    if (!collection.active || !collection.values || !item.start) return;
    auto store = [&]() {
      if (OptionSlot* s = slot(collection.slot)) {
        s->kind = SlotNumber;
        slot_set_count(*s, static_cast<std::int32_t>(collection.values->size()));
        s->pointer_word = collection.values->data();
      }
    };
    if (!item.end) {
      collection.values->push_back(*item.start);
      store();
      return;
    }
    if (item.alternate || !item.interval.empty()) {
      semantic(item.alternate ? "BY ALT is not supported in a value list"
                              : "BY " + item.interval + " is not supported in a value list");
      return;
    }
    double step = item.step.value_or(1.0);
    double span = *item.end - *item.start;
    if (step == 0 || !std::isfinite(step) || (span != 0 && (span > 0) != (step > 0))) {
      semantic("the BY step " + number_text(step) + " does not lead from " + number_text(*item.start) +
               " to " + number_text(*item.end));
      return;
    }
    double count = std::floor(span / step + 1e-9) + 1;
    if (count > kValueListLimit || collection.values->size() + count > kValueListLimit) {
      semantic("the value list has too many values");
      return;
    }
    for (long i = 0; i < static_cast<long>(count); ++i) collection.values->push_back(*item.start + i * step);
    store();
  }

  // ------------------------------------------------------------ actions

  std::vector<std::int16_t> action_arguments(std::uint32_t a) {
    auto at = arg_index.at(a - 1L);
    if (!at) throw TableFault{"action " + std::to_string(a) + " has no argument index"};
    if (*at == kNoActionArguments) return {};
    auto count = arg_pool.at(*at);
    if (!count) throw TableFault{"argument list of action " + std::to_string(a) + " is outside its table"};
    std::vector<std::int16_t> args;
    for (long i = 1; i <= *count; ++i) {
      auto value = arg_pool.at(*at + i);
      if (!value) throw TableFault{"argument list of action " + std::to_string(a) + " is outside its table"};
      args.push_back(static_cast<std::int16_t>(*value));
    }
    return args;
  }

  static std::int16_t arg(const std::vector<std::int16_t>& args, std::size_t i) {
    return i < args.size() ? args[i] : 0;
  }

  void execute(std::uint32_t a) {
    auto op = opcodes.at(a - 1L);
    if (!op) throw TableFault{"action " + std::to_string(a) + " is outside the action table"};
    auto args = action_arguments(a);
    if (control->semantic_trace) {
      std::string line = "action " + std::to_string(a) + ": opcode " + std::to_string(*op);
      for (auto v : args) line += " " + std::to_string(v);
      trace(TraceKind::Semantic, line);
    }
    switch (*op) {
      case OpBeginProc: in_proc = true; return;
      case OpBeginBy:
        in_by = true;
        by_slots.assign(1, OptionSlot{});
        by_scratch = StatementNode{};
        by_scratch.options = by_slots.data();
        by_list.clear();
        notsorted = false;
        return;
      case OpOpenStatement: {
        std::uint16_t last_slot = static_cast<std::uint16_t>(arg(args, 0));
        blocks.emplace_back(static_cast<std::size_t>(last_slot) + 1, OptionSlot{});
        nodes.push_back(StatementNode{});
        current = &nodes.back();
        current->options = blocks.back().data();
        current_slots = blocks.back().size();
        control->current_statement = current;
        keyword_pending = true;
        return;
      }
      case OpCloseStatement:
        if (!current) return;
        if (in_proc) {
          control->procedure_statement = current;
        } else if (last) {
          last->next = current;
        }
        last = current;
        in_proc = false;
        return;
      case OpSetFlag: {
        StatementNode* target = in_by ? control->procedure_statement : current;
        if (target) statement_set_flag(target->flags.bytes, static_cast<std::uint16_t>(arg(args, 0)));
        return;
      }
      case OpSetValue:
      case OpAppendValue:
        pending.push_back(
            {*op == OpSetValue ? Pending::SetValue : Pending::AppendValue, arg(args, 0), arg(args, 1)});
        return;
      case OpSetVariables: {
        OptionSlot* s = slot(arg(args, 0));
        if (!s) return;
        *s = OptionSlot{};  // given again: the last one counts
        collection = {true, arg(args, 0), arg(args, 1), nullptr, nullptr};
        if (collection.k == 4) {
          numbers.emplace_back();
          collection.values = &numbers.back();
        } else {
          variable_numbers.emplace_back();
          collection.numbers = &variable_numbers.back();
        }
        return;
      }
      case OpBeginVariable:
        variable_active = true;
        variable_words.clear();
        return;
      case OpVariableForm: variable_form(arg(args, 0)); return;
      case OpBeginDataSetName:
        data_set_name_pending = true;
        data_set_name.clear();
        return;
      case OpSetDataSet: {
        OptionSlot* s = slot(arg(args, 0));
        if (!s) return;
        std::vector<std::int16_t> parameters(args.begin() + (args.empty() ? 0 : 1), args.end());
        std::string why;
        void* handle = host.open_data_set(data_set_name, scanner->data_set_options(), parameters, &why);
        if (!handle) {
          error_at = data_set_token;
          semantic(why.empty() ? "data set " + data_set_name + " cannot be opened" : why);
          unopened_slots.push_back(arg(args, 0));
          return;
        }
        s->kind = SlotDataSet;
        slot_set_value_pointer(*s, handle);
        s->pointer_word = nullptr;
        input_variables.reset();
        return;
      }
      case OpDefaultDataSet: {
        OptionSlot* s = slot(arg(args, 0));
        if (!s) return;
        input_unopened =
            std::find(unopened_slots.begin(), unopened_slots.end(), arg(args, 0)) != unopened_slots.end();
        if (s->kind == SlotAbsent && !input_unopened) {
          std::vector<std::int16_t> parameters(args.begin() + (args.empty() ? 0 : 1), args.end());
          if (void* handle = host.default_data_set(parameters)) {
            s->kind = SlotDataSet;
            slot_set_value_pointer(*s, handle);
          }
        }
        input = s->kind == SlotAbsent ? nullptr : slot_value_pointer(*s);
        // No input at all (no DATA= and no default): the host says so once; the step's
        // variables are not reported one by one on top of it.
        if (input == nullptr) input_unopened = true;
        input_variables.reset();
        return;
      }
      case OpValueListItem:
        switch (arg(args, 0)) {
          case 1:
            value_item = {};
            pending.push_back({Pending::ValueStart});
            return;
          case 2: pending.push_back({Pending::ValueEnd}); return;
          case 3: pending.push_back({Pending::ValueStep}); return;
          case 4: finish_value_item(); return;
          case 5:
            if (arg(args, 1) == 99)
              value_item.alternate = true;
            else
              pending.push_back({Pending::Interval});
            return;
        }
        return;
      case OpCheckRange: {
        Pending range{Pending::Range};
        range.low = arg(args, 0);
        range.has_high = args.size() > 1;
        range.high = arg(args, 1);
        pending.push_back(range);
        return;
      }
      case OpAppendEnum:
        if (OptionSlot* s = slot(arg(args, 0))) append_number(*s, arg(args, 1));
        return;
      case OpByItem:
        switch (arg(args, 0)) {
          case 1: by_descending = false; return;
          case 2: by_descending = true; return;
          case 3: notsorted = true; return;
          case 0: collection = {}; return;
        }
        return;
      case OpScannerMode:
        scanner->set_mode(arg(args, 0));
        if (arg(args, 0) == 24) {
          in_by = false;
          collection = {};
        }
        return;
      case OpSetEnum:
        if (OptionSlot* s = slot(arg(args, 0))) {
          s->kind = SlotNumber;
          slot_set_number(*s, arg(args, 1));
          s->pointer_word = nullptr;
        }
        return;
      case OpDataSetOptions: return;
      case OpModuleCallback41:
      case OpModuleCallback42:
      case OpModuleCallback43: {
        std::vector<std::int16_t> record{static_cast<std::int16_t>(*op),
                                         static_cast<std::int16_t>(args.size())};
        record.insert(record.end(), args.begin(), args.end());
        const Token& t = token();
        TokenRecord token_record{};
        token_record.terminal = static_cast<std::int16_t>(t.code);
        token_record.length = static_cast<std::uint16_t>(std::min<std::size_t>(t.raw.size(), 0xFFFF));
        token_record.text = t.raw.c_str();
        control->current_statement = in_by ? nullptr : current;
        host.option_value(*control, token_record, record.data());
        return;
      }
      case 11:
      case 13:
      case 16:
      case 21:
      case 25:
      case 26:
      case 27:
      case 34: return;  // common-block opcodes that no statement construct reaches
      default: throw TableFault{"action " + std::to_string(a) + " has unknown opcode " + std::to_string(*op)};
    }
  }

  // ------------------------------------------------------------ driver

  // One statement: nonterminal 0 down to its "$$$". False after a syntax error.
  bool statement() {
    std::vector<std::uint16_t> stack{static_cast<std::uint16_t>(n + 1)};
    std::size_t steps = 0;
    const std::uint32_t last_symbol = n + nonterminals;
    while (!stack.empty()) {
      if (++steps > kStepsWithoutToken) throw TableFault{"the grammar loops without reading a token"};
      std::uint16_t top = stack.back();
      stack.pop_back();
      if (top >= kActionCodeBase) {
        std::uint32_t a = 65536u - top;
        if (a > actions) throw TableFault{"action " + std::to_string(a) + " is outside the action table"};
        execute(a);
        continue;
      }
      if (top == n) {
        if (last_consumed == TokENDJB || token().code == n) return true;
        return syntax_error(top);
      }
      if (top >= 1 && top < n) {
        Token& t = token();
        if (t.code == 0) return lexical_error(t);
        bool as_name = top == TokNAMEX && t.word && t.code != TokNAMEX;
        bool as_format = top == TokFMT && t.format && t.code != TokFMT;
        if (t.code != top && !as_name && !as_format) return syntax_error(top);
        if (as_name || as_format) t.code = top;
        trace(TraceKind::Syntax, "match " + display(t.code) + " \"" + t.raw + "\"");
        Token matched = t;
        consume();
        steps = 0;
        on_match(matched);
        continue;
      }
      if (top > n && top <= last_symbol) {
        std::uint32_t a = top - n - 1u;
        Token& t = token();
        if (t.code == 0) return lexical_error(t);
        auto p = predict(a, t.code);
        if (!p && t.word && t.code != TokNAMEX) {
          // A word that is a keyword elsewhere serves as a name where no keyword fits.
          p = predict(a, TokNAMEX);
          if (p) t.code = TokNAMEX;
        }
        if (!p && t.format && t.code != TokFMT) {
          // A number spelled like a format (8.2, 5.) is one where a format and no number fits.
          p = predict(a, TokFMT);
          if (p) t.code = TokFMT;
        }
        if (!p) {
          stack.push_back(top);
          return syntax_error(top);
        }
        trace(TraceKind::Syntax, "predict production " + std::to_string(*p) + " for " + display(t.code));
        auto record = index.at(*p);
        if (!record) throw TableFault{"production " + std::to_string(*p) + " has no record"};
        auto count = pool.at(*record);
        if (!count)
          throw TableFault{"production record " + std::to_string(*record) + " is outside its table"};
        if (stack.size() + *count > kStackLimit) throw TableFault{"the parse stack overflows"};
        for (long i = 1; i <= *count; ++i) {
          auto symbol = pool.at(*record + i);
          if (!symbol)
            throw TableFault{"production record " + std::to_string(*record) + " is outside its table"};
          stack.push_back(*symbol);
        }
        continue;
      }
      throw TableFault{"symbol code " + std::to_string(top) + " is not in the grammar"};
    }
    return true;
  }

  bool lexical_error(const Token& t) {
    report(Diagnostic::Kind::Syntax, t, t.error);
    return false;
  }

  bool syntax_error(std::uint16_t top) {
    const Token& t = token();
    std::string found = t.code == n ? "the end of the text" : "\"" + t.raw + "\"";
    report(Diagnostic::Kind::Syntax, t, "syntax error at " + found, expected_at(top));
    return false;
  }

  // Skips to the end of the failed statement so the next one is parsed afresh.
  void recover() {
    if (last_consumed == TokENDJB && !lookahead) return;
    for (;;) {
      const Token& t = token();
      if (t.code == n) return;
      bool end = t.code == TokENDJB;
      consume();
      if (end) return;
    }
  }

  bool run(std::string_view text, ParseControlBlock& pcb) {
    control = &pcb;
    reset();
    pcb.procedure_statement = nullptr;
    pcb.current_statement = nullptr;
    pcb.error_state = 0;
    if (!usable) {
      Token at;
      report(Diagnostic::Kind::Internal, at, unusable_reason);
      return false;
    }
    scanner.emplace(text, n, [this](std::string_view word) -> std::uint16_t {
      auto it = keywords.find(word);
      return it == keywords.end() ? 0 : it->second;
    });
    bool first = true;
    try {
      for (;;) {
        const Token& t = token();
        if (t.code == n) break;
        if (t.code == TokENDJB) {  // a null statement
          consume();
          continue;
        }
        if (t.word && t.code == TokNAMEX) {
          std::string word = upper(t.text);
          if (first && word == "PROC") {
            consume();
            continue;
          }
          if (word == "RUN" || word == "QUIT") break;
        }
        first = false;
        last_consumed = 0;
        StatementNode* before = last;
        StatementNode* proc_before = pcb.procedure_statement;
        bool ok = statement();
        in_by = false;
        pending.clear();
        collection = {};
        variable_active = false;
        if (!ok) {
          // The failed statement leaves no node behind.
          if (last != before) {
            last = before;
            if (last) last->next = nullptr;
          }
          if (pcb.procedure_statement != proc_before) pcb.procedure_statement = proc_before;
          recover();
        }
        current = nullptr;
        pcb.current_statement = nullptr;
      }
    } catch (const TableFault& fault) {
      Token at = lookahead.value_or(Token{});
      report(Diagnostic::Kind::Internal, at, "grammar table fault: " + fault.what);
    }
    return pcb.error_state == 0;
  }
};

std::optional<GrammarTableSizes> table_sizes_from_layout(const GrammarDescriptor& d) {
  const auto& t = d.tables;
  const std::array<const void*, 15> tables = {
      t.production_pool, t.production_index, t.production_lhs,  t.prediction_table,    t.prediction_base,
      t.action_opcodes,  t.action_arg_index, t.action_arg_pool, t.terminal_name_table, t.terminal_name_index,
      t.terminal_codes,  t.deletion_costs,   t.insertion_costs, t.repair_string_index, t.repair_string_pool};
  constexpr std::array<std::size_t, 15> element = {2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 1, 1, 2, 2};
  std::array<std::uint32_t, 15> count{};
  for (std::size_t k = 0; k < tables.size(); ++k) {
    auto at = reinterpret_cast<std::uintptr_t>(tables[k]);
    if (!tables[k] || at % 32 != 0) return std::nullopt;
    if (k + 1 < tables.size()) {
      auto next = reinterpret_cast<std::uintptr_t>(tables[k + 1]);
      if (next <= at || next - at > (std::uintptr_t{1} << 24)) return std::nullopt;
      count[k] = static_cast<std::uint32_t>((next - at) / element[k]);
    }
  }
  count[14] = d.repair_pool_entries;
  const std::uint32_t n = d.terminal_count;
  if (n == 0 || count[3] < d.prediction_entries || count[9] < n || count[10] < n || count[11] < n)
    return std::nullopt;
  // Production count: record offsets rise after the first; padding is zero.
  std::uint32_t productions = std::min(count[1], count[2]);
  while (productions > 1 && t.production_index[productions - 1] == 0) --productions;
  std::uint32_t actions = std::min(count[5], count[6]);
  while (actions > 0 && t.action_opcodes[actions - 1] == 0) --actions;
  std::uint32_t nonterminals = 0;
  for (std::uint32_t p = 0; p < productions; ++p)
    nonterminals = std::max<std::uint32_t>(nonterminals, t.production_lhs[p] + 1u);
  if (nonterminals == 0 || nonterminals > count[4] || nonterminals > count[13] ||
      n + nonterminals > count[12])
    return std::nullopt;
  GrammarTableSizes sizes{};
  sizes.production_pool = count[0];
  sizes.production_index = sizes.production_lhs = productions;
  sizes.prediction_table = d.prediction_entries;
  sizes.prediction_base = nonterminals;
  sizes.action_opcodes = sizes.action_arg_index = actions;
  sizes.action_arg_pool = count[7];
  sizes.terminal_name_table = count[8];
  sizes.terminal_name_index = sizes.terminal_codes = sizes.deletion_costs = n;
  sizes.insertion_costs = n + nonterminals;
  sizes.repair_string_index = nonterminals;
  sizes.repair_string_pool = count[14];
  return sizes;
}

StatementParser::StatementParser(const GrammarDescriptor& grammar, const GrammarTableSizes& sizes,
                                 ParserHost& host)
    : impl_(std::make_unique<Impl>(grammar, sizes, host)) {}

StatementParser::StatementParser(const GrammarDescriptor& grammar, ParserHost& host)
    : impl_(std::make_unique<Impl>(grammar, table_sizes_from_layout(grammar).value_or(GrammarTableSizes{}),
                                   host)) {
  if (!table_sizes_from_layout(grammar)) {
    impl_->usable = false;
    impl_->unusable_reason = "grammar tables are not laid out in one block";
  }
}
StatementParser::~StatementParser() = default;

bool StatementParser::parse(std::string_view step_text, ParseControlBlock& control) {
  return impl_->run(step_text, control);
}
const std::vector<ByVariable>& StatementParser::by_variables() const { return impl_->by_list; }
bool StatementParser::by_notsorted() const { return impl_->notsorted; }
void* StatementParser::input_data_set() const { return impl_->input; }
std::string StatementParser::terminal_display(std::uint16_t code) const { return impl_->display(code); }
bool StatementParser::grammar_usable() const { return impl_->usable; }

}  // namespace vu::parser
