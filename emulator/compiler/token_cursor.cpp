/*
 * Serves tokens by their index in the text through a sliding window that is filled only as far as
 * the parse looks. Looking ahead leaves the position alone; taking or skipping moves it, and
 * passed tokens stay stored until forget_read_tokens drops them. begin_statement records the
 * keyword's place and name, which the failure functions later put in their messages.
 */
#include "compiler/token_cursor.h"

#include "compiler/parse_failure.h"
#include "compiler/template_language.h"

namespace emu::compiler {

// With window_start_ 10 and three tokens held, index 14 reads two more. Null means the index is
// past the end or already forgotten; a reader error throws instead.
const Token* TokenCursor::token_at(std::size_t index) const {
  while (window_start_ + window_.size() <= index) {
    Token& t = window_.emplace_back();
    if (!reader_.next(t)) {
      window_.pop_back();
      if (reader_.error()) throw TokenFailure{};
      return nullptr;
    }
  }
  return index >= window_start_ ? &window_[index - window_start_] : nullptr;
}

void TokenCursor::forget_read_tokens() {
  // Stopping at an empty window keeps window_start_ equal to the index of the next token the
  // reader will give, even if at_ was moved beyond it.
  for (; window_start_ < at_ && !window_.empty(); ++window_start_) window_.pop_front();
}

bool TokenCursor::punct_at_index(std::size_t index, char c) const {
  const Token* t = token_at(index);
  return t != nullptr && t->kind == TokenKind::Punct && t->text[0] == c;
}

bool TokenCursor::signed_number_at() const {
  return (punct_at('-') || punct_at('+')) && peek(1) != nullptr && peek(1)->kind == TokenKind::Number;
}

bool TokenCursor::take_punct(char c) {
  if (!punct_at(c)) return false;
  ++at_;
  return true;
}

void TokenCursor::skip_empty_statements() {
  while (punct_at(';')) ++at_;
}

void TokenCursor::begin_statement(const Token& keyword_token) {
  statement_pos_ = keyword_token.pos;
  statement_name_ = keyword_token.text;
}

const Token* TokenCursor::peek_or_unterminated() const {
  if (peek() == nullptr) fail_unterminated();
  return peek();
}

const Token& TokenCursor::need() {
  if (peek() == nullptr) fail_unterminated();
  return take();
}

void TokenCursor::need_terminator(std::string_view after) {
  const Token& t = need();
  if (t.kind != TokenKind::Punct || t.text != ";")
    fail(t.pos, "';' expected after " + std::string(after) + ", found " + describe(t));
}

bool TokenCursor::keyword_at() const {
  const Token* t = peek();
  // A word followed by '=' or '(' is an option or a call, even when it is spelled like a statement
  // keyword.
  return t != nullptr && is_word(*t) && !punct_at('=', 1) && !punct_at('(', 1) &&
         find_statement_keyword(t->text) != nullptr;
}

void TokenCursor::fail_unterminated() const {
  fail(statement_pos_, "statement " + quoted(statement_name_) + " is not terminated by ';'");
}

void TokenCursor::fail_unterminated_before(const Token& t) const {
  fail(t.pos, "';' expected before " + quoted(t.text) + ": the statement " + quoted(statement_name_) +
                  " begun at " + where(statement_pos_) + " is not terminated");
}

}  // namespace emu::compiler
