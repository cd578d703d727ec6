/*
 * Turns tokens into the values and entries of a statement by recursive descent. A named entry
 * reads its value, a value that opens parentheses reads a list, and a list reads further entries
 * and values. The option rule and scope passed down decide which names are accepted, how colours
 * and ranges are read, and how messages describe the place. Tokens come from the shared cursor,
 * and texts and lists are stored through the tree builder.
 */
#include "compiler/value_reader.h"

#include <limits>
#include <vector>

#include "compiler/color_values.h"
#include "compiler/form_checks.h"
#include "compiler/name_checks.h"
#include "compiler/parse_failure.h"
#include "compiler/range_values.h"
#include "compiler/template_language.h"

namespace emu::compiler {

void fail_unknown(const Token& name, const Scope& scope) {
  fail(name.pos, quoted(name.text) + " is not an option of " + scope.description);
}

// The caller must have seen a name followed by '=', because both tokens are taken here without a
// test.
Entry ValueReader::parse_named_entry(const OptionRule* rule, const Scope& scope) {
  Entry e;
  e.name = tree_.text(tokens_.take().text);
  const SourcePos equals = tokens_.take().pos;
  const Token* t = tokens_.peek();
  if (t == nullptr) tokens_.fail_unterminated();
  // "Y= Y=b" or "size= ;": nothing stands between the "=" and what follows it.
  if ((t->kind == TokenKind::Punct && !tokens_.value_punct_at()) || (is_word(*t) && tokens_.punct_at('=', 1)))
    fail(equals, "the value of " + e.name + "= in " + scope.description + " is empty");
  // Names are checked while the tokens of the value are still ahead of the cursor, since the check
  // starts from the cursor's index.
  if (rule != nullptr && (rule->forms & (kColumn | kDynamic)))
    check_name(tokens_, tokens_.at(), NameJoin::Blank, scope.role(e.name), scope.context);
  // The position is copied now because parse_value may read a list, and parse_list forgets passed
  // tokens, after which t no longer points to a live one.
  const SourcePos at = t->pos;
  e.value = parse_value(rule, rule != nullptr ? scope.inside(*rule, e.name) : scope);
  // Without a rule the value is accepted as read, which is how the parts of an expression pass.
  if (rule != nullptr)
    check_value(*rule, e.value, at, "the value of " + e.name + "= in " + scope.description, tmpl_);
  return e;
}

// The token t stays usable after skip(), which only moves the index. It must not be used once
// parse_list has run, because that drops passed tokens.
Value ValueReader::parse_value(const OptionRule* rule, const Scope& inner) {
  const Token* t = tokens_.peek();
  if (t == nullptr) tokens_.fail_unterminated();
  Value v;
  switch (t->kind) {
    case TokenKind::Punct:
      if (t->text == "(") {
        v.kind = ValueKind::List;
        v.entries = parse_list(rule, inner);
        return v;
      }
      if (tokens_.missing_at()) {
        tokens_.skip();
        v.kind = ValueKind::Number;
        v.text = tree_.text(".");
        // The missing value is a number whose text is "." and whose numeric value is NaN, so it
        // must be recognised by the text or a NaN test, not by comparing numbers.
        v.number = std::numeric_limits<double>::quiet_NaN();
        return v;
      }
      if (tokens_.signed_number_at()) {
        const Token& sign = tokens_.take();
        const Token& number = tokens_.take();
        v.kind = ValueKind::Number;
        // The sign and the number are two tokens: "-" and "5" become the text "-5" and the number
        // -5, and the unit is taken from the second.
        v.text = tree_.text(sign.text + number.text);
        v.number = sign.text == "-" ? -number.number : number.number;
        v.unit = tree_.text(number.unit);
        return v;
      }
      fail(t->pos, "value expected, found " + describe(*t));
    case TokenKind::String:
      v.kind = t->suffix == 'x' ? ValueKind::HexLiteral : ValueKind::String;
      v.text = tree_.text(t->value);
      v.quote = t->quote;
      tokens_.skip();
      return v;
    case TokenKind::Number:
      v.kind = ValueKind::Number;
      v.text = tree_.text(t->text);
      v.number = t->number;
      v.unit = tree_.text(t->unit);
      tokens_.skip();
      if (rule != nullptr && (rule->forms & kColor)) take_digits_as_color(v);
      return v;
    case TokenKind::Function:
      v.kind = ValueKind::Function;
      v.text = tree_.text(t->text);
      tokens_.skip();
      return v;
    case TokenKind::Name:
      v.text = tree_.text(t->value);
      tokens_.skip();
      if (t->suffix == 'n') {
        v.kind = ValueKind::NameLiteral;
        return v;
      }
      if (tokens_.punct_at('(')) {
        // eval(...) is an expression of the renderer; any other name( ) is a style element
        // or a list of its own, whose members are the rule's.
        v.kind = ValueKind::Call;
        v.entries = parse_list(equals_ignoring_case(v.text, "eval") ? nullptr : rule, inner);
        return v;
      }
      v.kind = is_color_text(t->text) ? ValueKind::Color : ValueKind::Name;
      if (rule != nullptr && (rule->forms & kColor)) join_color_words(tokens_, tree_, v, false);
      return v;
  }
  fail(t->pos, "value expected");
}

Entries ValueReader::parse_list(const OptionRule* rule, const Scope& scope) {
  // Only the position of '(' is kept, since the loop below forgets the token itself.
  const SourcePos open = tokens_.take().pos;
  // The count covers lists open at the same time, not lists in total: each ')' lowers it again, so
  // any number may follow one another.
  if (++list_depth_ > kDeepestNesting)
    fail(open, "parentheses nested more than " + std::to_string(kDeepestNesting) + " deep");
  // Named entries are looked up only when the rule describes members. In other lists they are read
  // with a null rule and any name is accepted.
  const bool members =
      rule != nullptr && (rule->forms & (kMembers | kStyle | kCall)) && !rule->members.empty();
  const bool names = rule != nullptr && (rule->forms & kColumns);
  const bool colors = rule != nullptr && (rule->forms & kColors);
  const bool ranges = rule != nullptr && (rule->forms & kRanges);
  std::vector<Entry> entries;
  for (;;) {
    // Each entry is complete at this point and holds no token reference, so the window stays small
    // even in a very long list.
    tokens_.forget_read_tokens();
    const Token* t = tokens_.peek();
    if (t == nullptr) fail(open, "'(' opened here is not closed before the end of the text");
    if (t->kind == TokenKind::Punct) {
      if (t->text == ")") {
        tokens_.skip();
        --list_depth_;
        return tree_.list(entries);
      }
      if (t->text == ";")
        fail(t->pos, "';' inside the parentheses opened at " + where(open) + "; ')' expected");
      // Punctuation that cannot start a value is kept as an operator entry, in its place among the
      // others. A sign before a number does start a value, so the tokens n, - and 1 give the two
      // entries n and -1.
      if (!tokens_.value_punct_at() && !ranges) {
        Entry e;
        e.value.kind = ValueKind::Operator;
        e.value.text = tree_.text(t->text);
        entries.push_back(e);
        tokens_.skip();
        continue;
      }
    }
    if (is_word(*t) && tokens_.punct_at('=', 1)) {
      const OptionRule* member = nullptr;
      if (members) {
        // The scope's context was set from the rule's members by Scope::inside, so the name is
        // looked up among the members of this option.
        member = find_option_rule(scope.context, t->text);
        if (member == nullptr) fail_unknown(*t, scope);
      }
      entries.push_back(parse_named_entry(member, scope));
      continue;
    }
    if (names)
      check_name(tokens_, tokens_.at(), NameJoin::Touching, "the " + scope.option + "=() list",
                 scope.context);
    Entry e;
    if (ranges) {
      e.value = parse_range_item(tokens_, tree_, *this, scope);
    } else {
      // The null rule means that a list nested here takes any entries; the colour handling of this
      // list is applied afterwards.
      e.value = parse_value(nullptr, scope);
      if (colors && e.value.kind == ValueKind::Name) join_color_words(tokens_, tree_, e.value, true);
      if (colors) take_digits_as_color(e.value);
    }
    entries.push_back(e);
  }
}

}  // namespace emu::compiler
