/*
 * Returns the name unchanged or quoted; testing for empty first keeps front and back valid.
 */
#include "text/shown_name.h"

namespace emu {

std::string shown_name(std::string_view name) {
  if (!name.empty() && name.front() != ' ' && name.back() != ' ') return std::string(name);
  std::string shown = "'";
  for (char c : name) shown += c == '\'' ? std::string("''") : std::string(1, c);
  return shown + "'";
}

}  // namespace emu
