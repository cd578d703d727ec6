/*
 * Refuses a word or number that is not usable as a plain name and proposes the name literal to
 * write instead. check_name collects the tokens that join the first one into a single spelling,
 * asking bare_option where an option begins, and fails unless the word stood alone and was plain.
 * It only looks ahead by index and leaves the cursor where it was.
 */
#include "compiler/name_checks.h"

#include "compiler/parse_failure.h"
#include "compiler/template_language.h"

namespace emu::compiler {
namespace {

bool bare_option(std::string_view context, std::string_view word) {
  const OptionRule* rule = find_option_rule(context, word);
  return rule != nullptr && (rule->forms & kBare);
}

}  // namespace

void check_name(const TokenCursor& tokens, std::size_t first, NameJoin join, const std::string& role,
                std::string_view context) {
  if (tokens.token_at(first) == nullptr) return;
  const Token& t = *tokens.token_at(first);
  const bool word = is_word(t);
  if (!word && t.kind != TokenKind::Number) return;
  // A word before "(" is a call, not a name.
  if (word && tokens.punct_at_index(first + 1, '(')) return;
  std::string spelled = t.text;
  bool joined = false;
  std::size_t end = t.pos.offset + t.text.size();
  for (std::size_t k = first + 1; tokens.token_at(k) != nullptr; ++k) {
    const Token& next = *tokens.token_at(k);
    // Touching means starting at the offset where the previous token ended: in a-b, "a" ends at 1
    // and "-" starts at 1.
    if (next.pos.offset == end) {
      if (next.kind == TokenKind::Punct &&
          (next.text == ";" || next.text == "/" || next.text == "(" || next.text == ")"))
        break;
      spelled += next.text;
    } else if (join == NameJoin::Blank && (is_word(next) || next.kind == TokenKind::Number) &&
               !tokens.punct_at_index(k + 1, '=') && !tokens.punct_at_index(k + 1, '(') &&
               !bare_option(context, next.text) && find_statement_keyword(next.text) == nullptr) {
      spelled += ' ' + next.text;
    } else {
      break;
    }
    joined = true;
    end = next.pos.offset + next.text.size();
  }
  // A number standing alone passes here.
  if (!joined && (!word || is_plain_name(t.text))) return;
  std::string literal = "'";
  // Quotes are doubled, as a literal requires.
  for (char c : spelled) literal += c == '\'' ? std::string("''") : std::string(1, c);
  literal += "'n";
  fail(
      t.pos,
      "name " + quoted(spelled) + " in " + role +
          " is not a plain name (letters, digits and underscores, not starting with a digit); write it as the name literal " +
          literal);
}

}  // namespace emu::compiler
