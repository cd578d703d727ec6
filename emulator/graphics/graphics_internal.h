// Helpers shared by the graphics services (graphics.cpp) and the host statements that set
// titles, footnotes, notes and options (graphics_statements.cpp). Internal to the family.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "text/upper.h"

namespace emu::graphics_detail {

inline bool hex_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace emu::graphics_detail
