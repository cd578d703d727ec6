/*
 * Checks UTF-8 and counts newlines, columns and characters. scan_utf8 takes eight bytes at a time
 * while none has its top bit set, otherwise one character, and stops at the first malformed one
 * with the newlines counted so far. utf8_column and utf8_length count the bytes that are not
 * continuation bytes, which equals the characters only in well-formed text.
 */
#include "text/utf8.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace emu {

namespace {

// Newline bytes in eight ASCII bytes.
int newlines_in(std::uint64_t word) {
  const std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0AULL;  // zero bytes where the newlines are
  // Adding 0x7F to the low seven bits sets a byte's top bit unless they are all zero; the largest
  // sum, 0x7F + 0x7F = 0xFE, carries nothing into the next byte.
  const std::uint64_t nonzero = ((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x;
  // One bit a newline at the bottom of its byte; the multiplication adds the bytes up.
  const std::uint64_t ones = (~nonzero & 0x8080808080808080ULL) >> 7;
  return static_cast<int>((ones * 0x0101010101010101ULL) >> 56);
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

Utf8Scan scan_utf8(std::string_view text) {
  Utf8Scan scan;
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint64_t word;
    if (i + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        scan.newlines += static_cast<std::uint64_t>(newlines_in(word));
        i += sizeof word;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra;
    std::uint32_t code;
    if (c < 0x80) {
      scan.newlines += c == '\n';
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      scan.first_invalid = i;
      return scan;
    }
    // The last byte of the character stands at i + extra: a three-byte lead at 5 in a text of 7
    // bytes gives 5 + 2 >= 7, so it is cut short.
    if (i + extra >= text.size()) {
      scan.first_invalid = i;
      return scan;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if (!continuation(t)) {
        // The lead byte is reported, not the byte that broke the sequence.
        scan.first_invalid = i;
        return scan;
      }
      code = (code << 6) | (t & 0x3F);
    }
    constexpr std::array<std::uint32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
    // C0 80, for example, decodes to 0, below the 0x80 that two bytes must reach.
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      scan.first_invalid = i;
      return scan;
    }
    i += extra + 1;
  }
  return scan;
}

std::size_t utf8_column(std::string_view text, std::size_t at) {
  // Searching from at - 1 keeps a newline at `at` on the line it ends; with at 0 the subtraction
  // would wrap.
  const std::size_t line_start = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;  // npos + 1 is 0
  std::size_t column = 1;
  for (std::size_t i = line_start; i < at; ++i) column += !continuation(static_cast<unsigned char>(text[i]));
  return column;
}

std::size_t utf8_length(std::string_view text) {
  std::size_t length = 0;
  for (const char c : text) length += !continuation(static_cast<unsigned char>(c));
  return length;
}

std::string invalid_utf8_text(std::string_view text, std::size_t at) {
  std::array<char, 8> hex{};
  std::snprintf(hex.data(), hex.size(), "%02X", static_cast<unsigned char>(text[at]));
  return std::string("byte 0x") + hex.data() + " is not valid UTF-8";
}

std::string_view without_bom(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

}  // namespace emu
