/*
 * Splits template text into tokens and turns unicode escapes in string contents back into
 * characters. A TokenReader moves one cursor over the text: next() skips blanks, next_token()
 * picks a reader by the first character or two, and that reader records the start, advances and
 * cuts the token's text from the source. The readers report malformed input by throwing
 * TokenizeFailure, which next() turns into the stored error that ends all further reading. Escapes
 * stay untouched in the tokens; unescape_template_string() resolves them as a separate step.
 */
#include "compiler/template_tokenizer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "compiler/template_language.h"

namespace emu {

std::string CompileError::message() const {
  return "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column) + ": " + problem;
}

namespace {
bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string excerpt_around(std::string_view text, std::size_t offset) {
  // An offset past the end is pulled back to it, and one inside a UTF-8 sequence moves to the lead
  // byte, so the excerpt cannot start in the middle of a character.
  offset = std::min(offset, text.size());
  while (offset > 0 && offset < text.size() && is_utf8_continuation(text[offset])) --offset;
  std::size_t from = offset;
  for (std::size_t before = 0; before < kExcerptCharacters / 3 && from > 0;) {
    --from;
    if (!is_utf8_continuation(text[from])) ++before;
  }
  std::size_t to = from;
  // The limit is tested only on a byte that starts a character, so the last character keeps its
  // continuation bytes. With offset 100 in 200 ASCII characters, from is 80 and to ends at 140,
  // with "..." on both sides.
  for (std::size_t characters = 0; to < text.size();) {
    if (!is_utf8_continuation(text[to])) {
      if (characters == kExcerptCharacters) break;
      ++characters;
    }
    ++to;
  }
  std::string out = from > 0 ? "..." : "";
  for (char c : text.substr(from, to - from)) out += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
  if (to < text.size()) out += "...";
  return out;
}

std::string_view token_kind_name(TokenKind kind) {
  // Indexed by the enumerator's value: the order must match TokenKind, and a new kind needs its
  // entry here.
  constexpr std::array<std::string_view, 5> names{"string", "name", "number", "punctuation", "function"};
  return names[static_cast<std::size_t>(kind)];
}

namespace {

// Plain ASCII ranges do not depend on the locale and accept negative char values, which the
// <cctype> functions do not.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return is_letter(c) || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

struct TokenizeFailure {
  SourcePos pos;
  std::string problem;
};

std::string shown(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  if (text.size() > kLongest) return std::string(text.substr(0, kLongest)) + "...";
  return std::string(text);
}

}  // namespace

// The readers move the cursor only through here, which keeps line, column and offset in step with
// at_. The count is in bytes, but the column grows only on bytes that start a character.
void TokenReader::advance(std::size_t count) {
  for (std::size_t i = 0; i < count && at_ < text_.size(); ++i, ++at_) {
    if (text_[at_] == '\n') {
      ++pos_.line;
      pos_.column = 1;
    } else if (!is_utf8_continuation(text_[at_])) {
      ++pos_.column;
    }
  }
  pos_.offset = at_;
}

Token TokenReader::start(TokenKind kind) const {
  Token t;
  t.kind = kind;
  t.pos = pos_;
  return t;
}

void TokenReader::finish(Token& t) const {
  t.text = std::string(text_.substr(t.pos.offset, at_ - t.pos.offset));
}

// A colour code that no identifier or number spells: "#" and six hexadecimal digits, or
// eight hexadecimal digits starting with a digit and holding a letter (80FF0000), also when
// they spell a number too large to be one (1234E567); the colour rules of the value judge
// it further.
std::size_t TokenReader::color_code_length() const {
  // Returns the length of the colour code at the cursor, or 0 to let the caller try the other
  // token kinds.
  std::size_t n = peek() == '#' ? 1 : 0;
  const std::size_t digits_from = n;
  while (is_hex_digit(peek(n))) ++n;
  if (is_name_char(peek(n))) return 0;
  const std::size_t digits = n - digits_from;
  if (digits_from == 1) return digits == 6 ? n : 0;
  if (digits != 8) return 0;
  // A number with an exponent (1234e567) is read as a number.
  std::size_t letters = 0, exponent_at = 0;
  // exponent_at means something only when there is exactly one letter. 80FF0000 has two letters
  // and is a colour; 1234567E has no digit after its E, so it is one too; 12345e67 fits a double
  // and returns 0; 1234E567 overflows and returns 8.
  for (std::size_t k = 0; k < n; ++k)
    if (!is_digit(peek(k))) {
      ++letters;
      exponent_at = (peek(k) == 'e' || peek(k) == 'E') ? k : 0;
    }
  const bool exponent = letters == 1 && exponent_at > 0 && exponent_at + 1 < n;
  if (letters == 0) return 0;
  if (!exponent) return n;
  double value = 0;
  const char* code = text_.data() + at_;
  return std::from_chars(code, code + n, value).ec == std::errc::result_out_of_range ? n : 0;
}

Token TokenReader::next_token() {
  const char c = peek();
  if (c == '"' || c == '\'') return quoted();
  if (is_name_start(c) || (c == '$' && is_name_char(peek(1)))) return name();
  // Tried before number(), which would otherwise read 80FF0000 as 80 with the unit FF0000 and
  // reject it.
  if (c == '#' || is_digit(c)) {
    if (const std::size_t length = color_code_length()) {
      Token t = start(TokenKind::Name);
      advance(length);
      finish(t);
      t.value = t.text;
      return t;
    }
  }
  if (is_digit(c) || (c == '.' && is_digit(peek(1)))) return number();
  if (c == '{') return function_item();
  if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
    throw TokenizeFailure{pos_, "unexpected byte " + std::to_string(static_cast<unsigned char>(c)) +
                                    " outside a quoted string"};
  // Signs end up here as well, so -1.5 gives the punctuation "-" and then the number 1.5.
  Token t = start(TokenKind::Punct);
  advance(1);
  finish(t);
  t.value = t.text;
  return t;
}

Token TokenReader::quoted() {
  Token t = start(TokenKind::String);
  const char quote = peek();
  t.quote = quote;
  advance(1);
  for (;;) {
    // The end is tested by position because peek() returns '\0' both there and for a real zero
    // byte. The error points at the opening quote.
    if (at_ >= text_.size())
      throw TokenizeFailure{t.pos, std::string("unterminated string: no closing ") + quote};
    const char c = peek();
    if (c == quote) {
      // Single-quoted texts double an embedded quote ('O''Brien'n).
      if (quote == '\'' && peek(1) == '\'') {
        t.value += '\'';
        advance(2);
        continue;
      }
      advance(1);
      break;
    }
    t.value += c;
    advance(1);
  }
  const char s = peek();
  // The letter counts as a suffix only when no name character follows: 'a'n is a name literal,
  // while 'a'next is a string and then a name. Setting bit 0x20 lowers N and X.
  if (quote == '\'' && (s == 'n' || s == 'N' || s == 'x' || s == 'X') && !is_name_char(peek(1))) {
    t.suffix = static_cast<char>(s | 0x20);
    if (t.suffix == 'n') t.kind = TokenKind::Name;
    advance(1);
  }
  finish(t);
  return t;
}

Token TokenReader::name() {
  Token t = start(TokenKind::Name);
  if (peek() == '$') advance(1);  // character format: $char20.
  for (;;) {
    while (is_name_char(peek())) advance(1);
    // Style references such as GraphLabelText:fontsize are one name.
    if (peek() == ':' && is_name_start(peek(1))) {
      advance(1);
      continue;
    }
    break;
  }
  // Format names end in a period and optional decimals: best8. dollar10.2
  if (peek() == '.' && !is_name_start(peek(1))) {
    // The period is taken unless a letter or underscore follows, so dollar10.2 is one token but
    // a.b is three.
    advance(1);
    while (is_digit(peek())) advance(1);
  }
  finish(t);
  t.value = t.text;
  return t;
}

Token TokenReader::number() {
  Token t = start(TokenKind::Number);
  while (is_digit(peek())) advance(1);
  if (peek() == '.') {
    advance(1);
    while (is_digit(peek())) advance(1);
  }
  if ((peek() == 'e' || peek() == 'E') &&
      (is_digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && is_digit(peek(2))))) {
    // Covers the "e" and the sign or first digit after it. Without a digit there, the "e" is left
    // to be read as part of the unit.
    advance(2);
    while (is_digit(peek())) advance(1);
  }
  t.value = std::string(text_.substr(t.pos.offset, at_ - t.pos.offset));
  const std::size_t unit_start = at_;
  if (peek() == '%') {
    advance(1);
  } else {
    while (is_name_char(peek())) advance(1);
  }
  t.unit = std::string(text_.substr(unit_start, at_ - unit_start));
  finish(t);
  // Checked after finish() so that the message can show the whole token: 12abc fails here with the
  // unit "abc".
  if (!t.unit.empty() && !word_in(kNumberUnits, t.unit))
    throw TokenizeFailure{t.pos, "malformed number \"" + shown(t.text) + "\""};
  const std::string digits =
      t.value.front() == '.' ? "0" + t.value : t.value;  // from_chars wants a digit first
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), t.number);
  if (status != std::errc() || end != digits.data() + digits.size())
    throw TokenizeFailure{t.pos, "number \"" + shown(t.text) + "\" is out of range"};
  return t;
}

Token TokenReader::function_item() {
  Token t = start(TokenKind::Function);
  while (at_ < text_.size() && peek() != '}') advance(1);
  if (at_ >= text_.size()) throw TokenizeFailure{t.pos, "unterminated in-line function: no closing }"};
  advance(1);
  finish(t);
  t.value = t.text;
  return t;
}

namespace {

int hex_digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a code point already checked by read_unicode_escape(). For example 0x3B1 takes the
// two-byte branch: 0xC0 | 0x0E and 0x80 | 0x31 give CE B1.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Reads one "(*ESC*){unicode 'XXXX'x}" at the start of text; returns the
// number of bytes it spans, 0 when the text does not start with one.
std::size_t read_unicode_escape(std::string_view text, std::uint32_t& code) {
  constexpr std::string_view kPrefix = "(*ESC*){";
  constexpr std::string_view kFunction = "unicode";
  if (text.substr(0, kPrefix.size()) != kPrefix) return 0;
  std::size_t i = kPrefix.size();
  auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_blanks();
  if (!equals_ignoring_case(text.substr(i, kFunction.size()), kFunction)) return 0;
  i += kFunction.size();
  if (i >= text.size() || text[i] != ' ') return 0;
  skip_blanks();
  if (i >= text.size() || (text[i] != '\'' && text[i] != '"')) return 0;
  const char quote = text[i++];
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && hex_digit_value(text[i]) >= 0; ++i, ++digits) {
    // Stopping at six digits keeps value within 24 bits, so the multiplication cannot overflow.
    if (digits == 6) return 0;
    value = value * 16 + static_cast<std::uint32_t>(hex_digit_value(text[i]));
  }
  if (digits == 0 || i >= text.size() || text[i] != quote) return 0;
  ++i;
  if (i >= text.size() || (text[i] != 'x' && text[i] != 'X')) return 0;
  ++i;
  skip_blanks();
  if (i >= text.size() || text[i] != '}') return 0;
  // Surrogates and values above 0x10FFFF have no valid UTF-8 form. code is written only after
  // every check has passed.
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  code = value;
  return i + 1;
}

}  // namespace

bool TokenReader::next(Token& token) {
  // A failure is final: later calls return false without moving the cursor, and the first error is
  // kept.
  if (error_) return false;
  while (at_ < text_.size() && is_space(text_[at_])) advance(1);
  if (at_ >= text_.size()) return false;
  try {
    token = next_token();
  } catch (const TokenizeFailure& failure) {
    error_ = CompileError{failure.pos, failure.problem, {}};
    return false;
  }
  return true;
}

TokenizeResult tokenize(std::string_view text) {
  TokenizeResult result;
  TokenReader reader(text);
  for (Token token; reader.next(token);) result.tokens.push_back(std::move(token));
  // Tokens read before a fault stay in the result beside the error.
  result.error = reader.error();
  return result;
}

std::string unescape_template_string(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  std::string out;
  // Enough for the whole result, as an escape is always longer than the four bytes at most that
  // replace it.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code = 0;
    if (text[i] == '(') {
      if (const std::size_t used = read_unicode_escape(text.substr(i), code)) {
        append_utf8(out, code);
        i += used;
        continue;
      }
    }
    // After a failed match only the "(" is copied, so an escape starting later in the same stretch
    // is still found.
    out += text[i++];
  }
  return out;
}

}  // namespace emu
