// Any grammar source must compile or be rejected with a message, never crash; so must the
// header of its names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "grammarc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  try {
    auto grammar = grammarc::parse_grammar_source(std::string_view(reinterpret_cast<const char*>(data), size),
                                                  "fuzz.grammar");
    (void)grammarc::emit_option_names(grammar.names, "fuzz");
    if (grammar.productions.size() < 200) (void)grammarc::compile(grammar);
  } catch (const grammarc::GrammarError&) {
  }
  return 0;
}
