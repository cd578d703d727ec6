// The words of an option's keywords, made from the keyword list the grammar compiler writes:
// each keyword in the case a table asks for, the words a table gives of its own, and the tables
// typed by hand, made only with a row for every keyword; over a list written here and over
// both procedures' generated names. Then the members of a text bundle.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "chart_options.h"
#include "matrix_options.h"
#include "template/plot/plot_display.h"
#include "template/plot/statement_names.h"

namespace vutest {
namespace {

// A keyword list as the grammar compiler writes it: TOPLEFT and XMIN with their words marked
// by capitals, DIAGONAL2 with a digit.
struct Place {
  static constexpr int slot = 7, count = 4;
  static constexpr void each(auto visit) {
    visit(1, "TOP");
    visit(2, "TopLeft");
    visit(5, "DIAGONAL2");
    visit(9, "XMin");
  }
};

TEST(KeywordWords, EachCaseSpellsEveryKeyword) {
  struct Case {
    std::string_view name;
    std::span<const EnumWord> words;
    std::array<std::string_view, 4> expected;
  };
  const Case cases[] = {
      {"lower", keyword_words<Place, WordCase::lower>, {"top", "topleft", "diagonal2", "xmin"}},
      {"upper", keyword_words<Place, WordCase::upper>, {"TOP", "TOPLEFT", "DIAGONAL2", "XMIN"}},
      {"camel", keyword_words<Place, WordCase::camel>, {"Top", "TopLeft", "Diagonal2", "XMin"}},
      {"lower camel", keyword_words<Place, WordCase::lower_camel>, {"top", "topLeft", "diagonal2", "xMin"}},
  };
  constexpr int32_t kCodes[] = {1, 2, 5, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.words.size(), 4u);
    for (size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(c.words[i].code, kCodes[i]);
      EXPECT_EQ(c.words[i].word, c.expected[i]);
    }
  }
}

// Generated codes of Place's keywords; it has no BOTTOM.
struct PlaceCodes {
  static constexpr int topleft = 2, xmin = 9;
};
// Words of a table made over either procedure's codes.
template <class Codes>
constexpr OtherWord kOtherPlaceWords[] = {
    {Codes::topleft, "Corner"}, {Codes::xmin, ""}, {VU_NAME_OR_NONE(Codes, bottom), "Foot"}};

// A word the table gives replaces the keyword's; an empty one writes nothing for it; a word for
// a keyword the option lacks (one the other procedure's grammar has, named through
// VU_NAME_OR_NONE) adds no row. The row of the option is written at the list's slot.
TEST(KeywordWords, ATableGivesOnlyTheWordsThatDiffer) {
  constexpr EnumWordRow row =
      keyword_row<Place, WordCase::camel, kOtherPlaceWords<PlaceCodes>>("place", "Elsewhere");
  EXPECT_EQ(row.option, Place::slot);
  EXPECT_EQ(row.name, "place");
  EXPECT_EQ(row.fallback, "Elsewhere");
  const std::span<const EnumWord> words = row.words;
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(enum_word_of(words, 1), "Top");
  EXPECT_EQ(enum_word_of(words, 2), "Corner");
  EXPECT_EQ(enum_word_of(words, 5), "Diagonal2");
  EXPECT_EQ(enum_word_of(words, 9), "");
  EXPECT_EQ(enum_word_of(words, 3), "");
}

// A table typed by hand passes the check when it has a row for every keyword, an empty word
// among them; one without a row stops the build (tests/template/plot/keyword_without_row.cpp).
constexpr EnumWord kEveryPlace[] = {{9, "x"}, {5, "d"}, {2, ""}, {1, "t"}};
static_assert(covers_every_keyword<Place>("kEveryPlace", kEveryPlace));

// The keywords of another option, which shares TOP's code with Place.
struct Edge {
  static constexpr void each(auto visit) {
    visit(1, "TOP");
    visit(12, "EDGE");
  }
};
struct Mark {
  std::string_view word;
  int32_t place;
};

// keyword_table keeps the rows as they are typed, in their order, keyed by `code` or by the
// member it is given; over KeywordLists, by the keywords of each option in turn.
TEST(KeywordTable, KeepsTheRowsAsTyped) {
  static constexpr auto kWords =
      keyword_table<Place, EnumWord>("kWords", {{9, "x"}, {5, "d"}, {2, ""}, {1, "t"}});
  static constexpr auto kMarks =
      keyword_table<Place, &Mark::place>("kMarks", {{"t", 1}, {"c", 2}, {"d", 5}, {"x", 9}});
  static constexpr auto kBoth = keyword_table<KeywordLists<Place, Edge>, EnumWord>(
      "kBoth", {{1, "t"}, {2, "c"}, {5, "d"}, {9, "x"}, {12, "e"}});
  static_assert(std::is_same_v<decltype(kWords), const std::array<EnumWord, 4>>);
  constexpr std::array<int32_t, 4> kWordCodes{9, 5, 2, 1};
  constexpr std::array<std::string_view, 4> kWordTexts{"x", "d", "", "t"};
  for (size_t i = 0; i < kWords.size(); ++i) {
    EXPECT_EQ(kWords[i].code, kWordCodes[i]);
    EXPECT_EQ(kWords[i].word, kWordTexts[i]);
  }
  ASSERT_EQ(kMarks.size(), 4u);
  EXPECT_EQ(kMarks[1].word, "c");
  EXPECT_EQ(kMarks[1].place, 2);
  EXPECT_EQ(kBoth.size(), 5u);
  std::vector<int32_t> visited;
  KeywordLists<Place, Edge>::each([&](int code, const char*) { visited.push_back(code); });
  EXPECT_EQ(visited, (std::vector<int32_t>{1, 2, 5, 9, 1, 12}));
}

// A text bundle's members: colour, size with its unit, family, weight with the code of BOLD and
// style with the code of ITALIC; the family before the size where the option names it so.
TEST(TextBundle, TheFamilyStandsAfterTheSizeOrBeforeIt) {
  using enum BundleMember;
  struct Member {
    BundleMember member;
    int32_t option, unit_option, emphasis_code;
  };
  struct Case {
    std::string_view name;
    std::array<BundleMemberSlot, 5> members;
    std::array<Member, 5> expected;
  };
  // clang-format off
  const Case cases[] = {
      {"after the size", tpl_text_bundle_members(11, 12, 13, 14, 15, 16, 2, 3),
       {{{color, 11, 0, 0}, {size, 12, 13, 0}, {family, 14, 0, 0}, {weight, 15, 0, 2}, {style, 16, 0, 3}}}},
      {"before the size", tpl_text_bundle_members(11, 12, 13, 14, 15, 16, 2, 3, FamilyPlace::before_size),
       {{{color, 11, 0, 0}, {family, 14, 0, 0}, {size, 12, 13, 0}, {weight, 15, 0, 2}, {style, 16, 0, 3}}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.members.size(); ++i) {
      EXPECT_EQ(c.members[i].member, c.expected[i].member) << i;
      EXPECT_EQ(c.members[i].option, c.expected[i].option) << i;
      EXPECT_EQ(c.members[i].unit_option, c.expected[i].unit_option) << i;
      EXPECT_EQ(c.members[i].emphasis_code, c.expected[i].emphasis_code) << i;
    }
  }
}

// The words of both procedures' grammars: each keyword's word in the case its table writes,
// the capitals of the grammar source marking the words of a keyword.
TEST(KeywordWords, BothProceduresWriteTheirKeywordsInTheTablesCase) {
  namespace chart = chart_options;
  namespace matrix = matrix_options;
  struct Case {
    std::string_view name;
    std::span<const EnumWord> words;
    int32_t code;
    std::string_view word;
  };
  const Case cases[] = {
      {"chart TEXT POSITION=TOPLEFT", keyword_words<chart::text::names::keyword::position, WordCase::camel>,
       chart::text::code::position_topleft, "TopLeft"},
      {"matrix TEXT POSITION=TOPLEFT", keyword_words<matrix::text::names::keyword::position, WordCase::camel>,
       matrix::text::code::position_topleft, "TopLeft"},
      {"chart HIGHCAP=BARBEDARROW",
       keyword_words<chart::highlow::names::keyword::highcap, WordCase::lower_camel>,
       chart::highlow::code::highcap_barbedarrow, "barbedArrow"},
      {"matrix LOWCAP=CLOSEDARROW",
       keyword_words<matrix::highlow::names::keyword::lowcap, WordCase::lower_camel>,
       matrix::highlow::code::lowcap_closedarrow, "closedArrow"},
      {"chart CLIPCAPSHAPE=FILLEDARROW",
       keyword_words<chart::highlow::names::keyword::clipcapshape, WordCase::upper>,
       chart::highlow::code::clipcapshape_filledarrow, "FILLEDARROW"},
      {"chart POLYGON LABELLOC=INSIDEBBOX",
       keyword_words<chart::polygon::names::keyword::labelloc, WordCase::lower_camel>,
       chart::polygon::code::labelloc_insidebbox, "insideBBox"},
      {"matrix XAXIS-like LABELPOS=DATACENTER",
       keyword_words<matrix::colaxis::names::keyword::labelpos, WordCase::camel>,
       matrix::colaxis::code::labelpos_datacenter, "DataCenter"},
      {"chart AXIS FITPOLICY=STACKEDALWAYSTHIN",
       keyword_words<chart::axis::names::keyword::fitpolicy, WordCase::camel>,
       chart::axis::code::fitpolicy_stackedalwaysthin, "StackedAlwaysThin"},
      {"matrix BLOCK VALUEFITPOLICY=SPLITALWAYS",
       keyword_words<matrix::block::names::keyword::valuefitpolicy, WordCase::lower>,
       matrix::block::code::valuefitpolicy_splitalways, "splitalways"},
      {"chart STEP JUSTIFY=RIGHT", tpl_step_justify_row<chart::step::names>.words,
       chart::step::code::justify_right, "Right"},
      {"matrix STEP JUSTIFY=CENTER", tpl_step_justify_row<matrix::step::names>.words,
       matrix::step::code::justify_center, "Center"},
  };
  for (const Case& c : cases) EXPECT_EQ(enum_word_of(c.words, c.code), c.word) << c.name;
  // The list's slot is the option's.
  EXPECT_EQ(chart::text::names::keyword::position::slot, chart::text::slot::position);
  EXPECT_EQ(matrix::highlow::names::keyword::highcap::slot, matrix::highlow::slot::highcap);
}

}  // namespace
}  // namespace vutest
