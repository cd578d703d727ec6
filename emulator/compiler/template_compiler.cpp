/*
 * Turns a template text into a CompileResult holding either the tree or one error, and gives the
 * tree its lookups by name, which ignore case. The readers report faults by throwing, and compile
 * turns them into the error.
 */
#include "compiler/template_compiler.h"

#include <atomic>

#include "compiler/parse_failure.h"
#include "compiler/structure_reader.h"

namespace emu {

bool Statement::is(std::string_view keyword_name) const {
  return keyword != nullptr && equals_ignoring_case(keyword->name, keyword_name);
}

const Entry* Statement::find(std::string_view name) const {
  for (const auto* list : {&options, &items})
    for (const Entry& e : *list)
      if (!e.name.empty() && equals_ignoring_case(e.name, name)) return &e;
  return nullptr;
}

bool Template::declares(std::string_view dynamic_name) const {
  for (const auto& d : dynamics)
    if (equals_ignoring_case(d.name, dynamic_name)) return true;
  return false;
}

namespace {

// The offset counts bytes and the column characters: for "a", a newline and a two-byte letter, the
// offset is 4 and the column 2.
SourcePos end_of(std::string_view text) {
  SourcePos pos;
  for (char c : text) {
    if (c == '\n') {
      ++pos.line;
      pos.column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // one a character, not a byte
      ++pos.column;
    }
  }
  pos.offset = text.size();
  return pos;
}

}  // namespace

CompileResult compile(std::string_view text) {
  CompileResult result;
  TokenReader reader(text);
  compiler::StructureReader parser(reader, end_of(text));
  try {
    result.tmpl = parser.run();
    // Atomic, so compiles on several threads get different numbers. The first is 1, which leaves 0
    // for a template that did not come from here.
    static std::atomic<std::uint64_t> compiled{0};
    result.tmpl->serial = ++compiled;
  } catch (const compiler::TokenFailure&) {
    result.error = reader.error();
    result.error->statement = parser.statement_name();
  } catch (const compiler::ParseFailure& failure) {
    // A malformed token anywhere in the text is the error to report, before any fault of
    // the statements: the text does not split into tokens.
    const std::string statement = parser.statement_name();
    for (Token rest; reader.next(rest);) {
    }
    result.error = reader.error() ? *reader.error() : CompileError{failure.pos, failure.problem, statement};
  }
  return result;
}

}  // namespace emu
