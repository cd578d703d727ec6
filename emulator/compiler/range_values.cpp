/*
 * Reads ranges from the token cursor in two notations. parse_range_item builds a Range value for a
 * list option, with its two ends as entries; parse_range_spec fills a RangeSpec, which can also
 * exclude an end or be a single word for the whole row. Both hand numbers to the ValueReader and
 * copy words through the TreeBuilder, and both stop with a failure at the first token that does
 * not fit.
 */
#include "compiler/range_values.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/parse_failure.h"
#include "compiler/template_language.h"

namespace emu::compiler {
namespace {

// The word list is a parameter because the lower and upper ends allow different words.
template <std::size_t N>
Value parse_range_bound(TokenCursor& tokens, TreeBuilder& tree, ValueReader& values,
                        const std::array<std::string_view, N>& words, std::string_view which) {
  const Token& t = *tokens.peek_or_unterminated();
  // Missing values are accepted as a bound here, but not as an end in parse_range_item.
  if (t.kind == TokenKind::Number || tokens.signed_number_at() || tokens.missing_at())
    return values.parse_value(nullptr, {});
  if (is_word(t) && word_in(words, t.text)) {
    Value v;
    v.kind = ValueKind::Name;
    v.text = tree.text(t.text);
    tokens.skip();
    return v;
  }
  fail(t.pos, "the " + std::string(which) + " end of the range must be a number or one of its words, found " +
                  describe(t));
}

}  // namespace

Value parse_range_item(TokenCursor& tokens, TreeBuilder& tree, ValueReader& values, const Scope& scope) {
  Value v;
  v.kind = ValueKind::Range;
  // Reads one end and moves past it; `which` only serves the message.
  const auto end = [&](std::string_view which) {
    const Token* t = tokens.peek_or_unterminated();
    if (t->kind == TokenKind::Number || tokens.signed_number_at()) return values.parse_value(nullptr, scope);
    if (is_word(*t) && (equals_ignoring_case(t->text, "min") || equals_ignoring_case(t->text, "max"))) {
      Value word;
      word.kind = ValueKind::Name;
      word.text = tree.text(t->text);
      tokens.skip();
      return word;
    }
    fail(t->pos, "the " + std::string(which) + " end of a range in the " + scope.option +
                     "=() list must be a number, MIN or MAX, found " + describe(*t));
  };
  // The ends are read strictly in order, since each call advances the same cursor.
  Value low = end("lower");
  const Token* dash = tokens.peek_or_unterminated();
  if (dash->kind != TokenKind::Punct || dash->text != "-")
    fail(dash->pos, "'-' expected after " + quoted(low.text) + " in the " + scope.option +
                        "=() list: a range is written LOW-HIGH, found " + describe(*dash));
  tokens.skip();
  Value high = end("upper");
  // The text is rebuilt from both ends, so blanks around the dash vanish: min - 10 gives min-10.
  v.text = tree.text(low.text + "-" + high.text);
  // Two unnamed entries, the lower end first; nothing here checks that low is below high.
  std::vector<Entry> ends(2);
  ends[0].value = low;
  ends[1].value = high;
  v.entries = tree.list(ends);
  return v;
}

RangeSpec parse_range_spec(TokenCursor& tokens, TreeBuilder& tree, ValueReader& values) {
  RangeSpec range;
  const Token& first = *tokens.peek_or_unterminated();
  // With such a word, low and high keep their defaults and no dash is read.
  if (is_word(first) && word_in(kRangeWholeRowWords, first.text)) {
    range.whole_row_word = tree.text(tokens.take().text);
  } else {
    range.low = parse_range_bound(tokens, tree, values, kRangeLowWords, "lower");
    // The sign stands next to the dash on the side it excludes: 0<-10 leaves out 0, and 0-<10
    // leaves out 10.
    range.exclude_low = tokens.take_punct('<');
    const Token& dash = tokens.need();
    if (dash.kind != TokenKind::Punct || dash.text != "-")
      fail(dash.pos, "'-' expected between the ends of the range, found " + describe(dash));
    range.exclude_high = tokens.take_punct('<');
    range.high = parse_range_bound(tokens, tree, values, kRangeHighWords, "upper");
  }
  return range;
}

}  // namespace emu::compiler
