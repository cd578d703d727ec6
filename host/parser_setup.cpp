/*
 * Prepares and runs the host's parser for a procedure step. The set-up puts a control block in the
 * current step record and turns the DEBUG option into trace bytes; a descriptor is then copied
 * from the module's grammar, two host routines are registered and the parse runs. The order
 * matters, since the run works on the control block that the set-up made. A failed allocation or
 * registration sets the return code where it occurs, so callers only pass the failure on.
 */
#include "parser_setup.h"

#include <cstring>
#include <string_view>

#include "messages.h"
#include "pool.h"
#include "services.h"
#include "statement.h"
#include "status.h"

namespace host {
namespace {

constexpr std::size_t kDebugBufferBytes = 200;
constexpr std::int64_t kControlBlockBytes = sizeof(ParseControlBlock);
constexpr std::int64_t kDescriptorBytes = sizeof(GrammarDescriptor);

// The host routine at a service slot: registered with the host, never called here.
template <typename S>
void* service_address() {
  // Taking an address marks its interface as used, even though the routine is not called here.
  g_context->interface_used[S::interface_number] = 1;
  return reinterpret_cast<void*>(g_context->interfaces[S::interface_number][S::slot]);
}

bool all_blank(std::string_view text) {
  for (char c : text)
    if ((g_context->char_class[static_cast<unsigned char>(c)] & kCharBlank) == 0) return false;
  return true;
}

void upper_case_in_place(char* text, std::size_t length) {
  // An active locale leaves the conversion to the host; otherwise each byte goes through the map.
  // The unsigned cast there keeps bytes above 127 from becoming negative indexes.
  if (g_context->locale != nullptr && g_context->locale->active != 0) {
    host_upcase(text, static_cast<int64_t>(length));
    return;
  }
  for (std::size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>(g_context->upcase_map[static_cast<unsigned char>(text[i])]);
}

// The table on which the parser routines are registered: that of the record opening the
// alternative step record, else that of the current step's outer record; the value 1
// there stands for the current step itself.
NamedSlotTable* registration_table() {
  StepRecord* step = g_context->step;
  StepRecord* base = g_context->alt_step ? g_context->alt_step : step;
  void* opening = base->outer;
  StepRecord* chosen =
      opening == reinterpret_cast<void*>(1) || opening == nullptr ? step : static_cast<StepRecord*>(opening);
  return chosen->slots;
}

template <typename S>
bool register_parser_routine(NamedSlotTable* table, std::uint64_t& handle_field) {
  // A handle that is already set counts as registered, so a routine is not registered twice for
  // one descriptor. The field is written only on success.
  if (handle_field != 0) return true;
  void* handle = nullptr;
  if (host_register_callback(service_address<S>(), &handle, table, g_module_data) != 0) {
    message<msg::host::parser_not_registered>();
    host_set_return_code(kReturnParserRegistration, 0);
    return false;
  }
  handle_field = reinterpret_cast<std::uint64_t>(handle);
  return true;
}

}  // namespace

bool genv_read_debug_option() {
  StepRecord* step = g_context->step;
  auto* control = static_cast<ParseControlBlock*>(
      util_pool_alloc_flags(g_context->pool_a, kControlBlockBytes, pool_flags::kLargeSlot));
  if (control == nullptr) {
    host_report_no_memory(kControlBlockBytes);
    host_set_return_code(kReturnNoMemory, 0);
    return false;
  }
  step->parse_control_slot = control;
  host_parser_attach_step(step->slots, step);
  host_parser_get_work_area(step->slots, reinterpret_cast<void**>(&control->parser_work_word));
  control->parser_handle_a = reinterpret_cast<std::uint64_t>(host_parser_handle_a(0));
  control->parser_handle_b = reinterpret_cast<std::uint64_t>(host_parser_handle_b(0));
  control->parser_handle_c = reinterpret_cast<std::uint64_t>(host_parser_handle_c(0));
  host_set_trace_state(0, -2);

  int64_t reported_length = 0;
  const char* option = host_get_graphics_option("DEBUG", &reported_length);
  // Tracing is optional: a missing, empty or all-blank option is still a successful set-up, and
  // false is kept for a failed allocation.
  if (option == nullptr) return true;
  const std::string_view text(option);  // measured to its NUL; the reported length is not used
  if (text.empty() || all_blank(text)) return true;

  char local[kDebugBufferBytes];
  char* buffer = local;
  // The copy carries no terminating NUL, so a text of exactly 200 bytes still fits the local
  // buffer; one of 201 bytes goes to the pool.
  const bool allocated = text.size() > kDebugBufferBytes;
  if (allocated) {
    buffer = static_cast<char*>(
        util_pool_alloc_flags(g_context->pool_a, static_cast<int64_t>(text.size()), pool_flags::kLargeSlot));
    if (buffer == nullptr) {
      host_report_no_memory(static_cast<int64_t>(text.size()));
      host_set_return_code(kReturnNoMemory, 0);
      return false;
    }
  }
  std::memcpy(buffer, text.data(), text.size());
  upper_case_in_place(buffer, text.size());
  const std::string_view upper(buffer, text.size());
  // A substring is enough: "syntax, sem" is searched as "SYNTAX, SEM" and sets both bytes, while
  // "sem" alone sets only semantic_trace.
  control->syntax_trace = upper.find("SYN") != std::string_view::npos ? 1 : 0;
  control->semantic_trace = upper.find("SEM") != std::string_view::npos ? 1 : 0;
  if (allocated) util_pool_free(g_context->pool_a, buffer, 0, pool_flags::kFreeAny);
  return true;
}

GrammarDescriptor* host_create_statement_parser(const ModuleGrammar& grammar) {
  auto* descriptor = static_cast<GrammarDescriptor*>(
      util_pool_alloc_flags(g_context->pool_a, kDescriptorBytes, pool_flags::kWork));
  if (descriptor == nullptr) {
    host_report_no_memory(kDescriptorBytes);
    host_set_return_code(kReturnNoMemory, 0);
    return nullptr;
  }
  std::memcpy(descriptor, &grammar.template_of(), sizeof(GrammarDescriptor));
  // The tables go in after the template copy, which overwrites the whole descriptor and would wipe
  // them if it came later.
  descriptor->tables = grammar.tables_of();
  return descriptor;
}

int32_t host_run_statement_parser(GrammarDescriptor* descriptor, int32_t a) {
  ParseControlBlock* control = step_parse_control();
  if (control == nullptr || descriptor == nullptr) return kParserNotStarted;
  NamedSlotTable* table = registration_table();
  // The second routine is not tried when the first fails. Either failure frees the descriptor, so
  // the caller's pointer is dead after it.
  if (!register_parser_routine<svc::host_parser_callback_b>(table, descriptor->registration_handle_1) ||
      !register_parser_routine<svc::host_parser_callback_a>(table, descriptor->registration_handle_2)) {
    // The host takes the descriptor over only with the parse; one that never got there is
    // the module's to give back.
    util_pool_free(g_context->pool_a, descriptor, kDescriptorBytes, pool_flags::kFreeAny);
    return kParserNotStarted;
  }
  // Fetched only while the field is zero, so an instance already in the descriptor is kept.
  if (descriptor->parser_instance == 0)
    descriptor->parser_instance = reinterpret_cast<std::uint64_t>(host_get_parser_handle(descriptor));
  // The two bytes make one level: 0 for no trace, 1 for semantic alone, 2 for syntax alone, 3 for
  // both.
  const int32_t level = 2 * control->syntax_trace + control->semantic_trace;
  return host_run_parser(descriptor, control, level, a, 0, 0);
}

StepParse parse_step_statements(const ModuleGrammar& grammar, OptionValueCallback callback) {
  if (!genv_read_debug_option()) return StepParse::StepEnded;
  ParseControlBlock* control = step_parse_control();
  // The callback can be stored only once the set-up has made the control block, and it has to be
  // there before the parse starts.
  control->option_value_callback = callback;
  GrammarDescriptor* descriptor = host_create_statement_parser(grammar);
  if (descriptor == nullptr) return StepParse::StepEnded;
  if (host_run_statement_parser(descriptor, 0) == kParserNotStarted) return StepParse::StepEnded;
  // Any other result of the run is not examined; the error state left in the control block
  // decides.
  return control->error_state != 0 ? StepParse::StatementErrors : StepParse::Parsed;
}

}  // namespace host
