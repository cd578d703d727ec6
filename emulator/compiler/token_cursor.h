// The parser's place in the text: the tokens, read as the parse looks at them and forgotten
// once it has passed them, and the statement being read, which the faults of a statement not
// terminated by ';' name.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "compiler/template_tokenizer.h"

namespace emu::compiler {

// A name written without a suffix: a keyword, an option name or a word.
inline bool is_word(const Token& t) { return t.kind == TokenKind::Name && t.suffix == 0; }

class TokenCursor {
 public:
  explicit TokenCursor(TokenReader& reader) : reader_(reader) {}

  // ---- tokens ----
  // The tokens are read as the parse looks at them and forgotten once it has passed them
  // (forget_read_tokens), so that a long text is never held as tokens all at once. A token
  // looked at stays in place until then: the window is a deque, whose growth moves nothing.
  // Tokens are counted from the start of the text; null past its end.
  const Token* token_at(std::size_t index) const;
  const Token* peek(std::size_t ahead = 0) const { return token_at(at_ + ahead); }
  const Token& take() { return *token_at(at_++); }
  // The index of the next token, and the moves past tokens.
  std::size_t at() const { return at_; }
  void skip() { ++at_; }
  void move_to(std::size_t index) { at_ = index; }
  // Only where no reference to a passed token is held: between statements and between
  // the entries of a list.
  void forget_read_tokens();

  bool punct_at(char c, std::size_t ahead = 0) const { return punct_at_index(at_ + ahead, c); }
  bool punct_at_index(std::size_t index, char c) const;
  bool signed_number_at() const;
  // The missing value "." stands wherever a number may.
  bool missing_at() const { return punct_at('.'); }
  // Punctuation that starts a value: a list, a signed number or the missing value.
  bool value_punct_at() const { return punct_at('(') || signed_number_at() || missing_at(); }
  // Moves past the punctuation `c` when it is next.
  bool take_punct(char c);
  void skip_empty_statements();

  // ---- the statement being read ----
  void begin_statement(const Token& keyword_token);
  void end_statement() { statement_name_.clear(); }
  // The statement keyword, as written, of the statement being read; empty between statements.
  const std::string& statement_name() const { return statement_name_; }
  SourcePos statement_pos() const { return statement_pos_; }

  // The next token, or the next token taken: the statement goes on up to its ';'.
  const Token* peek_or_unterminated() const;
  const Token& need();
  void need_terminator(std::string_view after);
  // A statement keyword where a value or an option of the current statement would start:
  // the ';' that ends the statement is missing.
  bool keyword_at() const;
  [[noreturn]] void fail_unterminated() const;
  [[noreturn]] void fail_unterminated_before(const Token& t) const;

 private:
  TokenReader& reader_;
  mutable std::deque<Token> window_;  // the tokens from window_start_ on that have been read
  mutable std::size_t window_start_ = 0;
  std::size_t at_ = 0;
  SourcePos statement_pos_;
  std::string statement_name_;
};

}  // namespace emu::compiler
