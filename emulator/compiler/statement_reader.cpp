/*
 * Reads one statement, from the token after its keyword through its ';', and checks every entry
 * against the language table as it is read. Items before '/' and options after it gather in a
 * Draft and reach the store as finished lists once the ';' is taken. The two reading loops stop at
 * '/' or ';' without taking it, so the caller decides what follows. Faults leave through fail at
 * the first one found, so a caller gets a whole statement or none.
 */
#include "compiler/statement_reader.h"

#include <algorithm>

#include "compiler/form_checks.h"
#include "compiler/name_checks.h"
#include "compiler/parse_failure.h"
#include "compiler/range_values.h"
#include "compiler/repeated_options.h"
#include "compiler/template_language.h"

namespace emu::compiler {

Statement StatementReader::parse(const StatementKeyword& keyword, const Token& keyword_token) {
  return keyword.shape == StatementShape::RangeEntry ? parse_range(keyword, keyword_token)
                                                     : parse_general(keyword, keyword_token);
}

// The table's spelling of a layout kind is preferred to the written one, which serves only where
// the lookup finds nothing.
std::string StatementReader::title(const Statement& s) {
  if (s.keyword->shape != StatementShape::Layout) return std::string(s.keyword->name);
  const LayoutKind* kind = find_layout_kind(s.kind);
  return "layout " + std::string(kind != nullptr ? kind->name : std::string_view(s.kind));
}

Statement StatementReader::parse_general(const StatementKeyword& keyword, const Token& keyword_token) {
  Draft d;
  Statement& s = d.s;
  s.keyword = &keyword;
  s.spelling = tree_.text(keyword_token.text);
  if (keyword.shape == StatementShape::Layout) {
    // The kind has to be read before the scope is built, because option_context chooses the rows
    // of the table by keyword and kind together.
    const Token& kind = tokens_.need();
    if (!is_word(kind)) fail(kind.pos, "layout kind expected after layout, found " + describe(kind));
    if (find_layout_kind(kind.text) == nullptr) fail(kind.pos, "unknown layout kind " + quoted(kind.text));
    s.kind = tree_.text(kind.text);
  }
  const Scope scope{option_context(keyword, s.kind), title(s), {}};
  parse_items(d, scope);
  if (tokens_.punct_at('/')) {
    tokens_.skip();
    // Set even when no option follows, so "/ ;" can be told from a statement without '/'.
    s.has_options = true;
    parse_options(d, scope);
  }
  tokens_.need_terminator("the options of " + quoted(s.spelling));
  // Runs after the ';' is taken, so a missing ';' is reported ahead of a missing role.
  check_required(d, keyword_token.pos);
  // Only options are joined. Items may rightly repeat a name, since each piece can have its own
  // attributes, and joining them would lose which piece they belong to.
  join_repeated(d.options, tree_);
  s.items = tree_.list(d.items);
  s.options = tree_.list(d.options);
  return s;
}

// A Range entry has its range where other statements have items, so neither parse_items nor
// check_required is used and its item list stays empty.
Statement StatementReader::parse_range(const StatementKeyword& keyword, const Token& keyword_token) {
  Draft d;
  Statement& s = d.s;
  s.keyword = &keyword;
  s.spelling = tree_.text(keyword_token.text);
  s.range = tree_.node(parse_range_spec(tokens_, tree_, values_));
  if (tokens_.punct_at('/')) {
    tokens_.skip();
    s.has_options = true;
    parse_options(d, Scope{std::string(keyword.name), std::string(keyword.name), {}});
  }
  tokens_.need_terminator("the options of " + quoted(s.spelling));
  join_repeated(d.options, tree_);
  s.options = tree_.list(d.options);
  return s;
}

// Reads name=value items and values standing alone in any mixture, keeping their order, because a
// piece attribute applies to the piece that follows it.
void StatementReader::parse_items(Draft& d, const Scope& scope) {
  const Statement& s = d.s;
  // The row with the empty name describes values standing alone; null means the statement takes
  // none.
  const OptionRule* alone = find_option_rule(scope.context, "");
  std::size_t alone_count = 0;
  std::size_t piece_start = 0;  // the first item after the last value standing alone
  for (;;) {
    const Token* t = tokens_.peek();
    if (t == nullptr) tokens_.fail_unterminated();
    if (t->kind == TokenKind::Punct && (t->text == ";" || t->text == "/")) return;
    // Looking ahead for '=' comes before the keyword test below, so an item whose name is also a
    // statement keyword is still read as an item.
    if (is_word(*t) && tokens_.punct_at('=', 1)) {
      const OptionRule* rule = find_option_rule(scope.context, t->text);
      if (rule == nullptr) fail_unknown(*t, scope);
      if (rule->side == Side::Option)
        fail(t->pos, quoted(t->text) + " is an option of " + scope.description +
                         ": it stands after '/', not before it");
      // A role is searched for from item 0, whatever pieces stand between; a piece attribute only
      // from piece_start.
      if (rule->side == Side::Role && given_since(d.items, 0, t->text))
        fail(t->pos,
             "the role " + t->text + "= of " + scope.description + " is given twice: a role names one value");
      // The attributes of a piece stand before it, and each piece may have its own.
      if (rule->side == Side::Piece && given_since(d.items, piece_start, t->text))
        fail(t->pos, "the " + t->text + "= of " + scope.description +
                         " is given twice before one piece: each piece takes it once");
      d.items.push_back(values_.parse_named_entry(rule, scope));
      continue;
    }
    if (t->kind == TokenKind::Punct && !tokens_.value_punct_at())
      fail(t->pos, "unexpected " + describe(*t) + " in statement " + quoted(s.spelling));
    // A column may be named like a statement keyword, so such a word is taken as the column while
    // a slot is free. With one slot, the first keyword becomes the column and a second one means
    // that the ';' was forgotten.
    const bool column_slot = alone != nullptr && (alone->forms & kColumn) && alone_count < s.keyword->items;
    if (tokens_.keyword_at() && !column_slot) tokens_.fail_unterminated_before(*t);
    if (alone == nullptr || s.keyword->items == 0)
      fail(t->pos, scope.description + " takes no value standing alone before '/': found " + describe(*t));
    if (alone_count == s.keyword->items)
      fail(t->pos, scope.description + " takes at most " + std::to_string(s.keyword->items) +
                       " value standing alone before '/': found another, " + describe(*t));
    if (alone->forms & kColumn)
      check_name(tokens_, tokens_.at(), NameJoin::Blank, "the column of " + s.spelling, scope.context);
    Entry e;
    // Copied before the value is read: a long list can make the cursor forget tokens, and t would
    // no longer be usable.
    const SourcePos at = t->pos;
    e.value = values_.parse_value(alone, scope);
    check_value(*alone, e.value, at, "the value standing alone in " + scope.description, tmpl_);
    d.items.push_back(e);
    ++alone_count;
    // With a piece attribute a, "a=1 X a=2 Y" is accepted: after X this becomes 2, so the search
    // for the second a= starts past the first. In "a=1 a=2 X" it is still 0 and the second a= is
    // refused.
    piece_start = d.items.size();
  }
}

bool StatementReader::given_since(const std::vector<Entry>& items, std::size_t from, std::string_view name) {
  return std::any_of(items.begin() + static_cast<std::ptrdiff_t>(from), items.end(),
                     [&](const Entry& e) { return equals_ignoring_case(e.name, name); });
}

// An option has one of three forms, tried in this order: name=value, name(...) and the bare name.
// Repeats are let through here, and join_repeated settles them afterwards.
void StatementReader::parse_options(Draft& d, const Scope& scope) {
  const Statement& s = d.s;
  for (;;) {
    const Token* t = tokens_.peek();
    if (t == nullptr) tokens_.fail_unterminated();
    if (t->kind == TokenKind::Punct && t->text == ";") return;
    if (t->kind == TokenKind::Punct && t->text == "/")
      fail(t->pos, "second '/' in statement " + quoted(s.spelling));
    if (!is_word(*t)) fail(t->pos, "option name expected, found " + describe(*t));
    // May be null; each branch below tests it before use, so that an unknown name gets the message
    // fitting its form.
    const OptionRule* rule = find_option_rule(scope.context, t->text);
    if (tokens_.punct_at('=', 1)) {
      if (rule == nullptr) fail_unknown(*t, scope);
      if (rule->side == Side::Role)
        fail(t->pos,
             quoted(t->text) + " is a role of " + scope.description + ": it stands before '/', not after it");
      if (rule->side == Side::Piece)
        fail(t->pos, quoted(t->text) + " belongs to a piece of " + scope.description +
                         ": it stands before the piece it applies to, not after '/'");
      d.options.push_back(values_.parse_named_entry(rule, scope));
      continue;
    }
    if (rule != nullptr && (rule->forms & kCall) && tokens_.punct_at('(', 1)) {
      Entry e;
      e.name = tree_.text(t->text);
      // The cursor still stands on the name, so the value is read from the name on, parentheses
      // included.
      e.value = values_.parse_value(rule, scope.inside(*rule, t->text));
      d.options.push_back(e);
      continue;
    }
    if (rule != nullptr && (rule->forms & kBare)) {
      Entry e;
      e.name = tree_.text(t->text);
      // The value keeps its kind None, which marks a bare option word.
      d.options.push_back(e);
      tokens_.skip();
      continue;
    }
    // Only a keyword that is no option here points to a forgotten ';'. One that is also an option
    // falls through to the message about its missing value.
    if (rule == nullptr && tokens_.keyword_at()) tokens_.fail_unterminated_before(*t);
    if (rule == nullptr) fail_unknown(*t, scope);
    fail(t->pos, "option " + quoted(t->text) + " of " + scope.description + " has no value: it takes " +
                     describe_forms(*rule));
  }
}

// In the table's text, blanks separate the needs and '|' separates the alternatives of one need.
// "a b|c" asks for a, and for b or c; if only a is given, the message names "b= or c=".
void StatementReader::check_required(const Draft& d, SourcePos keyword_pos) const {
  const Statement& s = d.s;
  std::string_view required = s.keyword->required;
  // The lookup cannot fail here: parse_general has already refused a kind that is not in the
  // table.
  if (s.keyword->shape == StatementShape::Layout) required = find_layout_kind(s.kind)->required;
  while (!required.empty()) {
    const std::size_t blank = required.find(' ');
    std::string_view roles = required.substr(0, blank);
    required = blank == std::string_view::npos ? std::string_view() : required.substr(blank + 1);
    bool found = false;
    std::string named;
    for (std::string_view rest = roles; !rest.empty();) {
      const std::size_t bar = rest.find('|');
      const std::string_view role = rest.substr(0, bar);
      rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
      named += (named.empty() ? "" : " or ") + std::string(role) + "=";
      for (const Entry& e : d.items) found = found || equals_ignoring_case(e.name, role);
    }
    if (!found) fail(keyword_pos, title(s) + " needs the role " + named);
  }
  if (s.keyword->item_required &&
      std::none_of(d.items.begin(), d.items.end(), [](const Entry& e) { return e.name.empty(); }))
    fail(keyword_pos, title(s) + " needs " + describe_forms(*find_option_rule(s.keyword->name, "")) +
                          " standing alone before '/'");
}

}  // namespace emu::compiler
