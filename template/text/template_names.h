// Names in template text: a plain name stands as it is, any other only as a name literal.
#pragma once

#include <string>
#include <string_view>

// A plain name: a letter or underscore, then letters, digits and underscores. Any other name
// (one holding a blank, say) can stand in a template only as a name literal.
bool tpl_is_plain_name(std::string_view name);

// The name literal form of a name: 'name'n with each single quote doubled; empty for an empty name.
std::string tpl_name_literal(std::string_view name);
