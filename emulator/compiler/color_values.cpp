#include "compiler/color_values.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/parse_failure.h"
#include "compiler/template_language.h"

namespace emu::compiler {
namespace {

bool all_hex_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  });
}

// A colour code of eight hexadecimal digits: 80FF0000, and also 00000000 or 12345E67, which
// read as numbers too and are colours only where a colour stands.
bool is_eight_digit_code(std::string_view text) { return text.size() == 8 && all_hex_digits(text); }

// The words of a colour text written without a blank, from token `index` on: a name, or
// names joined by a touching "-" (very-light-blue), split at each "-" and "_" as the host
// splits a colour's words (very_light_blue). The number of tokens it spans; 0 when no such
// text starts there, or when it names an option or a list.
std::size_t color_text_at(const TokenCursor& tokens, std::size_t index,
                          std::vector<std::string_view>& words) {
  words.clear();
  std::size_t end = index;
  for (;;) {
    const Token* t = tokens.token_at(end);
    if (t == nullptr || !is_word(*t)) return 0;
    for (std::string_view rest = t->text; !rest.empty();) {
      const std::size_t cut = rest.find('_');
      if (cut != 0) words.push_back(rest.substr(0, cut));
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
    const Token* dash = tokens.token_at(end + 1);
    const Token* next = tokens.token_at(end + 2);
    const bool joined = dash != nullptr && next != nullptr && dash->kind == TokenKind::Punct &&
                        dash->text == "-" && is_word(*next) &&
                        dash->pos.offset == t->pos.offset + t->text.size() &&
                        next->pos.offset == dash->pos.offset + 1;
    ++end;
    if (!joined) break;
    ++end;
  }
  if (tokens.punct_at_index(end, '=') || tokens.punct_at_index(end, '(')) return 0;
  return end - index;
}

// A text of words joined by '-' from token `first` to `end` that does not name a colour
// word for word is still one value: read as the host reads a colour, the words after
// those that make one are not looked at (red-sky is red). 1 when its words make a colour.
std::size_t dashed_color(const TokenCursor& tokens, std::size_t first, std::size_t end) {
  std::vector<std::string_view> words;
  (void)color_text_at(tokens, first, words);
  if (words_make_color(words)) return 1;
  std::string spelled;
  for (std::size_t k = first; k < end; ++k) spelled += tokens.token_at(k)->text;
  fail(
      tokens.token_at(first)->pos,
      quoted(spelled) +
          " names no colour: the words of a colour joined by '-' are its lightness, saturation, hue modifier and hue, in that order");
}

}  // namespace

bool is_color_text(std::string_view text) {
  if (text.size() == 8 && equals_ignoring_case(text.substr(0, 2), "CX"))
    return all_hex_digits(text.substr(2));
  if (text.size() == 7 && text.front() == '#') return all_hex_digits(text.substr(1));
  return is_eight_digit_code(text);
}

void take_digits_as_color(Value& v) {
  if (v.kind == ValueKind::Number && v.unit.empty() && is_eight_digit_code(v.text)) v.kind = ValueKind::Color;
}

void join_color_words(TokenCursor& tokens, TreeBuilder& tree, Value& v, bool in_list) {
  // Most colours are a code or one word: nothing goes on after them.
  const Token* after = tokens.peek();
  if (v.kind == ValueKind::Color || after == nullptr || (!is_word(*after) && !tokens.punct_at('-'))) return;
  const std::size_t first = tokens.at() - 1;
  std::vector<std::string_view> words;
  std::vector<std::size_t> text_of_word;  // which text of `ends` each word belongs to
  std::vector<std::size_t> ends;          // the token after each text
  std::vector<std::string_view> text_words;
  for (std::size_t next = first; words.size() <= kMostColorWords;) {
    const std::size_t span = color_text_at(tokens, next, text_words);
    if (span == 0) break;
    words.insert(words.end(), text_words.begin(), text_words.end());
    text_of_word.insert(text_of_word.end(), text_words.size(), ends.size());
    next += span;
    ends.push_back(next);
  }
  ColorWordReader reader;
  std::size_t texts = 0;  // the texts taken while their words made a colour
  for (std::size_t w = 0; w < words.size();) {
    const ColorWordReader::Found found = reader.next(words, w);
    if (found.span == 0) break;
    const bool new_text = w > 0 && text_of_word[w] != text_of_word[w - 1];
    if (in_list && new_text &&
        ((found.part == ColorPart::Hue && reader.has_hue()) || (reader.colour() && !reader.waits_for_hue())))
      break;
    reader.take(words, w, found);
    w += found.span;
    const bool text_ends = w == words.size() || text_of_word[w] != text_of_word[w - 1];
    if (text_ends && reader.colour()) texts = text_of_word[w - 1] + 1;
  }
  if (texts == 0 && !ends.empty() && ends[0] - first > 1) texts = dashed_color(tokens, first, ends[0]);
  if (texts == 0 || ends[texts - 1] - first < 2) return;
  std::string joined;
  for (std::size_t k = first; k < ends[texts - 1]; ++k) {
    const Token& t = *tokens.token_at(k);
    const Token* before = k > first ? tokens.token_at(k - 1) : nullptr;
    if (before != nullptr && t.pos.offset != before->pos.offset + before->text.size()) joined += ' ';
    joined += t.text;
  }
  v.text = tree.text(joined);
  tokens.move_to(ends[texts - 1]);
}

}  // namespace emu::compiler
