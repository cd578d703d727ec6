/*
 * Serves a module's request to parse its statements: the engine does the parsing, while this code
 * supplies the text, opens data sets and keeps the results until the step ends. State is held per
 * Host in a map, and the services reach it through Host::current(), so install_parser_services
 * must have run for that host. run_parser records a StepParse, feeds the text to the engine and,
 * if no error is set, passes the input data set and BY list on. While parsing, the engine calls
 * back into ServiceParserHost, which fills the same State. end_of_step drops the lists and closes
 * the handles together, so pointers kept in option slots end there.
 */
#include "parser_services.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "emulator/core/program.h"
#include "emulator/dataservices/data_services.h"
#include "host/service_types.h"
#include "statement_parser.h"
#include "text/upper.h"

namespace emu {
namespace {

namespace svc = host::svc;
using vu::parser::Diagnostic;
using vu::parser::StatementParser;
using vu::parser::TraceKind;

// The checks that follow a finished parse write this value only over 0, so an error state set by
// the engine itself survives them.
constexpr std::int16_t kStoppedErrorState = 1;

struct State;

// The engine's view of this host: data sets from the library folder, lists kept here.
class ServiceParserHost : public vu::parser::ParserHost {
 public:
  // The State owns the StepParse that owns this object, so the reference stays good for the
  // object's whole life.
  explicit ServiceParserHost(State& state) : state_(state) {}
  void* open_data_set(std::string_view name, std::string_view options,
                      std::span<const std::int16_t> parameters, std::string* why) override;
  void* default_data_set(std::span<const std::int16_t> parameters) override;
  std::vector<vu::parser::VariableInfo> variables(void* data_set) override;
  void refused_as_number(void* data_set, std::int32_t number) override;
  void text_list_append(OptionSlot& slot, std::string_view item) override;
  void report(const Diagnostic& diagnostic) override;
  void trace(TraceKind kind, std::string_view line) override;

  // Raised during the parse and judged after it: run_parser logs the error only if a procedure
  // statement came out.
  bool default_missing = false;

 private:
  State& state_;
};

// What one host_run_parser call needs until the step ends. Members are destroyed in reverse order,
// so the parser goes before the parser_host it was built on. The descriptor is kept so that
// end_of_step can release its block, and sizes lives here because a ParseView points into it.
struct StepParse {
  GrammarDescriptor* descriptor = nullptr;
  std::optional<GrammarTableSizes> sizes;
  std::unique_ptr<ServiceParserHost> parser_host;
  std::unique_ptr<StatementParser> parser;
};

// One per Host. It sits on the heap behind a unique_ptr, because the step-end hook and the parser
// hosts refer to it by address.
struct State {
  Host* host = nullptr;
  // Having a value, even an empty string, is what marks standalone use; open_data_set tests it to
  // choose the folder.
  std::optional<std::string> standalone_text;
  std::string standalone_library = ".";
  ParseObserver observer;
  // Per step.
  std::vector<std::unique_ptr<StepParse>> parses;
  // A deque, because option slots point at its elements: adding at the end leaves the addresses of
  // earlier lists unchanged, which a vector would not.
  std::deque<std::vector<std::string>> lists;
  // Addresses of the vectors in lists. A SlotText slot can point at a list or at plain characters,
  // and membership here is what tells the two apart before a cast.
  std::unordered_set<const void*> list_ids;
  // Handles opened for the engine, closed by end_of_step.
  std::vector<DataSetHandle*> opened;
  // Also a deque for stable addresses: get_parser_handle gives out pointers to the elements.
  std::deque<const GrammarDescriptor*> instances;
  std::uint64_t work_area = 0;
};

// A function-local static is built at first use, so installing does not depend on the order in
// which static objects are initialised.
std::map<Host*, std::unique_ptr<State>>& states() {
  static std::map<Host*, std::unique_ptr<State>> all;
  return all;
}

// Ends the process if the current host has no State, so callers use the reference unchecked.
// state_of is the lookup for callers that can go on without one.
State& S() {
  auto it = states().find(&Host::current());
  if (it == states().end()) {
    std::fprintf(stderr, "parser services are not installed\n");
    std::abort();
  }
  return *it->second;
}

State* state_of(Host& host) {
  auto it = states().find(&host);
  return it == states().end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- engine host

void* ServiceParserHost::open_data_set(std::string_view name, std::string_view options,
                                       std::span<const std::int16_t>, std::string* why) {
  // A running program step takes precedence over standalone use, as in current_text, so text and
  // data sets come from the same side. Failure returns null with the reason left to the opener
  // through why. Options do not fail the open; they are named in a note and the handle is returned
  // as it is.
  Host& host = *state_.host;
  DataSetHandle* handle = state_.standalone_text && !ProgramRunner::current_step()
                              ? open_data_set_in(host, state_.standalone_library, name, why)
                              : emu::open_data_set(host, name, why);
  if (handle == nullptr) return nullptr;
  if (!options.empty())
    host.log("NOTE: data set options (" + std::string(options) + ") of " + std::string(name) +
             " are not applied by this host.");
  // Recorded only after a successful open, so end_of_step has no null handles to close.
  state_.opened.push_back(handle);
  return handle;
}

void* ServiceParserHost::default_data_set(std::span<const std::int16_t>) {
  default_missing = true;
  return nullptr;
}

// A null handle, or one without a data set behind it, gives an empty list and not an error.
std::vector<vu::parser::VariableInfo> ServiceParserHost::variables(void* data_set) {
  std::vector<vu::parser::VariableInfo> out;
  const DataSet* data = data_set ? data_set_of(static_cast<DataSetHandle*>(data_set)) : nullptr;
  if (data == nullptr) return out;
  for (const Variable& variable : data->variables()) out.push_back({variable.name, variable.is_numeric()});
  return out;
}

void ServiceParserHost::refused_as_number(void* data_set, std::int32_t number) {
  if (data_set != nullptr) note_number_refused(*state_.host, static_cast<DataSetHandle*>(data_set), number);
}

// The first item for a slot creates a list and later items extend it. For items a and b, the first
// call stores a new list and count 1; the second finds the pointer in list_ids and raises the
// count to 2. A slot of another kind, or one holding plain characters, fails the test and is
// switched to a fresh list.
void ServiceParserHost::text_list_append(OptionSlot& slot, std::string_view item) {
  if (slot.kind != SlotText || !state_.list_ids.count(slot.pointer_word)) {
    state_.lists.emplace_back();
    slot.kind = SlotText;
    slot.pointer_word = &state_.lists.back();
    state_.list_ids.insert(slot.pointer_word);
  }
  auto* list = static_cast<std::vector<std::string>*>(slot.pointer_word);
  list->emplace_back(item);
  // The count in the slot is rewritten after every append, so it matches the list's size whenever
  // the engine returns.
  slot_set_count(slot, static_cast<std::int32_t>(list->size()));
}

void ServiceParserHost::report(const Diagnostic& diagnostic) {
  state_.host->log("ERROR: " + diagnostic.text());
}

void ServiceParserHost::trace(TraceKind kind, std::string_view line) {
  state_.host->log(std::string(kind == TraceKind::Syntax ? "SYN: " : "SEM: ") + std::string(line));
}

// ---------------------------------------------------------------- step text

// The step's statements, each at its line and column of the program, so that the
// engine's places are the program's.
std::string step_text(const ProgramStep& step) {
  std::string text;
  int line = 1, column = 1;
  for (const ProgramStatement& statement : step.statements) {
    while (line < statement.line) {
      text += '\n';
      ++line;
      column = 1;
    }
    if (column < statement.column) {
      text.append(static_cast<size_t>(statement.column - column), ' ');
      column = statement.column;
    }
    text += statement.text;
    // The added semicolon takes up a column too. A one-line statement of 6 characters at column 1
    // leaves column at 1 + 6 + 1 = 8, so a next statement at column 9 gets one space.
    text += ';';
    const size_t last_break = statement.text.rfind('\n');
    line += static_cast<int>(std::count(statement.text.begin(), statement.text.end(), '\n'));
    column = last_break == std::string::npos ? column + static_cast<int>(statement.text.size()) + 1
                                             : static_cast<int>(statement.text.size() - last_break);
  }
  return text;
}

// With neither a running step nor a standalone text the result is empty, and the engine is given
// empty text to parse.
std::string current_text(State& state) {
  if (const ProgramStep* step = ProgramRunner::current_step()) return step_text(*step);
  return state.standalone_text.value_or(std::string());
}

// ---------------------------------------------------------------- services

int32_t set_trace_state(int32_t, int32_t, ...) { return 0; }

// The three handles are host markers that the module only keeps.
char g_handle_a, g_handle_b, g_handle_c;
// Each function returns the address of its own static byte, so the three handles differ from one
// another and stay the same for the life of the process.
void* parser_handle_a(int32_t) { return &g_handle_a; }
void* parser_handle_b(int32_t) { return &g_handle_b; }
void* parser_handle_c(int32_t) { return &g_handle_c; }

// Hands out the address of the State's single word, so callers under the same host share it. A
// refused call returns -1 and leaves *work_word untouched.
int32_t parser_get_work_area(NamedSlotTable* table, void** work_word) {
  if (work_word == nullptr || Host::current().table_of(table) == nullptr) {
    Host::current().problem("parser services: work area asked for with an unknown table or no work word");
    return -1;
  }
  *work_word = &S().work_area;
  return 0;
}

// A check without effect on the State: the table must be known to the host and the record must be
// the step of the current context.
int32_t parser_attach_step(NamedSlotTable* table, void* record) {
  Host& host = Host::current();
  if (host.table_of(table) == nullptr || record != host.context()->step) {
    host.problem("parser services: parser attached to a table or record that is not the current step's");
    return -1;
  }
  return 0;
}

int32_t enable_trace_class(int32_t, int32_t, int32_t) { return 0; }
int32_t release_parser_object(void*, int32_t, int32_t) { return 0; }

// Registered by the modules, called only by the host itself.
int64_t parser_callback_b() { return 0; }
int64_t parser_callback_a() { return 0; }

// Each call adds an entry and returns its address, so asking twice for one grammar gives two
// different handles. They end with the step.
void* get_parser_handle(const GrammarDescriptor* grammar) {
  State& state = S();
  state.instances.push_back(grammar);
  return &state.instances.back();
}

// Returns null in two ways: silently for a missing slot or one of another kind, and with a
// reported problem for a text slot that is not in list_ids. The second test must come before the
// cast, since such a slot does not point at a vector.
const std::vector<std::string>* list_of(const OptionSlot* slot, const char* service) {
  if (slot == nullptr || slot->kind != SlotText) return nullptr;
  State& state = S();
  if (!state.list_ids.count(slot->pointer_word)) {
    Host::current().problem(std::string("parser services: ") + service +
                            " of a slot that holds no text list");
    return nullptr;
  }
  return static_cast<const std::vector<std::string>*>(slot->pointer_word);
}

int32_t list_count(const OptionSlot* slot) {
  const auto* list = list_of(slot, "host_list_count");
  return list ? static_cast<int32_t>(list->size()) : 0;
}

// The length is set to 0 first, so a failed lookup never leaves an old value behind. Indexes start
// at 0: with two items, 0 and 1 succeed while -1 and 2 return null. The pointer refers to the
// stored string, so it ends with the step, and a further append to the same list may move it.
const char* list_item(const OptionSlot* slot, int32_t index, int64_t* out_length) {
  if (out_length) *out_length = 0;
  const auto* list = list_of(slot, "host_list_item");
  if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
  const std::string& item = (*list)[static_cast<size_t>(index)];
  if (out_length) *out_length = static_cast<int64_t>(item.size());
  return item.c_str();
}

int32_t dump_parser_tables(int32_t, int32_t terminal_count, const void*, void*) {
  Host::current().log("NOTE: parser tables of a grammar with " + std::to_string(terminal_count) +
                      " terminals.");
  return 0;
}

// Translates the engine's BY variables from numbers to names and gives them to the input handle.
// Without a BY statement, or without an input data set, it does nothing. If the list is refused,
// the reason is logged and the error state is raised unless one is already set.
void hand_by_list(State& state, StepParse& parse, ParseControlBlock& control) {
  const auto& by = parse.parser->by_variables();
  if (by.empty()) return;
  auto* input = static_cast<DataSetHandle*>(parse.parser->input_data_set());
  const DataSet* data = input ? data_set_of(input) : nullptr;
  if (data == nullptr) return;
  std::vector<ByVariableName> names;
  for (const auto& variable : by) {
    // Numbers start at 1 and are skipped when out of range: with 5 variables, 0 and 6 are dropped.
    if (variable.number < 1 || static_cast<size_t>(variable.number) > data->variable_count()) continue;
    names.push_back({data->variable(static_cast<size_t>(variable.number)).name, variable.descending});
  }
  std::string error;
  if (!set_by_list(input, names, parse.parser->by_notsorted(), &error)) {
    state.host->log("ERROR: " + error);
    if (control.error_state == 0) control.error_state = kStoppedErrorState;
  }
}

// Returns 0 when the error state ends at 0, 1 when the step is to stop, and -1 when an argument is
// missing or the parser threw.
int32_t run_parser(GrammarDescriptor* grammar, ParseControlBlock* control, int32_t mode, int32_t, int32_t,
                   int32_t) {
  State& state = S();
  Host& host = *state.host;
  if (grammar == nullptr || control == nullptr) {
    host.problem("parser services: host_run_parser without a grammar or a control block");
    return -1;
  }
  // Recorded before the observer or the parser can end the run, so end_of_step releases the
  // descriptor's block in those cases too. The entry is a separate heap object, so the reference
  // stays good if the vector grows.
  auto& parse = *state.parses.emplace_back(std::make_unique<StepParse>());
  parse.descriptor = grammar;
  parse.sizes = vu::parser::table_sizes_from_layout(*grammar);
  // sizes is null when the table layout could not be worked out, and parser stays null until the
  // parse is done; observers must allow for both.
  ParseView view{grammar, parse.sizes ? &*parse.sizes : nullptr, control, nullptr};
  if (state.observer.before_parse && !state.observer.before_parse(view)) {
    // The module must not find records here, since nothing was parsed.
    control->procedure_statement = nullptr;
    control->error_state = kStoppedErrorState;
    return 1;
  }
  // Two independent bits, set before the control block goes to the parser: mode 3 turns on both
  // traces, mode 2 the syntax trace alone, mode 0 neither.
  control->syntax_trace = (mode & 2) ? 1 : 0;
  control->semantic_trace = (mode & 1) ? 1 : 0;
  parse.parser_host = std::make_unique<ServiceParserHost>(state);
  parse.parser = std::make_unique<StatementParser>(*grammar, *parse.parser_host);
  // Whatever the parser throws fails the parse and is reported at step end; it never
  // unwinds through the module that called it.
  try {
    parse.parser->parse(current_text(state), *control);
  } catch (const std::exception& error) {
    host.problem(std::string("parser services: the parse failed: ") + error.what());
    control->procedure_statement = nullptr;
    control->error_state = kStoppedErrorState;
    return -1;
  }
  if (parse.parser_host->default_missing && control->procedure_statement != nullptr) {
    host.log("ERROR: No DATA= data set is given and this host has no default input data set.");
    if (control->error_state == 0) control->error_state = kStoppedErrorState;
  }
  // A parse in error hands on neither input nor BY list. hand_by_list can raise the error state
  // itself, so it runs before the observer and the return value look at that state.
  if (control->error_state == 0) {
    set_step_input(static_cast<DataSetHandle*>(parse.parser->input_data_set()));
    hand_by_list(state, parse, *control);
  }
  view.parser = parse.parser.get();
  // The observer is called even if the parse ended in an error, so tools can show those records as
  // well. Its false answer changes the state only when that is still 0.
  if (state.observer.after_parse && !state.observer.after_parse(view) && control->error_state == 0)
    control->error_state = kStoppedErrorState;
  return control->error_state == 0 ? 0 : 1;
}

// ---------------------------------------------------------------- step end

void release_module_block(Host& host, const void* block) {
  // Null and blocks the pool does not list are passed over, so a block that is no longer in the
  // pool is not released again.
  TrackedPool& pool = host.pool_a();
  void* key = const_cast<void*>(block);
  if (block != nullptr && pool.blocks.count(key)) pool.release(key, 0, 4);
}

// The descriptors are released before parses is cleared, because their addresses are kept there.
// lists and list_ids must be emptied together: an address left behind could match later memory and
// make plain characters pass for a list.
void end_of_step(State& state) {
  Host& host = *state.host;
  // The control block and the descriptors belong to the step's allocator: the host frees them.
  release_module_block(host, host.context()->step ? host.context()->step->parse_control_slot : nullptr);
  for (const auto& parse : state.parses) release_module_block(host, parse->descriptor);
  state.parses.clear();
  state.lists.clear();
  state.list_ids.clear();
  for (DataSetHandle* handle : state.opened) close_data_set(host, handle);
  state.opened.clear();
  state.instances.clear();
}

// ---------------------------------------------------------------- records as text

std::string number_text(double value) {
  char buffer[64];
  // Fifteen significant digits keep short decimals short: 0.1 prints as 0.1, where 17 digits would
  // print 0.10000000000000001.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// A quote inside the text is doubled, so it's becomes 'it''s' and the end of the text stays clear.
std::string single_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// Reads a grammar's tables within their element counts.
struct GrammarReader {
  // Both references are borrowed, so a reader must not outlive the descriptor or the sizes.
  const GrammarDescriptor& grammar;
  const GrammarTableSizes& sizes;

  // Codes start at 1. The index gives the place of a length element, and the characters follow it:
  // with length 4 at place 0, the name is elements 1 to 4 and the table needs at least 5. Any
  // place outside the tables gives nullopt.
  std::optional<std::string> terminal_name(std::uint32_t code) const {
    if (code < 1 || code > sizes.terminal_name_index) return std::nullopt;
    std::uint32_t at = grammar.tables.terminal_name_index[code - 1];
    if (at >= sizes.terminal_name_table) return std::nullopt;
    std::uint32_t length = grammar.tables.terminal_name_table[at];
    if (at + 1 + length > sizes.terminal_name_table) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(grammar.tables.terminal_name_table + at + 1), length);
  }

  // Actions share the symbol range with grammar symbols and count down from the top: 65535 is
  // action 1, 65534 is action 2. Anything but an OpOpenStatement action gives nullopt. In the
  // argument pool the element at the action's place must be at least 1, and the one after it is
  // the result.
  std::optional<std::uint16_t> open_statement_slots(std::uint16_t symbol) const {
    if (symbol < kActionCodeBase) return std::nullopt;
    std::uint32_t action = 65536u - symbol;
    if (action < 1 || action > sizes.action_opcodes || action > sizes.action_arg_index) return std::nullopt;
    if (grammar.tables.action_opcodes[action - 1] != OpOpenStatement) return std::nullopt;
    std::uint32_t at = grammar.tables.action_arg_index[action - 1];
    if (at == kNoActionArguments || at + 1 >= sizes.action_arg_pool) return std::nullopt;
    if (grammar.tables.action_arg_pool[at] < 1) return std::nullopt;
    return grammar.tables.action_arg_pool[at + 1];
  }

  // Slots of the statement whose production has OpenStatement(N) before its keyword.
  std::optional<std::size_t> slot_count(std::string_view keyword) const {
    std::optional<std::uint16_t> code;
    // The loop does not stop at a match, so of two terminals with the same name the later code is
    // used. A terminal whose name cannot be read never matches.
    for (std::uint32_t t = TokFirstKeyword; t < grammar.terminal_count && t <= sizes.terminal_name_index; ++t)
      if (terminal_name(t) == keyword) code = static_cast<std::uint16_t>(t);
    if (!code) return std::nullopt;
    for (std::uint32_t p = 0; p < sizes.production_index; ++p) {
      std::uint32_t at = grammar.tables.production_index[p];
      if (at >= sizes.production_pool) continue;
      // The first element is the number of symbols that follow it. A production that would run
      // past the pool is skipped, not cut short.
      std::uint32_t count = grammar.tables.production_pool[at];
      if (at + count >= sizes.production_pool) continue;
      // Stored last symbol first: source symbol j is at at + count - j.
      for (std::uint32_t j = 1; j < count; ++j) {
        // With count 3, source symbols 0, 1 and 2 sit at at + 3, at + 2 and at + 1. The loop
        // starts at j = 1 because the keyword needs a symbol before it to carry the action.
        if (grammar.tables.production_pool[at + count - j] != *code) continue;
        // The action's number is the highest slot index, hence the added 1: a value of 4 means
        // slots 0 to 4, which is 5 slots.
        if (auto slots = open_statement_slots(grammar.tables.production_pool[at + count - (j - 1)]))
          return static_cast<std::size_t>(*slots) + 1;
      }
    }
    return std::nullopt;
  }
};

// A number that cannot be resolved is still shown: with 3 variables, the numbers 2 and 9 give the
// second variable's name followed by #9.
std::string variable_names(const DataSet* data, std::span<const std::int32_t> numbers) {
  std::string out;
  for (std::int32_t number : numbers) {
    if (!out.empty()) out += ' ';
    if (data && number >= 1 && static_cast<size_t>(number) <= data->variable_count())
      out += data->variable(static_cast<size_t>(number)).name;
    else
      out += "#" + std::to_string(number);
  }
  return out;
}

std::string slot_text(const OptionSlot& slot, const DataSet* input, const State* state) {
  const std::int32_t count = slot_count(slot);
  switch (slot.kind) {
    case SlotNumber: {
      // A single number is stored in the slot itself and has no pointer; otherwise the pointer
      // leads to count doubles.
      if (slot.pointer_word == nullptr) return "number " + number_text(slot_number(slot));
      std::string out = "numbers (";
      const auto* values = static_cast<const double*>(slot.pointer_word);
      for (std::int32_t i = 0; i < count; ++i) out += (i ? " " : "") + number_text(values[i]);
      return out + ")";
    }
    case SlotName:
      // The length comes from the slot's count and not from a terminator; a negative count is read
      // as 0.
      return "name " + std::string(static_cast<const char*>(slot.pointer_word),
                                   static_cast<size_t>(std::max(count, 0)));
    case SlotText: {
      // Text slots come in two shapes: a list made by text_list_append, or characters measured by
      // the slot's count.
      if (state && state->list_ids.count(slot.pointer_word)) {
        std::string out = "text list (";
        const auto& list = *static_cast<const std::vector<std::string>*>(slot.pointer_word);
        for (size_t i = 0; i < list.size(); ++i) out += (i ? " " : "") + single_quoted(list[i]);
        return out + ")";
      }
      return "text " + single_quoted(std::string_view(static_cast<const char*>(slot.pointer_word),
                                                      static_cast<size_t>(std::max(count, 0))));
    }
    case SlotDataSet: {
      const DataSet* data = data_set_of(static_cast<DataSetHandle*>(slot_value_pointer(slot)));
      return "data set " + (data ? upper(data->name()) : std::string("(unknown)"));
    }
    case SlotCollection: return "collection";
    default: {
      // Kinds not handled above are read as arrays of variable numbers. Without a pointer or a
      // positive count the result is "variables ()".
      std::span<const std::int32_t> numbers;
      if (slot.pointer_word && count > 0)
        numbers = {static_cast<const std::int32_t*>(slot.pointer_word), static_cast<size_t>(count)};
      return "variables (" + variable_names(input, numbers) + ")";
    }
  }
}

}  // namespace

// The State goes into the map before the services are installed, since they look it up there. The
// hook keeps a plain pointer, which adding other hosts to the map does not disturb.
void install_parser_services(Host& host) {
  auto state = std::make_unique<State>();
  state->host = &host;
  State* raw = state.get();
  states()[&host] = std::move(state);
  host.add_step_end_hook([raw](StepReport&) { end_of_step(*raw); });

  host.install<svc::host_set_trace_state>(set_trace_state);
  host.install<svc::host_parser_handle_a>(parser_handle_a);
  host.install<svc::host_parser_handle_b>(parser_handle_b);
  host.install<svc::host_parser_handle_c>(parser_handle_c);
  host.install<svc::host_parser_get_work_area>(parser_get_work_area);
  host.install<svc::host_parser_attach_step>(parser_attach_step);
  host.install<svc::host_enable_trace_class>(enable_trace_class);
  host.install<svc::host_release_parser_object>(release_parser_object);
  host.install<svc::host_parser_callback_b>(parser_callback_b);
  host.install<svc::host_parser_callback_a>(parser_callback_a);
  host.install<svc::host_get_parser_handle>(get_parser_handle);
  host.install<svc::host_list_count>(list_count);
  host.install<svc::host_list_item>(list_item);
  host.install<svc::host_run_parser>(run_parser);
  host.install<svc::host_dump_parser_tables>(dump_parser_tables);
}

// Does nothing for a host without parser services, so it has to follow install_parser_services.
// The text stays set across steps, as end_of_step does not clear it.
void set_standalone_statements(Host& host, std::string text, std::string library_dir) {
  if (State* state = state_of(host)) {
    state->standalone_text = std::move(text);
    state->standalone_library = std::move(library_dir);
  }
}

void set_parse_observer(Host& host, ParseObserver observer) {
  if (State* state = state_of(host)) state->observer = std::move(observer);
}

// Call it before the step ends, while the records, lists and handles still exist. The current
// host's State is needed to recognise text lists in the slots.
std::string statement_records_text(const ParseView& view) {
  if (view.control == nullptr) return {};
  const State* state = Host::has_current() ? state_of(Host::current()) : nullptr;
  const DataSet* input = nullptr;
  if (view.parser && view.parser->input_data_set())
    input = data_set_of(static_cast<DataSetHandle*>(view.parser->input_data_set()));
  std::string out;
  const StatementNode* proc = view.control->procedure_statement;
  if (proc == nullptr) return "(no procedure statement)\n";
  for (const StatementNode* node = proc; node != nullptr; node = node->next) {
    // The keyword may fill its array with no terminator, so the length is bounded by the array's
    // size.
    std::string keyword(node->keyword, strnlen(node->keyword, sizeof node->keyword));
    out += keyword + "\n";
    std::string flags;
    for (unsigned bit = 0; bit < 256; ++bit)
      if (statement_flag(node->flags.bytes, bit)) flags += " " + std::to_string(bit);
    out += "  flags" + (flags.empty() ? std::string(" none") : flags) + "\n";
    std::optional<std::size_t> slots;
    // A node does not say how many options it has; the grammar does. When the count cannot be
    // found the slots are left unread, because any guess could run past the node.
    if (view.sizes) slots = GrammarReader{*view.descriptor, *view.sizes}.slot_count(keyword);
    if (!slots) {
      out += "  slots not known from the grammar\n";
      continue;
    }
    for (std::size_t k = 0; k < *slots; ++k) {
      const OptionSlot& slot = node->options[k];
      // Absent slots are left out but still counted, so the printed numbers remain the real slot
      // indexes.
      if (slot.kind == SlotAbsent) continue;
      out += "  slot " + std::to_string(k) + " " + slot_text(slot, input, state) + "\n";
    }
  }
  // Direction comes before the name it applies to: A ascending and B descending, not sorted, print
  // as BY A DESCENDING B NOTSORTED.
  if (view.parser && !view.parser->by_variables().empty()) {
    out += "BY";
    for (const auto& by : view.parser->by_variables()) {
      out += (by.descending ? " DESCENDING " : " ") + variable_names(input, std::span(&by.number, 1));
    }
    if (view.parser->by_notsorted()) out += " NOTSORTED";
    out += "\n";
  }
  return out;
}

}  // namespace emu
