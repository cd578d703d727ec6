// Whether a value read is of a form its option's row takes (template_option_forms.h): a
// number, a size, a column, a text, a word of the row, a colour, a style element, a list of
// the row's kind, a declared dynamic variable, a format, an in-line function or nothing.
#pragma once

#include <string>

#include "compiler/template_compiler.h"

namespace emu::compiler {

// Refuses, at `at` (where the value begins), a value of a form `rule` does not take: "`what`
// must be FORMS; found KIND TEXT", or, for a name where only a dynamic variable may stand,
// "dynamic variable NAME is used but not declared". A name of a dynamic variable that `tmpl`
// declares, where one may stand, becomes its reference.
void check_value(const OptionRule& rule, Value& v, SourcePos at, const std::string& what,
                 const Template& tmpl);

}  // namespace emu::compiler
