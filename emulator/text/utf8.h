// The UTF-8 check of the texts the host reads (programs, data-set files and their sidecars):
// well-formedness, where the first bad byte stands, and the byte-order mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace emu {

struct Utf8Scan {
  std::size_t first_invalid = std::string_view::npos;  // first byte that is not well-formed UTF-8
  std::uint64_t newlines = 0;                          // before it (all of them when there is none)
};

// One pass over the text (ASCII eight bytes at a time): overlong forms, surrogates, values
// past U+10FFFF and characters cut short are not well-formed.
Utf8Scan scan_utf8(std::string_view text);

// The column (from 1, in characters) of the byte at `at` in its line; the text before it is
// well-formed.
std::size_t utf8_column(std::string_view text, std::size_t at);

// The number of characters of a well-formed text.
std::size_t utf8_length(std::string_view text);

// "byte 0xHH is not valid UTF-8" for the byte at `at`.
std::string invalid_utf8_text(std::string_view text, std::size_t at);

// The text without a leading byte-order mark.
std::string_view without_bom(std::string_view text);

}  // namespace emu
