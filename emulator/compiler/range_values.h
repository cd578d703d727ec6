// Ranges: the LOW-HIGH items of a list of ranges (includeRanges=(MIN-100 150-MAX)), and the
// range a Range statement of a range attribute map gives its colours (LOW[<]-[<]HIGH, or
// Other, Under, Over or Missing for a whole row).
#pragma once

#include "compiler/template_compiler.h"
#include "compiler/token_cursor.h"
#include "compiler/tree_builder.h"
#include "compiler/value_reader.h"

namespace emu::compiler {

// LOW-HIGH of a list of ranges: each end a number or the word MIN or MAX (MIN-100 150-MAX),
// read as a value of kind Range, its text as written and its two ends as entries. `scope` is
// that of the list, which messages name.
Value parse_range_item(TokenCursor& tokens, TreeBuilder& tree, ValueReader& values, const Scope& scope);

// The range of a Range statement, from the token after its keyword: each end a number or one
// of the words of its end (kRangeLowWords, kRangeHighWords), an end excluded by '<'.
RangeSpec parse_range_spec(TokenCursor& tokens, TreeBuilder& tree, ValueReader& values);

}  // namespace emu::compiler
