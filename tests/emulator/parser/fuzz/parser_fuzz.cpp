// Any text given as a procedure step must parse or fail with diagnostics, never crash.
// Built once per grammar: VU_FUZZ_GRAMMAR names it (testplot, chart, matrix).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "statement_parser.h"
#include VU_FUZZ_GRAMMAR_HEADER

#define VU_FUZZ_JOIN2(a, b) a##b
#define VU_FUZZ_JOIN(a, b) VU_FUZZ_JOIN2(a, b)

namespace {

int touch_token(void*, TokenRecord* token, std::int16_t* action, void*) {
  volatile char sink = 0;
  for (std::size_t i = 0; i < token->length; ++i) sink = static_cast<char>(sink ^ token->text[i]);
  (void)action;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vu::parser::BasicParserHost host;
  host.add_data_set({"WORK.CLASS",
                     {{"Name", false},
                      {"Sex", false},
                      {"Age", true},
                      {"Height", true},
                      {"Weight", true},
                      {"x1", true},
                      {"x2", true},
                      {"Label", true}}});
  host.default_name = "CLASS";
  vu::parser::StatementParser parser(*VU_FUZZ_JOIN(vu_grammar_descriptor_, VU_FUZZ_GRAMMAR)(),
                                     VU_FUZZ_JOIN(vu_grammar_sizes_, VU_FUZZ_GRAMMAR)(), host);
  ParseControlBlock control{};
  control.option_value_callback = touch_token;
  control.syntax_trace = size > 0 && (data[0] & 1);
  control.semantic_trace = size > 0 && (data[0] & 2);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool ok = parser.parse(text, control);
  // Walk what was built the way a module reads it.
  for (StatementNode* node = control.procedure_statement; ok && node; node = node->next) {
    volatile std::uint8_t sink = node->flags.bytes[0];
    (void)sink;
  }
  return 0;
}
