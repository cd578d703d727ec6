#include "text/log_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace emu {

namespace {

struct CodeRange {
  char32_t first, last;
};

// The characters a reader cannot see, in order.
constexpr std::array<CodeRange, 21> kHidden{{
    {0x0000, 0x001F},    // C0 controls
    {0x007F, 0x009F},    // DELETE and the C1 controls
    {0x00A0, 0x00A0},    // no-break space
    {0x00AD, 0x00AD},    // soft hyphen
    {0x061C, 0x061C},    // Arabic letter mark
    {0x115F, 0x1160},    // Hangul fillers
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x2000, 0x200A},    // en quad to hair space
    {0x200B, 0x200F},    // zero-width space, non-joiner and joiner, left-to-right and right-to-left marks
    {0x2028, 0x2029},    // line and paragraph separators
    {0x202A, 0x202E},    // direction embeddings and overrides
    {0x202F, 0x202F},    // narrow no-break space
    {0x205F, 0x205F},    // medium mathematical space
    {0x2060, 0x2064},    // word joiner and the invisible operators
    {0x2066, 0x206F},    // direction isolates and the deprecated format characters
    {0x3000, 0x3000},    // ideographic space
    {0x3164, 0x3164},    // Hangul filler
    {0xFEFF, 0xFEFF},    // zero-width no-break space (byte-order mark)
    {0xFFA0, 0xFFA0},    // half-width Hangul filler
    {0xFFF9, 0xFFFB},    // interlinear annotation marks
    {0xE0000, 0xE007F},  // tag characters
}};

// The character that begins at `at` and its length in bytes; length 0 when the bytes there
// are not a well-formed UTF-8 character.
struct Decoded {
  char32_t code = 0;
  size_t length = 0;
};

Decoded decode(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  if (at + length > text.size()) return {};
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80) return {};
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

bool plain_ascii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

bool hidden_in_log(char32_t code) {
  const auto* range = std::lower_bound(kHidden.begin(), kHidden.end(), code,
                                       [](const CodeRange& r, char32_t c) { return r.last < c; });
  return range != kHidden.end() && range->first <= code;
}

std::string log_text(std::string line) {
  if (std::all_of(line.begin(), line.end(),
                  [](char c) { return plain_ascii(static_cast<unsigned char>(c)); }))
    return line;
  std::string shown;
  shown.reserve(line.size() + 8);
  for (size_t at = 0; at < line.size();) {
    const Decoded character = decode(line, at);
    const size_t length = character.length == 0 ? 1 : character.length;
    if (character.length == 0 || !hidden_in_log(character.code)) {
      shown.append(line, at, length);
    } else {
      for (size_t i = 0; i < length; ++i) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x",
                      static_cast<unsigned>(static_cast<unsigned char>(line[at + i])));
        shown += escape;
      }
    }
    at += length;
  }
  return shown;
}

}  // namespace emu
