// Tables that both procedures fill alike are written once over a statement's generated
// `names` (the struct form of its option slots, flag bits, codes and keyword lists): a function
// template that takes the procedure's `names` as a type and returns the table. These helpers
// serve such definitions: the words of an option's keywords, made from the keyword list the
// grammar compiler writes, and the tables typed by hand over an option's codes, which can only be
// made with a row for every keyword.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "template/plot/attribute_bundles.h"

// The number of an option that one procedure's statement lacks: -1 where its grammar has no
// such name (the writers read -1 as "the statement has no such option"), the generated
// number where it has. `scope` is a dependent scope such as `Names::flag`.
#define VU_NAME_OR_NONE(scope, name)         \
  [] {                                       \
    if constexpr (requires { scope::name; }) \
      return int32_t{scope::name};           \
    else                                     \
      return int32_t{-1};                    \
  }()

// ---------------------------------------------------------------- keyword words

// How a table spells the keywords of its option. The grammar source marks the words of a
// keyword by its capitals (TopLeft); TOPLEFT is then "topleft", "TOPLEFT", "TopLeft" or
// "topLeft", and TOP "top", "TOP", "Top" or "top".
enum class WordCase : uint8_t { lower, upper, camel, lower_camel };

// A word of a table that is not its keyword in the table's case, by the keyword's generated code
// (`Names::code::OPTION_KEYWORD`); an empty word: the template writes none for that keyword. A
// code that is no keyword of the option stops the build. A table made over either procedure's
// names gives a keyword that only one grammar has as VU_NAME_OR_NONE, whose -1 gives no word.
struct OtherWord {
  int32_t code;
  std::string_view word;
};
inline constexpr std::array<OtherWord, 0> kNoOtherWords{};

namespace keyword_words_detail {

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Character `at` of keyword `spelling` (as the grammar source writes it) in case `word_case`.
constexpr char spelled(std::string_view spelling, size_t at, WordCase word_case) {
  const char c = spelling[at];
  switch (word_case) {
    case WordCase::lower: return lower(c);
    case WordCase::upper: return upper(c);
    case WordCase::camel:
    case WordCase::lower_camel: break;
  }
  if (at == 0) return word_case == WordCase::camel ? upper(c) : lower(c);
  // A keyword whose words the source marks keeps its capitals; one in capitals is one word.
  return spelling.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos ? c : lower(c);
}

template <class Option>
consteval size_t text_size() {
  size_t size = 0;
  Option::each([&](int, const char* spelling) { size += std::string_view(spelling).size(); });
  return size;
}

// The option's keywords in one case, one after another: the storage of its words.
template <class Option, WordCase word_case>
inline constexpr auto kText = [] {
  std::array<char, text_size<Option>()> text{};
  size_t at = 0;
  Option::each([&](int, const char* spelling) {
    const std::string_view keyword(spelling);
    for (size_t i = 0; i < keyword.size(); ++i) text[at++] = spelled(keyword, i, word_case);
  });
  return text;
}();

// Not constexpr: a compile-time check that calls one stops the build there, and the
// compiler's account of the call names the table and the keyword (or the code).
void keyword_without_row(const char* table, int code, const char* keyword);
void other_word_without_keyword(int code);

// The row type of a member pointer `Field Row::*`.
template <class Key>
struct RowOf;
template <class Row, class Field>
struct RowOf<Field Row::*> {
  using type = Row;
};

}  // namespace keyword_words_detail

// The words of the keywords of `Option` (a statement's `Names::keyword::OPTION`, as the grammar
// compiler writes it), each its keyword in `word_case` unless `other` gives it another word:
// every keyword of the option has a row, one the grammar adds among them.
template <class Option, WordCase word_case, const auto& other = kNoOtherWords>
inline constexpr auto keyword_words = [] {
  using namespace keyword_words_detail;
  for (const OtherWord& given : other) {
    bool known = given.code == -1;
    Option::each([&](int code, const char*) { known = known || code == given.code; });
    if (!known) other_word_without_keyword(given.code);
  }
  std::array<EnumWord, Option::count> words{};
  size_t row = 0, at = 0;
  Option::each([&](int code, const char* spelling) {
    const std::string_view keyword(spelling);
    std::string_view word(kText<Option, word_case>.data() + at, keyword.size());
    at += keyword.size();
    for (const OtherWord& given : other)
      if (given.code == code) word = given.word;
    words[row++] = {code, word};
  });
  return words;
}();

// The row of option `Option` (its slot and its keywords' words, as in `keyword_words`)
// written as " name=word", `fallback` for a code without a word.
template <class Option, WordCase word_case, const auto& other = kNoOtherWords>
constexpr EnumWordRow keyword_row(std::string_view name, std::string_view fallback = {}) {
  return {Option::slot, name, keyword_words<Option, word_case, other>, fallback};
}

// True when `rows` (rows with a `code`, or the member `key` holding it) has a row for every
// keyword of `Option`; a keyword without one stops the build, naming `table` and the keyword.
// Tables over an option's codes are made by `keyword_table`, which runs it; a table over the
// run record's own values that several options store as given is checked where each option's
// table is made: static_assert(covers_every_keyword<Names::keyword::OPTION>("kTable", kTable)).
template <class Option, class Rows, class Key>
constexpr bool covers_every_keyword(const char* table, const Rows& rows, Key key) {
  Option::each([&](int code, const char* keyword) {
    for (const auto& row : rows)
      if (row.*key == code) return;
    keyword_words_detail::keyword_without_row(table, code, keyword);
  });
  return true;
}
template <class Option, class Rows>
constexpr bool covers_every_keyword(const char* table, const Rows& rows) {
  using Row = std::remove_cvref_t<decltype(*std::begin(rows))>;
  return covers_every_keyword<Option>(table, rows, &Row::code);
}

// A table typed by hand over the codes of `Option`'s keywords (a statement's
// `Names::keyword::OPTION`, or `KeywordLists` of the options it serves), each row holding a code
// in its member `key`: made at compile time only, and only with a row for every keyword, so
// that a keyword the grammar adds stops the build, naming `table` and the keyword.
//   constexpr auto kSides = keyword_table<Names::keyword::position, &Side::position>("kSides", {...});
template <class Option, auto key, size_t N>
consteval auto keyword_table(const char* table,
                             const typename keyword_words_detail::RowOf<decltype(key)>::type (&rows)[N]) {
  covers_every_keyword<Option>(table, rows, key);
  return std::to_array(rows);
}
// The same over rows whose member `code` holds the code: keyword_table<Option, Row>("kTable", {...}).
template <class Option, class Row, size_t N>
consteval std::array<Row, N> keyword_table(const char* table, const Row (&rows)[N]) {
  return keyword_table<Option, &Row::code, N>(table, rows);
}

// The keywords of several options that one table serves, as one list.
template <class... Options>
struct KeywordLists {
  static constexpr void each(auto visit) { (Options::each(visit), ...); }
};

// Where a text bundle names the family: after the size, as most text-attribute options do, or
// before it.
enum class FamilyPlace : uint8_t { after_size, before_size };

// The members of a text bundle: colour, size with its unit, family, weight and style, the family
// before the size where `family_place` says so; `bold` and `italic` are the weight's and the
// style's codes of BOLD and ITALIC.
constexpr std::array<BundleMemberSlot, 5> tpl_text_bundle_members(
    int32_t color, int32_t size, int32_t size_unit, int32_t family, int32_t weight, int32_t style,
    int32_t bold, int32_t italic, FamilyPlace family_place = FamilyPlace::after_size) {
  const BundleMemberSlot sized{BundleMember::size, size, size_unit};
  const BundleMemberSlot named{BundleMember::family, family};
  const bool family_first = family_place == FamilyPlace::before_size;
  return {{{BundleMember::color, color},
           family_first ? named : sized,
           family_first ? sized : named,
           tpl_weight_member(weight, bold),
           tpl_style_member(style, italic)}};
}

// The text bundle of option PREFIX (labelattrs, titleattrs, ...) of a statement's names; a
// FamilyPlace may follow.
#define VU_TEXT_BUNDLE_MEMBERS(names, prefix, ...)                                              \
  tpl_text_bundle_members(                                                                      \
      names::slot::prefix##_color, names::slot::prefix##_size, names::slot::prefix##_size_unit, \
      names::slot::prefix##_family, names::slot::prefix##_weight, names::slot::prefix##_style,  \
      names::code::prefix##_weight_bold, names::code::prefix##_style_italic __VA_OPT__(, ) __VA_ARGS__)
