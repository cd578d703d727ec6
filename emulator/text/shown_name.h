// How a message shows a name it gives (a variable, a colour, a value): as it stands, but
// between single quotes where a reader could not tell where it begins or ends: an empty name
// ('') and one with a blank at its start or end ('month name ', whose trailing blank is what
// keeps it from naming the variable month name). A quote inside a quoted name is doubled, as
// in a name literal.
#pragma once

#include <string>
#include <string_view>

namespace emu {

std::string shown_name(std::string_view name);

}  // namespace emu
