// How the compiler refuses a text: it stops at the first fault, throwing where the fault
// lies and what it is; the words its messages use for tokens and places.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "compiler/template_tokenizer.h"

namespace emu::compiler {

// Deeper nesting than any writer produces; the limit keeps a hostile text
// from exhausting the stack in the recursive parse and dump.
inline constexpr std::size_t kDeepestNesting = 200;

// A fault of the text.
struct ParseFailure {
  SourcePos pos;
  std::string problem;
};

// A malformed token: the reader says what it is.
struct TokenFailure {};

[[noreturn]] void fail(SourcePos pos, std::string problem);

// The word in double quotes: "bogus".
std::string quoted(std::string_view word);

// A token as messages name it: '(' , string TEXT (cut after 40 characters), name "x".
std::string describe(const Token& t);

// "line L, column C".
std::string where(const SourcePos& pos);

}  // namespace emu::compiler
