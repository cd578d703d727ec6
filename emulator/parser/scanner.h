// Token scanner of the statement parser.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vu::parser {

struct Token {
  std::uint16_t code = 0;  // terminal code; 0 is a lexical error (see error)
  bool word = false;       // a plain word, usable as a name where a keyword is not expected
  bool format = false;     // digits and a period (8.2, 5.): also a format without a name
  std::string raw;         // as written (quotes and suffix kept)
  std::string text;        // the value: unquoted text, or the word as written
  double number = 0;       // INT, NBR, DATE, TIME, DATETIME, MISSING
  int line = 1, column = 1;
  std::string error;
};

class Scanner {
 public:
  // keyword_code: the terminal code of an upper-case word, or 0 when it is no keyword.
  Scanner(std::string_view text, std::uint16_t end_code,
          std::function<std::uint16_t(std::string_view)> keyword_code);
  Token next();
  // Scanner modes: 18 reads data set options raw up to the closing parenthesis; 118 ends it;
  // 14 starts a list of value ranges, where "-" always separates (or marks) a bound and is
  // never the sign of a number; 114 ends it; 24 starts a statement. Other modes change
  // nothing here.
  void set_mode(int mode);
  const std::string& data_set_options() const { return data_set_options_; }

 private:
  char peek(std::size_t ahead = 0) const;
  void advance(std::size_t count = 1);
  void skip_blanks_and_comments(Token& token);
  Token quoted(Token token);
  Token numeric(Token token, bool negative);
  Token word(Token token);
  Token character_width_format(Token token);

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1, column_ = 1;
  std::uint16_t end_code_;
  std::function<std::uint16_t(std::string_view)> keyword_code_;
  bool raw_options_ = false;
  bool ranges_ = false;
  std::string data_set_options_;
};

// The missing value that "." and the word MISSING stand for where a number is taken.
double missing_value();

// Days since 1 January 1960 of a civil date; seconds for times.
double days_since_1960(int year, int month, int day);

}  // namespace vu::parser
