// Tokens of the graph template language.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

struct SourcePos {
  std::size_t offset = 0;  // bytes from the start of the text
  int line = 1;            // from 1
  int column = 1;          // from 1, in characters (a UTF-8 sequence is one)
};

// A rejected text: where and what.
struct CompileError {
  SourcePos pos;
  std::string problem;
  // The statement keyword, as written, of the statement the fault lies in; empty for a
  // fault outside any statement (an unknown keyword, a malformed token between statements).
  std::string statement;
  // "line L, column C: problem"
  std::string message() const;
};

// At most this many characters of the text around a fault are quoted with it.
inline constexpr std::size_t kExcerptCharacters = 60;

// The text around `offset` (a byte offset into `text`) as one line: from a third of
// kExcerptCharacters characters before it, at most kExcerptCharacters characters, line breaks
// and tabs shown as blanks, and "..." where the text goes on beyond either end.
std::string excerpt_around(std::string_view text, std::size_t offset);

enum class TokenKind {
  String,    // "text" or 'text' (doubled '' inside), or the hex literal 'hhhh'x
  Name,      // identifier (a:b joined), format name (best8. $char20. dollar10.2),
             // the name literal 'any text'n, or a colour code that is no identifier:
             // #FF0000, 80FF0000 (eight hexadecimal digits; those that read as
             // a number are one, 00000000, unless too large for one: 1234E567)
  Number,    // 12, 1.5, .5, 1e+06, with an optional unit: 8px 1pct 5%
  Punct,     // one character: ; / = ( ) , < > - + . ...
  Function,  // an in-line function item in braces: {unicode '03B1'x}
};

std::string_view token_kind_name(TokenKind kind);

struct Token {
  TokenKind kind = TokenKind::Punct;
  std::string text;   // exactly as written, quotes and unit included
  std::string value;  // String: contents without quotes ('' undone); Name: the name
                      // (a name literal unquoted); Number: digits without unit;
                      // Punct and Function: the text
  double number = 0;  // Number only
  std::string unit;   // Number only; empty without unit
  char quote = 0;     // String and name literal: the quote character
  char suffix = 0;    // 'n' for a name literal, 'x' for a hex literal, else 0
  SourcePos pos;
};

struct TokenizeResult {
  std::vector<Token> tokens;
  std::optional<CompileError> error;  // set when the text cannot be split
  bool ok() const { return !error; }
};

// Reads the tokens of a text one at a time, from the start, so that a long text is never
// held as tokens all at once.
class TokenReader {
 public:
  explicit TokenReader(std::string_view text) : text_(text) {}

  // Reads the next token into `token`. False at the end of the text, and at a malformed
  // token (unterminated quote or brace item, malformed number, stray byte), which error()
  // then describes; nothing is read after it.
  bool next(Token& token);
  const std::optional<CompileError>& error() const { return error_; }

 private:
  char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  void advance(std::size_t count);
  Token start(TokenKind kind) const;
  void finish(Token& t) const;
  Token next_token();
  std::size_t color_code_length() const;
  Token quoted();
  Token name();
  Token number();
  Token function_item();

  std::string_view text_;
  std::size_t at_ = 0;
  SourcePos pos_;
  std::optional<CompileError> error_;
};

// Splits a template text into tokens. Stops at the first malformed token.
TokenizeResult tokenize(std::string_view text);

// Turns each "(*ESC*){unicode 'XXXX'x}" form (1 to 6 hex digits, either quote)
// back into its character, written as UTF-8. Accepts a string token's contents,
// or its whole text with the enclosing double quotes, which are then removed.
// Text that is not a well-formed unicode escape is kept as it stands.
std::string unescape_template_string(std::string_view text);

}  // namespace emu
