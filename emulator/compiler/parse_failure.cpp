/*
 * Throws the compiler's parse failures and words the tokens and positions that their messages
 * quote.
 */
#include "compiler/parse_failure.h"

#include <utility>

namespace emu::compiler {

// The exception is not derived from std::exception, so a handler must name ParseFailure.
void fail(SourcePos pos, std::string problem) { throw ParseFailure{pos, std::move(problem)}; }

std::string quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

std::string describe(const Token& t) {
  switch (t.kind) {
    case TokenKind::Punct: return "'" + t.text + "'";
    // Text of exactly 40 characters stays whole.
    case TokenKind::String: return "string " + (t.text.size() > 40 ? t.text.substr(0, 40) + "..." : t.text);
    default: return std::string(token_kind_name(t.kind)) + " " + quoted(t.text);
  }
}

std::string where(const SourcePos& pos) {
  return "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column);
}

}  // namespace emu::compiler
