/*
 * Carries out the semantic actions that the parse tables attach to the grammar, turning matched
 * tokens into statement records made of nodes, option slots and lists. Control enters in two ways:
 * execute runs a numbered action, and on_match receives the token just matched. Actions that need
 * a value still to come queue it in pending, and the next match applies it through apply_pending.
 * Variable lists and value lists grow in the list that collection points to, and the slot is
 * updated after each addition. Slots hold raw pointers into storage owned by the Impl, so they
 * last only until reset.
 */
#include <cmath>
#include <cstring>
#include <sstream>

#include "interval_steps.h"
#include "statement_parser_internal.h"
#include "text/shown_name.h"

namespace vu::parser {

using detail::TableFault;
using detail::upper;
using emu::shown_name;

namespace {

// Bounds one whole value list, not one item: finish_value_item and step_by_interval both count the
// values already in the list against it.
constexpr std::size_t kValueListLimit = 1000000;

bool same_name(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

// Used for messages only: a default stream keeps six significant digits, so 1234567 prints as
// 1.23457e+06.
std::string number_text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

// Frees the storage behind nodes, slots, texts and lists, so no pointer taken from an earlier
// parse may be used after this call.
void StatementParser::Impl::reset() {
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

// During a BY statement slot numbers refer to the scratch block, which begin_by makes one slot
// long, so only slot 0 exists there. A number out of bounds is reported here, which is why callers
// just give up on a null result.
OptionSlot* StatementParser::Impl::slot(std::int16_t number) {
  StatementNode* node = in_by ? &by_scratch : current;
  std::size_t count = in_by ? by_slots.size() : current_slots;
  if (!node || number < 0 || static_cast<std::size_t>(number) >= count) {
    semantic("grammar names option slot " + std::to_string(number) + " outside the statement's block");
    return nullptr;
  }
  return &node->options[number];
}

// The slot keeps the returned pointer while more texts are added, so the container must not move
// its existing strings when it grows.
const char* StatementParser::Impl::keep_text(std::string text) {
  texts.push_back(std::move(text));
  return texts.back().c_str();
}

// Asks the host once per input and keeps the answer. Code that changes the input must reset
// input_variables, or names would be looked up in the former data set.
const std::vector<VariableInfo>& StatementParser::Impl::variables() {
  if (!input_variables) input_variables = host.variables(input);
  return *input_variables;
}

bool StatementParser::Impl::numeric_token(std::uint16_t code) {
  return code == TokINT || code == TokNBR || code == TokDATE || code == TokTIME || code == TokDATETIME ||
         code == TokMISSING;
}

// The keyword MISSING, where the grammar takes it for a number, is the missing value.
bool StatementParser::Impl::missing_keyword(const Token& t) const {
  // Keyword codes run from TokFirstKeyword up to but not including n, because n itself is the code
  // for the end of the text.
  return t.code >= TokFirstKeyword && t.code < n && upper(t.text) == "MISSING";
}

// A keyword stored as a value is kept in the keyword's own upper-case spelling, whatever
// case the user typed, so readers can compare it byte for byte.
std::string StatementParser::Impl::stored_text(const Token& t) const {
  return t.code >= TokFirstKeyword && t.code < n ? upper(t.text) : t.text;
}

// Applies to one token everything queued before it, in two passes: all range checks first, then
// the stores in queue order. An error in either pass drops the actions that remain, since the
// queue has already been emptied.
void StatementParser::Impl::apply_pending(const Token& t) {
  error_at = t;
  // The queue is moved out first and then cleared, because a moved-from container has no
  // guaranteed content and must be empty for the next match.
  auto taken = std::move(pending);
  pending.clear();
  // A range check rejects the value before anything stores it.
  for (const auto& p : taken) {
    if (p.kind != Pending::Range) continue;
    // A token that is not a number passes the range check untouched; if the slot wants a number,
    // the store below rejects it with its own message.
    if (!numeric_token(t.code)) continue;
    // Both bounds are inclusive: with low 1 and high 10, the values 1 and 10 pass and 12 is
    // refused. Without a high bound only the low one counts.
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
        // Kind 1 asks for a number. For a single value any other k is stored directly as the
        // slot's kind, with the token's text as the value.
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
            // A null pointer word marks a single number, which append_number relies on to tell it
            // from a list.
            s->pointer_word = nullptr;
          } else {
            append_number(*s, number);
          }
        } else if (p.kind == Pending::SetValue) {
          std::string text = stored_text(t);
          s->kind = static_cast<std::uint8_t>(p.k);
          // The length has to be read before the text is moved into keep_text on the next line.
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
      case Pending::ValueEnd:
        value_item.end = t.number;
        value_end_token = t;
        break;
      case Pending::ValueStep: value_item.step = t.number; break;
      case Pending::Interval:
        value_item.interval = t.text;
        value_interval_token = t;
        break;
    }
  }
}

// Adds to the list a slot already points to, or starts a new one when the slot holds something
// else or a single number. Appending 3 and then 5 to an empty slot leaves one list of 3 and 5 with
// a count of 2.
void StatementParser::Impl::append_number(OptionSlot& s, double value) {
  if (s.kind != SlotNumber || !s.pointer_word) {
    numbers.emplace_back();
    s.kind = SlotNumber;
    s.pointer_word = nullptr;
  }
  std::vector<double>* list = nullptr;
  // The slot stores only an address, so the owning list is found by comparing that address with
  // the start of each list.
  for (auto& candidate : numbers)
    if (candidate.data() == s.pointer_word) list = &candidate;
  // A list created above is the last one, so it serves when no address matches.
  if (!list) list = &numbers.back();
  list->push_back(value);
  // push_back may have moved the elements, so the slot's pointer is renewed after every addition.
  s.pointer_word = list->data();
  slot_set_count(s, static_cast<std::int32_t>(list->size()));
}

// Offers the matched token to each waiting consumer in turn: the statement keyword, a variable
// name, a data set name, then the queued actions. One token can serve more than one of them.
void StatementParser::Impl::on_match(const Token& t) {
  if (keyword_pending && t.code >= TokFirstKeyword && t.code < n && current) {
    keyword_pending = false;
    std::string spelling = terminal_name(t.code).value_or(upper(t.text));
    // The field is zeroed first so that nothing follows a short spelling; a longer one is cut to
    // the field's size.
    std::memset(current->keyword, 0, sizeof current->keyword);
    std::memcpy(current->keyword, spelling.data(), std::min(spelling.size(), sizeof current->keyword));
  }
  if (variable_active && (t.code == TokNAMEX || t.code == TokVLITERAL)) {
    // Remembers the first word's token, so that variable_form can place an error about a range
    // such as x1-x5 at its start.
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

// Takes the variable's position counted from 1, as find_variable returns it. It does nothing
// unless set_variables has opened a variable list.
void StatementParser::Impl::add_variable(std::int32_t number) {
  if (!collection.active || !collection.numbers) return;
  const auto& vars = variables();
  const auto& info = vars[static_cast<std::size_t>(number - 1)];
  // Kind 1 accepts numeric variables only; a refused one is told to the host, reported, and left
  // out of the list.
  if (collection.k == 1 && !info.numeric) {
    host.refused_as_number(input, number);
    semantic("variable " + shown_name(info.name) + " is not numeric");
    return;
  }
  collection.numbers->push_back(number);
  OptionSlot* s = slot(collection.slot);
  if (!s) return;
  s->kind = SlotVariables;
  slot_set_count(*s, static_cast<std::int32_t>(collection.numbers->size()));
  s->pointer_word = collection.numbers->data();
  // Records the sort direction in force at this moment, so the DESCENDING action must run before
  // its variable is added.
  if (in_by) by_list.push_back({number, by_descending});
}

// Compares names without regard to case and returns the position of the first match counted from
// 1, or nothing after an error has been set.
std::optional<std::int32_t> StatementParser::Impl::find_variable(const std::string& name) {
  const auto& vars = variables();
  for (std::size_t i = 0; i < vars.size(); ++i)
    if (same_name(vars[i].name, name)) return static_cast<std::int32_t>(i + 1);
  // No input was opened (its open error said it all), or none was set up because the PROC
  // statement ended in a syntax error before its data set: every name would be "not found"
  // of a data set the step never read.
  if (input_unopened || input == nullptr) {
    // Still marks the parse as failed, but without a message.
    set_error();
    return std::nullopt;
  }
  semantic("variable " + shown_name(name) + " not found");
  return std::nullopt;
}

// Resolves the words gathered since OpBeginVariable according to the grammar's form number, adding
// the variables through add_variable. The words are taken out first, so the next list item starts
// empty.
void StatementParser::Impl::variable_form(int form) {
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
      // Both names need a number at the end and the same prefix. The limit of nine digits keeps
      // std::stol from overflowing even a 32-bit long.
      if (digits_a.empty() || digits_b.empty() || prefix_a != prefix_b || digits_a.size() > 9 ||
          digits_b.size() > 9 || std::stol(digits_a) > std::stol(digits_b)) {
        semantic("numbered range " + words[0] + "-" + words[1] + " is not valid");
        return;
      }
      // x1-x3 looks up X1, X2 and X3 by name, wherever they stand in the data set. The first name
      // not found ends the range, and those before it stay in the list.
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
      // These ranges go by position in the data set, so the first variable may not stand after the
      // second; naming the same one twice gives a range of one.
      if (*a > *b) {
        semantic("variable " + shown_name(words[0]) + " comes after " + shown_name(words[1]) +
                 " in the data set");
        return;
      }
      for (auto i = *a; i <= *b; ++i) {
        bool numeric = vars[static_cast<std::size_t>(i - 1)].numeric;
        // Form 3 takes every variable in the range, form 4 only the numeric ones and form 5 only
        // the others.
        if (form == 3 || (form == 4) == numeric) add_variable(i);
      }
      return;
    }
    case 6: {  // prefix:
      if (words.size() != 1) return;
      std::string prefix = upper(words[0]);
      // The list's length before the search shows afterwards whether the prefix added anything.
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

// Turns the collected parts of one item into values: a lone start gives one value, a start and end
// give a series stepped by a number or by an interval. The item is cleared first, so a failed one
// leaves nothing behind for the next.
void StatementParser::Impl::finish_value_item() {
  auto item = std::move(value_item);
  value_item = {};
  error_at = value_start_token;
  // The start can be absent when an error, such as a failed range check, dropped its queued
  // action; the item then adds nothing.
  if (!collection.active || !collection.values || !item.start) return;
  if (!item.end) {
    collection.values->push_back(*item.start);
    store_values();
    return;
  }
  if (item.alternate) {
    semantic("BY ALT is not supported in a value list");
    return;
  }
  if (!item.interval.empty()) {
    step_by_interval(item);
    return;
  }
  double step = item.step.value_or(1.0);
  double span = *item.end - *item.start;
  // The step must point from start to end: 10 to 1 without BY uses step 1 and is refused, while BY
  // -1 works. With equal start and end, any finite step other than zero gives the single value.
  if (step == 0 || !std::isfinite(step) || (span != 0 && (span > 0) != (step > 0))) {
    semantic("the BY step " + number_text(step) + " does not lead from " + number_text(*item.start) + " to " +
             number_text(*item.end));
    return;
  }
  // The small addition makes up for rounding: 0 to 0.3 by 0.1 divides to just under 3, and would
  // otherwise lose its last value. The result is 3 + 1 = 4 values. An end that is not hit exactly
  // is left out, so 1 to 10 by 4 gives 1, 5 and 9.
  double count = std::floor(span / step + 1e-9) + 1;
  if (count > kValueListLimit || collection.values->size() + count > kValueListLimit) {
    semantic("the value list has too many values");
    return;
  }
  // Each value is computed from the start rather than from the one before, so rounding errors do
  // not add up along the list.
  for (long i = 0; i < static_cast<long>(count); ++i) collection.values->push_back(*item.start + i * step);
  store_values();
}

// Must run after values are added, because a growing vector may move its elements and leave the
// slot with an old address.
void StatementParser::Impl::store_values() {
  if (OptionSlot* s = slot(collection.slot)) {
    s->kind = SlotNumber;
    slot_set_count(*s, static_cast<std::int32_t>(collection.values->size()));
    s->pointer_word = collection.values->data();
  }
}

// A list from one date, time or datetime constant to another, stepped by a calendar or clock
// interval; the constants say what the numbers count.
void StatementParser::Impl::step_by_interval(const ValueItem& item) {
  struct ConstantClock {
    std::uint16_t token;
    ValueClock clock;
    const char* kind;
  };
  static constexpr ConstantClock kClocks[] = {{TokDATE, ValueClock::date, "a date"},
                                              {TokTIME, ValueClock::time, "a time"},
                                              {TokDATETIME, ValueClock::datetime, "a datetime"}};
  const auto* clock = std::find_if(std::begin(kClocks), std::end(kClocks), [&](const ConstantClock& entry) {
    return entry.token == value_start_token.code;
  });
  const std::string by = "BY " + upper(item.interval);
  // The token's code decides this, not its value, so a plain number as the start is refused even
  // if it equals a date's number.
  if (clock == std::end(kClocks)) {
    semantic(by + " steps from a date, time or datetime constant, and " + value_start_token.raw + " is none");
    return;
  }
  if (value_end_token.code != clock->token) {
    // Moves the error position from the start, set by finish_value_item, to the constant that does
    // not fit.
    error_at = value_end_token;
    semantic(by + " steps from " + clock->kind + " constant to another, and " + value_end_token.raw +
             " is not " + clock->kind + " constant");
    return;
  }
  // The last argument is the room left in the list. Taking the minimum first keeps the unsigned
  // subtraction from wrapping: a full list leaves 0.
  const IntervalSteps steps =
      interval_steps(*item.start, *item.end, clock->clock, item.interval,
                     kValueListLimit - std::min(kValueListLimit, collection.values->size()));
  if (!steps.problem.empty()) {
    using Culprit = IntervalSteps::Culprit;
    // The reported culprit picks the token the message points at.
    error_at = steps.culprit == Culprit::interval ? value_interval_token
               : steps.culprit == Culprit::end    ? value_end_token
                                                  : value_start_token;
    semantic(steps.problem);
    return;
  }
  collection.values->insert(collection.values->end(), steps.values.begin(), steps.values.end());
  store_values();
}

// Actions are numbered from 1, hence the a - 1. The index leads to a place in the pool that holds
// the argument count, followed by the arguments: 2, 5, 1 there yields the arguments 5 and 1. A
// place outside either table throws TableFault.
std::vector<std::int16_t> StatementParser::Impl::action_arguments(std::uint32_t a) {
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

// An absent argument reads as 0, so a caller that must tell absent from 0 has to look at the size
// of args.
std::int16_t StatementParser::Impl::arg(const std::vector<std::int16_t>& args, std::size_t i) {
  return i < args.size() ? args[i] : 0;
}

// Runs action `a` of the table: its opcode, with its arguments, on the statement records.
void StatementParser::Impl::execute(std::uint32_t a) {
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
    case OpBeginBy: begin_by(); return;
    case OpOpenStatement: open_statement(arg(args, 0)); return;
    case OpCloseStatement: close_statement(); return;
    case OpSetFlag: {
      // BY has no record of its own in the statement list, so its flags go to the procedure's
      // statement, or nowhere if none has been closed yet.
      StatementNode* target = in_by ? control->procedure_statement : current;
      if (target) statement_set_flag(target->flags.bytes, static_cast<std::uint16_t>(arg(args, 0)));
      return;
    }
    case OpSetValue:
    case OpAppendValue:
      // The value has not been matched yet; the action waits for the next token. Several can wait
      // together, such as a range check and the store it guards.
      pending.push_back(
          {*op == OpSetValue ? Pending::SetValue : Pending::AppendValue, arg(args, 0), arg(args, 1)});
      return;
    case OpSetVariables: set_variables(arg(args, 0), arg(args, 1)); return;
    case OpBeginVariable:
      variable_active = true;
      variable_words.clear();
      return;
    case OpVariableForm: variable_form(arg(args, 0)); return;
    case OpBeginDataSetName:
      data_set_name_pending = true;
      data_set_name.clear();
      return;
    case OpSetDataSet: set_data_set(args); return;
    case OpDefaultDataSet: default_data_set(args); return;
    case OpValueListItem: value_list_item(arg(args, 0), arg(args, 1)); return;
    case OpCheckRange: {
      Pending range{Pending::Range};
      range.low = arg(args, 0);
      // Tested by count, because a missing argument would read as an upper bound of 0.
      range.has_high = args.size() > 1;
      range.high = arg(args, 1);
      pending.push_back(range);
      return;
    }
    case OpAppendEnum:
      // The number comes from the action table rather than from a token, so it is stored at once
      // and not queued.
      if (OptionSlot* s = slot(arg(args, 0))) append_number(*s, arg(args, 1));
      return;
    case OpByItem: by_item(arg(args, 0)); return;
    case OpScannerMode:
      scanner->set_mode(arg(args, 0));
      // Mode 24 starts a statement, so slot numbers refer to the current record again and any open
      // list is closed.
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
    // Nothing to do here: set_data_set fetches the option text from the scanner.
    case OpDataSetOptions: return;
    case OpModuleCallback41:
    case OpModuleCallback42:
    case OpModuleCallback43: module_callback(*op, args); return;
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

// The BY statement's options go to a scratch block of their own; its flags to the procedure's.
void StatementParser::Impl::begin_by() {
  in_by = true;
  by_slots.assign(1, OptionSlot{});
  by_scratch = StatementNode{};
  // Set only after by_slots has its size, since assign may move the block.
  by_scratch.options = by_slots.data();
  by_list.clear();
  by_items = 0;
  notsorted = false;
}

// A new statement record with slots 0 to `last_slot`; its keyword comes with the next match.
void StatementParser::Impl::open_statement(std::int16_t last_slot) {
  // The argument is the highest slot number, not a count: 3 makes four slots, 0 to 3.
  blocks.emplace_back(static_cast<std::size_t>(static_cast<std::uint16_t>(last_slot)) + 1, OptionSlot{});
  nodes.push_back(StatementNode{});
  current = &nodes.back();
  current->options = blocks.back().data();
  current_slots = blocks.back().size();
  control->current_statement = current;
  // Makes on_match copy the next keyword token into the new record.
  keyword_pending = true;
}

// The procedure's own statement heads the list; every other is linked after the last.
void StatementParser::Impl::close_statement() {
  // Each opened statement should be closed just once: current stays set afterwards, and a second
  // close would link the record to itself.
  if (!current) return;
  if (in_proc) {
    control->procedure_statement = current;
  } else if (last) {
    last->next = current;
  }
  last = current;
  in_proc = false;
}

// A variable list (or, of kind 4, a value list) starts filling slot `slot_number` afresh.
void StatementParser::Impl::set_variables(std::int16_t slot_number, std::int16_t k) {
  OptionSlot* s = slot(slot_number);
  if (!s) return;
  *s = OptionSlot{};  // given again: the last one counts
  // Only one of the two list pointers is set below, which is how add_variable and
  // finish_value_item tell whether the open list is theirs.
  collection = {true, slot_number, k, nullptr, nullptr};
  if (collection.k == 4) {
    numbers.emplace_back();
    // collection keeps this address while the list fills, so numbers must not move its existing
    // lists when another is added.
    collection.values = &numbers.back();
  } else {
    variable_numbers.emplace_back();
    collection.numbers = &variable_numbers.back();
  }
}

// Opens the data set just named into the slot of the first argument, with the rest as its
// parameters; one that cannot be opened is said once and its slot remembered.
void StatementParser::Impl::set_data_set(const std::vector<std::int16_t>& args) {
  OptionSlot* s = slot(arg(args, 0));
  if (!s) return;
  std::vector<std::int16_t> parameters(args.begin() + (args.empty() ? 0 : 1), args.end());
  std::string why;
  void* handle = host.open_data_set(data_set_name, scanner->data_set_options(), parameters, &why);
  if (!handle) {
    error_at = data_set_token;
    semantic(why.empty() ? "data set " + data_set_name + " cannot be opened" : why);
    // Remembering the slot keeps default_data_set from quietly replacing the named data set with
    // the default one.
    unopened_slots.push_back(arg(args, 0));
    return;
  }
  s->kind = SlotDataSet;
  slot_set_value_pointer(*s, handle);
  s->pointer_word = nullptr;
  input_variables.reset();
}

// The step's input: the data set given, or else the host's default one.
void StatementParser::Impl::default_data_set(const std::vector<std::int16_t>& args) {
  // Expects set_data_set to have run already if a data set was named, since the slot's state
  // decides whether the default is requested.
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
  // From here on variables() describes this input, so the cached list is dropped at the end.
  input = s->kind == SlotAbsent ? nullptr : slot_value_pointer(*s);
  // No input at all (no DATA= and no default): the host says so once; the step's
  // variables are not reported one by one on top of it.
  if (input == nullptr) input_unopened = true;
  input_variables.reset();
}

// One part of a value-list item: its start, end or step to come, its end, or its interval.
void StatementParser::Impl::value_list_item(std::int16_t part, std::int16_t detail) {
  // The grammar sends part 1 first and part 4 last: part 1 clears the item, and part 4 reads what
  // the queued parts have stored.
  switch (part) {
    case 1:
      value_item = {};
      pending.push_back({Pending::ValueStart});
      return;
    case 2: pending.push_back({Pending::ValueEnd}); return;
    case 3: pending.push_back({Pending::ValueStep}); return;
    case 4: finish_value_item(); return;
    case 5:
      if (detail == 99)
        value_item.alternate = true;
      else
        pending.push_back({Pending::Interval});
      return;
  }
}

// One part of the BY statement: a variable to come, DESCENDING, NOTSORTED, or its end.
void StatementParser::Impl::by_item(std::int16_t part) {
  switch (part) {
    case 1:
      // Each variable starts as ascending, so DESCENDING holds for one name only: with BY
      // DESCENDING a b, a is descending and b is not.
      by_descending = false;
      ++by_items;
      return;
    case 2: by_descending = true; return;
    case 3: notsorted = true; return;
    case 0:
      collection = {};
      // The common construct lets the list be empty; a BY statement without a variable
      // would still mark the step as a BY run.
      if (by_items == 0) {
        const Token& t = token();
        report(Diagnostic::Kind::Syntax, t,
               "syntax error at " + (t.code == n ? std::string("the end of the text") : "\"" + t.raw + "\"") +
                   ": a BY statement names at least one variable");
        // Marks the statement as failed in addition to the report.
        statement_failed = true;
      }
      return;
  }
}

// Hands the module its action record (opcode, count, arguments) with the token at hand.
void StatementParser::Impl::module_callback(std::uint16_t op, const std::vector<std::int16_t>& args) {
  // For arguments 3 and 7 the record reads opcode, 2, 3, 7. It is a local vector, so the host may
  // use the pointer only during the call.
  std::vector<std::int16_t> record{static_cast<std::int16_t>(op), static_cast<std::int16_t>(args.size())};
  record.insert(record.end(), args.begin(), args.end());
  const Token& t = token();
  TokenRecord token_record{};
  token_record.terminal = static_cast<std::int16_t>(t.code);
  // The length field has 16 bits, so a longer token is given as 65535 rather than wrapping to a
  // small number.
  token_record.length = static_cast<std::uint16_t>(std::min<std::size_t>(t.raw.size(), 0xFFFF));
  token_record.text = t.raw.c_str();
  // Within BY there is no current statement record, and the module sees null.
  control->current_statement = in_by ? nullptr : current;
  host.option_value(*control, token_record, record.data());
}

}  // namespace vu::parser
