// The log is text a reader reads one line at a time: a character that shows nothing, or
// nothing but a blank, would hide what a message says (a no-break space a word processor
// typed between two words reads as a blank, a zero-width space not at all). Such a
// character is shown as the bytes it is made of, each as \xHH.
#pragma once

#include <string>

namespace emu {

// The line as the log shows it: control characters (U+0000 to U+001F, U+007F to U+009F),
// spaces other than the blank (no-break, en, em, thin, ideographic ...), zero-width and
// direction marks, fillers and tag characters are shown byte by byte as \xHH, lower-case
// hexadecimal digits; every other character, and every byte that is not well-formed UTF-8,
// stays as it is.
std::string log_text(std::string line);

// Whether the character U+`code` is one log_text shows by its bytes.
bool hidden_in_log(char32_t code);

}  // namespace emu
