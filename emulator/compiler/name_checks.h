// Names where a column, a variable or a dynamic stands: a word there must be a plain name
// (letters, digits and underscores, not starting with a digit), and nothing may join it; a
// name that holds a blank or another character is written as a name literal ('body mass'n).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "compiler/token_cursor.h"

namespace emu::compiler {

// What may join a word that stands where a name must: the signs and words written
// against it (a-b, a.5), or also the words after a blank that start neither an option of
// the context nor a statement (body mass, where "mass" is neither).
enum class NameJoin { Touching, Blank };

// The token at `first` starts a value that names a column, variable or dynamic: refuses a
// word there that is not a plain name, or that other text joins, naming it as `role` (X=, the
// dynamic statement) and giving the name literal to write instead. Quoted texts, name
// literals, lists, signed numbers and expressions such as eval(...) are left to the value
// rules. `context` is the option context of the words that may follow.
void check_name(const TokenCursor& tokens, std::size_t first, NameJoin join, const std::string& role,
                std::string_view context);

}  // namespace emu::compiler
