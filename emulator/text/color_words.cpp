/*
 * Matches words against kColorWords, ignoring ASCII case, and tells whether the leading ones make
 * a colour. words_make_color alternates next, which looks up a colour word without changing the
 * reader, with take, which records it and raises part_ so that the parts keep their order. A span
 * of 0 from next ends the loop and never reaches take.
 */
#include "text/color_words.h"

#include <algorithm>

namespace emu {
namespace {

char upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_word(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upper_letter(x) == upper_letter(y);
         });
}

bool hueless(std::string_view word) {
  for (std::string_view rest = kHuelessColorWords; !rest.empty();) {
    const std::size_t blank = rest.find(' ');
    if (same_word(rest.substr(0, blank), word)) return true;
    if (blank == std::string_view::npos) break;
    rest.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

ColorWordReader::Found ColorWordReader::next(std::span<const std::string_view> words, std::size_t at) const {
  for (const ColorWord& w : kColorWords) {
    if (static_cast<int>(w.part) < part_) continue;
    const std::size_t blank = w.words.find(' ');
    if (!same_word(w.words.substr(0, blank), words[at])) continue;
    if (blank == std::string_view::npos) return {w.part, 1};
    // A first word that matches alone is not enough: "very" without dark or light after it passes
    // both entries and ends with span 0.
    if (at + 1 < words.size() && same_word(w.words.substr(blank + 1), words[at + 1])) return {w.part, 2};
  }
  return {};
}

void ColorWordReader::take(std::span<const std::string_view> words, std::size_t at, Found found) {
  const bool is_hue = found.part == ColorPart::Hue;
  colour_ = colour_ || is_hue || found.part == ColorPart::Modifier || (found.span == 1 && hueless(words[at]));
  modifier_ = modifier_ || found.part == ColorPart::Modifier;
  // A second hue may follow a first that no modifier stands before, and nothing after it.
  part_ = static_cast<int>(found.part) + (is_hue && !hue_ && !modifier_ ? 0 : 1);
  // Updated only after part_, which depends on whether an earlier hue was taken: blue leaves part_
  // at 3, green raises it to 4, and then no entry fits.
  hue_ = hue_ || is_hue;
  last_ = found.part;
}

bool words_make_color(std::span<const std::string_view> words) {
  ColorWordReader reader;
  for (std::size_t at = 0; at < words.size() && !reader.colour();) {
    const ColorWordReader::Found found = reader.next(words, at);
    if (found.span == 0) break;
    reader.take(words, at, found);
    at += found.span;
  }
  return reader.colour();
}

}  // namespace emu
