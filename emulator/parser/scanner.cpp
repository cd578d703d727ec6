/*
 * Cuts statement text into tokens, one for each call of Scanner::next(), with code, spelling,
 * value and position. next() chooses a branch from the first characters and hands strings,
 * numbers, words and nameless character formats to helpers that complete the token it has begun.
 * advance() moves the offset and keeps line and column in step with it. set_mode() changes how the
 * characters that follow are cut, so it must be called before the token it concerns is fetched.
 * Errors in the text are reported in token.error.
 */
#include "scanner.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "abi_parse.h"
#include "text/upper.h"

namespace vu::parser {
namespace {

// The order matters: next() adds a character's index here to TokPercent to get its code, so the
// token codes must run in this same order.
constexpr std::string_view kPunctuation = "%(),-/:=";
constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::uint64_t kMissingBits = 0xFFFFD10000000000ull;

// Bytes from 0x80 up count as letters, which keeps the several bytes of a UTF-8 letter together in
// one word.
bool is_word_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool is_word_char(char c) { return is_word_start(c) || std::isdigit(static_cast<unsigned char>(c)); }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

using emu::upper;

// Reads at most `max_digits` digits and leaves `at` behind them, so the caller can tell from `at`
// how many there were. With no digit, both `at` and `value` stay as they are.
bool read_int(std::string_view text, std::size_t& at, std::size_t max_digits, int& value) {
  std::size_t start = at;
  while (at < text.size() && at - start < max_digits && is_digit(text[at])) ++at;
  if (at == start) return false;
  std::from_chars(text.data() + start, text.data() + at, value);
  return true;
}

// ddMONyy[yy]
bool parse_date(std::string_view text, std::size_t& at, double& days) {
  int day = 0, year = 0;
  if (!read_int(text, at, 2, day)) return false;
  if (at + 3 > text.size()) return false;
  std::string month_name = upper(text.substr(at, 3));
  at += 3;
  int month = 0;
  for (std::size_t m = 0; m < kMonths.size(); ++m)
    if (kMonths[m] == month_name) month = static_cast<int>(m) + 1;
  std::size_t year_start = at;
  if (month == 0 || !read_int(text, at, 4, year)) return false;
  // Two-digit years fall in 1930 to 2029: 29 gives 2029 and 30 gives 1930. Years of one or three
  // digits are refused.
  if (at - year_start == 2)
    year += year < 30 ? 2000 : 1900;
  else if (at - year_start != 4)
    return false;
  // February is listed with 29 days; the test below refuses the 29th in other than leap years, so
  // 29FEB2000 passes and 29FEB1900 does not.
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day < 1 || day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) return false;
  days = days_since_1960(year, month, day);
  return true;
}

// hh:mm[:ss[.fff]]
bool parse_time(std::string_view text, std::size_t& at, double& seconds) {
  int hours = 0, minutes = 0;
  // The hours are limited by their two digits only, not to 23: 25:30 gives 91800 seconds.
  if (!read_int(text, at, 2, hours) || at >= text.size() || text[at] != ':') return false;
  ++at;
  if (!read_int(text, at, 2, minutes) || minutes > 59) return false;
  double secs = 0;
  if (at < text.size() && text[at] == ':') {
    ++at;
    std::size_t start = at;
    while (at < text.size() && (is_digit(text[at]) || text[at] == '.')) ++at;
    std::string part(text.substr(start, at - start));
    char* end = nullptr;
    // strtod must use up the whole run of digits and periods: for "1.2.3" it stops at the second
    // period, and the constant is refused.
    secs = std::strtod(part.c_str(), &end);
    if (part.empty() || *end != '\0' || secs >= 60) return false;
  }
  seconds = hours * 3600.0 + minutes * 60.0 + secs;
  return true;
}

}  // namespace

// The bits form a NaN, which compares unequal to everything, itself included, so a missing value
// cannot be found with ==. Copying the bytes keeps the exact pattern.
double missing_value() {
  double value;
  std::memcpy(&value, &kMissingBits, sizeof value);
  return value;
}

double days_since_1960(int year, int month, int day) {
  // Days from the civil calendar, counted from 1970 and shifted to 1960.
  year -= month <= 2;
  // A 400-year era has a fixed 146097 days. Division in C++ rounds towards zero, so negative years
  // are shifted by 399 first to round down.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  // The year is taken to start on 1 March, which puts the leap day last. 1 January 1960 is thus
  // day 306 of year 1959: era 4 and doe 131427 give -3653 days from 1970, and adding 3653 gives 0.
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days_since_1970 = era * 146097L + static_cast<long>(doe) - 719468L;
  return static_cast<double>(days_since_1970 + 3653);
}

Scanner::Scanner(std::string_view text, std::uint16_t end_code,
                 std::function<std::uint16_t(std::string_view)> keyword_code)
    : text_(text), end_code_(end_code), keyword_code_(std::move(keyword_code)) {}

// Past the end this gives '\0', which is no digit, letter or mark, so the tests that look ahead
// need no bounds check of their own.
char Scanner::peek(std::size_t ahead) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

void Scanner::advance(std::size_t count) {
  for (std::size_t i = 0; i < count && at_ < text_.size(); ++i, ++at_) {
    if (text_[at_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }
}

// Mode 18 makes the next call of next() take raw option text, and drops the text kept from before.
// Mode 14 makes "-" a mark of its own until 114 or 24. Mode 24 ends both states.
void Scanner::set_mode(int mode) {
  if (mode == 18) raw_options_ = true;
  if (mode == 118 || mode == 24) raw_options_ = false;
  if (mode == 18) data_set_options_.clear();
  if (mode == 14) ranges_ = true;
  if (mode == 114 || mode == 24) ranges_ = false;
}

void Scanner::skip_blanks_and_comments(Token& token) {
  // Loops because blanks and comments may follow one another in any number.
  for (;;) {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(peek()))) advance();
    if (peek() == '/' && peek(1) == '*') {
      int line = line_, column = column_;
      std::size_t end = text_.find("*/", at_ + 2);
      if (end == std::string_view::npos) {
        // Moving to the end makes the following call return the end code instead of finding the
        // same open comment again.
        advance(text_.size() - at_);
        token.error = "comment starting at line " + std::to_string(line) + ", column " +
                      std::to_string(column) + " is not closed by */";
        return;
      }
      advance(end + 2 - at_);
      continue;
    }
    return;
  }
}

Token Scanner::next() {
  Token token;
  if (raw_options_) {
    // Data set options are the host's: take everything up to the balancing parenthesis.
    token.line = line_;
    token.column = column_;
    int depth = 0;
    char quote = 0;
    std::size_t start = at_;
    while (at_ < text_.size()) {
      char c = peek();
      // Parentheses inside quotes do not count. A doubled quote needs no case of its own: it
      // closes the string and opens it again at once.
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        // The closing parenthesis is left in place: "where=(a=1) keep=b)" stores "where=(a=1)
        // keep=b", and the scan below then returns the last ")" as an ordinary token.
        if (depth == 0) break;
        --depth;
      }
      advance();
    }
    data_set_options_ = std::string(text_.substr(start, at_ - start));
    raw_options_ = false;
    if (at_ >= text_.size()) {
      token.error = "data set options are not closed by \")\"";
      return token;
    }
  }
  skip_blanks_and_comments(token);
  token.line = line_;
  token.column = column_;
  if (!token.error.empty()) return token;
  if (at_ >= text_.size()) {
    token.code = end_code_;
    return token;
  }
  const char c = peek();
  if (c == ';') {
    advance();
    token.code = TokENDJB;
    token.raw = token.text = ";";
    return token;
  }
  if (c == '\'' || c == '"') return quoted(std::move(token));
  // A sign written right before the digits belongs to the number: no statement has an
  // arithmetic minus, and value lists are separated by blanks ("refline 0 -5", "5 to -5 by
  // -1"). Only a list of ranges ("(0-10 -5 - -1)") reads every "-" as its mark.
  const bool digits_follow = is_digit(peek(1)) || (peek(1) == '.' && is_digit(peek(2)));
  // Comes before the punctuation test, which would take "-" as a mark. "+" is not in that list, so
  // without digits after it, it ends as an unexpected character.
  if ((c == '+' || (c == '-' && !ranges_)) && digits_follow) {
    advance();
    Token t = numeric(std::move(token), c == '-');
    // numeric() starts behind the sign, so the sign is put back into the spelling. A signed number
    // such as -8.2 cannot be a format.
    t.raw.insert(t.raw.begin(), c);
    t.format = false;
    return t;
  }
  // Must come before the test for a missing value, or ".5" would be read as "." and 5.
  if (is_digit(c) || (c == '.' && is_digit(peek(1)))) return numeric(std::move(token), false);
  if (c == '$' && is_digit(peek(1))) return character_width_format(std::move(token));
  if (c == '.') {
    // A missing value: "." or a special missing value ".A" to ".Z", "._".
    advance();
    token.raw = ".";
    // The letter belongs to the period only when it stands alone: ".A" is one token, while ".AB"
    // gives "." and then the word AB.
    if ((std::isalpha(static_cast<unsigned char>(peek())) || peek() == '_') && !is_word_char(peek(1))) {
      token.raw += peek();
      advance();
    }
    token.code = TokMISSING;
    token.text = token.raw;
    // The special missing values share this one number; which letter was written can be told only
    // from the text.
    token.number = missing_value();
    return token;
  }
  if (auto mark = kPunctuation.find(c); mark != std::string_view::npos) {
    advance();
    token.code = static_cast<std::uint16_t>(TokPercent + mark);
    token.raw = token.text = std::string(1, c);
    return token;
  }
  if (is_word_start(c) || (c == '$' && is_word_start(peek(1)))) return word(std::move(token));
  // The character is consumed along with the error, so a caller that goes on scanning does not
  // meet it again.
  advance();
  token.raw = std::string(1, c);
  token.error = "unexpected character \"" + token.raw + "\"";
  return token;
}

// "$" and a width, then the period: a character format without a name ($10.).
Token Scanner::character_width_format(Token token) {
  std::size_t start = at_;
  advance();
  while (is_digit(peek())) advance();
  token.raw = std::string(text_.substr(start, at_ - start));
  if (peek() != '.') {
    token.error = "unexpected \"" + token.raw + "\"";
    return token;
  }
  advance();
  token.raw = token.text = std::string(text_.substr(start, at_ - start));
  token.code = TokFMT;
  return token;
}

// Reads a string between single or double quotes, then decides from the letters after it whether
// it is a plain string, a name or a date, time or datetime constant. token.text gets the content
// without quotes, token.raw the spelling with quotes and suffix.
Token Scanner::quoted(Token token) {
  const char quote = peek();
  std::size_t start = at_;
  advance();
  std::string value;
  for (;;) {
    if (at_ >= text_.size()) {
      // At most 20 characters are kept, as an open string may run on through the rest of the
      // program.
      token.raw = std::string(text_.substr(start, 20));
      token.error = "quoted string starting at line " + std::to_string(token.line) + ", column " +
                    std::to_string(token.column) + " is not closed";
      return token;
    }
    char c = peek();
    advance();
    if (c == quote) {
      // Two quotes in a row stand for one: 'it''s' has the value it's. The other kind of quote is
      // ordinary text here.
      if (peek() == quote) {
        value += quote;
        advance();
        continue;
      }
      break;
    }
    value += c;
  }
  // A suffix letter right after the closing quote makes a constant of another class.
  std::size_t suffix_end = at_;
  while (suffix_end < text_.size() && std::isalpha(static_cast<unsigned char>(text_[suffix_end])))
    ++suffix_end;
  std::string suffix = upper(text_.substr(at_, suffix_end - at_));
  // The letters must be the whole word after the quote. In '01JAN2001'd_1 the word goes on, so the
  // string stays plain and d_1 becomes the next token.
  if (suffix_end < text_.size() && is_word_char(text_[suffix_end])) suffix.clear();
  token.text = value;
  token.code = TokQS;
  if (suffix == "X" || suffix == "N" || suffix == "D" || suffix == "T" || suffix == "DT") {
    advance(suffix.size());
    if (suffix == "N") token.code = TokVLITERAL;
    std::size_t at = 0;
    double number = 0;
    bool ok = true;
    if (suffix == "D") {
      // The constant must be used up to its last character, so '01JAN2001x'd is refused although
      // it begins with a valid date.
      ok = parse_date(value, at, number) && at == value.size();
      token.code = TokDATE;
    } else if (suffix == "T") {
      ok = parse_time(value, at, number) && at == value.size();
      token.code = TokTIME;
    } else if (suffix == "DT") {
      // A date, a colon and a time, joined into seconds: '02JAN1960:01:00'dt is 1 * 86400 + 3600 =
      // 90000.
      double days = 0, seconds = 0;
      ok = parse_date(value, at, days) && at < value.size() && value[at] == ':';
      if (ok) {
        ++at;
        ok = parse_time(value, at, seconds) && at == value.size();
      }
      number = days * 86400.0 + seconds;
      token.code = TokDATETIME;
    }
    token.number = number;
    if (!ok) {
      token.raw = std::string(text_.substr(start, at_ - start));
      token.error = "invalid " +
                    std::string(suffix == "D"   ? "date"
                                : suffix == "T" ? "time"
                                                : "datetime") +
                    " constant " + token.raw;
      token.code = 0;
      return token;
    }
  }
  token.raw = std::string(text_.substr(start, at_ - start));
  return token;
}

// Reads an unsigned number; next() has already passed a sign, and `negative` brings a minus back
// into text and value.
Token Scanner::numeric(Token token, bool negative) {
  std::size_t start = at_;
  bool fraction = false;
  while (is_digit(peek())) advance();
  if (peek() == '.') {
    fraction = true;
    advance();
    while (is_digit(peek())) advance();
  }
  // An "e" is an exponent only when digits follow, with or without a sign. Otherwise it is left
  // for the next token: "5each" gives 5 and the word each.
  if ((peek() == 'e' || peek() == 'E') &&
      (is_digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && is_digit(peek(2))))) {
    // An exponent makes the number a TokNBR even without a period, so 1e3 is not a TokINT.
    fraction = true;
    // Skips the "e" and the character after it, which the test above has shown to be a sign or the
    // first digit.
    advance(2);
    while (is_digit(peek())) advance();
  }
  token.raw = std::string(text_.substr(start, at_ - start));
  // Digits, a period and optional decimals (no exponent) also spell a format: 8.2 or 5.
  const std::size_t period = token.raw.find('.');
  // "8.2" and "5." pass; "12" has no period, ".5" has no width before it and "1.5e3" has an
  // exponent.
  token.format = period != std::string::npos && period > 0 &&
                 token.raw.find_first_not_of("0123456789", period + 1) == std::string::npos;
  std::string digits = (negative ? "-" : "") + token.raw;
  token.number = std::strtod(digits.c_str(), nullptr);
  token.text = digits;
  token.code = fraction ? TokNBR : TokINT;
  // strtod gives infinity for a number beyond the range of a double, such as 1e999.
  if (!std::isfinite(token.number)) {
    token.error = "number " + digits + " is too large";
    token.code = 0;
  }
  return token;
}

// Reads a name and lets the character behind it decide: "work.sales" is a compound name, "date9."
// and "$char8." are formats, and a word without a period is a keyword or a plain name.
Token Scanner::word(Token token) {
  std::size_t start = at_;
  if (peek() == '$') advance();
  while (is_word_char(peek())) advance();
  if (peek() == '.') {
    // A letter after the period means another name part, unless the word began with "$", which
    // only formats do.
    if (is_word_start(peek(1)) && text_[start] != '$') {
      // lib.member: a compound name.
      while (peek() == '.' && is_word_start(peek(1))) {
        advance();
        while (is_word_char(peek())) advance();
      }
      token.code = TokCOMPOUND;
    } else {
      // A format: name, optional width, ".", optional decimals.
      advance();
      while (is_digit(peek())) advance();
      token.code = TokFMT;
    }
    token.raw = token.text = std::string(text_.substr(start, at_ - start));
    return token;
  }
  if (text_[start] == '$') {
    // "$name" without a period is no format.
    token.raw = std::string(text_.substr(start, at_ - start));
    token.error = "unexpected \"" + token.raw + "\"";
    return token;
  }
  token.raw = token.text = std::string(text_.substr(start, at_ - start));
  // Set for keywords and plain names alike; the code tells them apart.
  token.word = true;
  std::string spelling = upper(token.raw);
  // The lookup gets the word in upper case, so keywords match in any case, and 0 means no keyword.
  // token.raw and token.text keep the spelling as written.
  std::uint16_t code = keyword_code_(spelling);
  if (code == 0) code = keyword_code_(spelling + "$");  // the "$" twin of a second spelling
  token.code = code ? code : static_cast<std::uint16_t>(TokNAMEX);
  return token;
}

}  // namespace vu::parser
