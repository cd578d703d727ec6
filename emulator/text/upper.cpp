/*
 * Copies the text, then raises ASCII letters in place, whatever the locale.
 */
#include "text/upper.h"

namespace emu {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace emu
