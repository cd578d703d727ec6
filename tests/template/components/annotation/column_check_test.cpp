// The check every annotation value passes before it is written: type, keyword, range and
// colour rules, and the message each refusal gives.
#include <cmath>
#include <limits>

#include "tests/template/components/annotation/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace annotation_test {
namespace {

using C = AnnoColumn;

struct CheckCase {
  const char* what;
  AnnoColumn column;
  AnnoValue value;
  int32_t result;
  Messages messages;
  std::vector<std::string> args = {};  // of the message, when one is issued
  const char* statement = "";          // the row's function when the row is not drawn without it
};

class ColumnCheckTest : public AnnotationTest {};

// Every refusal names the value, its column and its row (7 here), and what becomes of the row:
// drawn without the value, in the default space, or, for a value its statement needs, not at all.
TEST_F(ColumnCheckTest, EachRuleAcceptsItsValuesAndNamesWhatItRefuses) {
  const CheckCase cases[] = {
      // clang-format off
      // types
      {"character X1", C::X1, text("a"), 1, {id(msg::chart::annotation_column_character)}, {"X1"}},
      {"numeric label", C::Label, number(3), 1, {id(msg::chart::annotation_column_numeric)}, {"LABEL"}},
      {"DISPLAY has no type", C::Display, number(1), 1, {}},
      {"a column without a rule", C::Rotate, number(-400), 0, {}},
      // keywords, ignoring case, on their whole length
      {"layer in lower case", C::Layer, text("front"), 0, {}},
      {"unknown layer", C::Layer, text("middle"), 1, {id(msg::chart::annotation_value_invalid)}, {"middle", "LAYER", "7"}},
      {"leading blank", C::Justify, text(" LEFT"), 1, {id(msg::chart::annotation_value_invalid)}, {" LEFT", "JUSTIFY", "7"}},
      {"blank keyword", C::Anchor, text("   "), 1, {}},
      {"longer word", C::XAxis, text("X22"), 1, {id(msg::chart::annotation_value_invalid)}, {"X22", "XAXIS", "7"}},
      {"drawing space", C::Y2Space, text("WallPercent"), 0, {}},
      {"the statement's drawing space", C::DrawSpace, text("datavalue"), 0, {}},
      {"unknown drawing space of the statement", C::DrawSpace, text("WALL"), 1, {id(msg::chart::annotation_draw_space_invalid)}, {"WALL", "7"}},
      {"unknown drawing space of a coordinate", C::X1Space, text("pct"), 1, {id(msg::chart::annotation_coordinate_space_invalid)}, {"pct", "X1SPACE", "7"}},
      {"blank drawing space", C::DrawSpace, text(" "), 1, {}},
      {"size unit", C::HeightUnit, text("pixel"), 0, {}},
      {"image scale", C::ImageScale, text("FITHEIGHT"), 0, {}},
      {"arrow shape", C::Shape, text("barbed"), 0, {}},
      {"arrow direction", C::Direction, text("BOTH"), 0, {}},
      {"border", C::Border, text("false"), 0, {}},
      {"display", C::Display, text("Outline"), 0, {}},
      {"weight", C::TextWeight, text("heavy"), 1, {id(msg::chart::annotation_value_invalid)}, {"heavy", "TEXTWEIGHT", "7"}},
      // line patterns
      {"pattern name", C::LinePattern, text("MediumDashShortDash"), 0, {}},
      {"pattern number as text", C::LinePattern, text("12"), 0, {}},
      {"pattern 46 as text", C::LinePattern, text("46"), 0, {}},
      {"pattern 47 as text", C::LinePattern, text("47"), 1, {id(msg::chart::annotation_value_invalid)}, {"47", "LINEPATTERN", "7"}},
      {"pattern word", C::LinePattern, text("wavy"), 1, {id(msg::chart::annotation_value_invalid)}, {"wavy", "LINEPATTERN", "7"}},
      {"digits and more", C::LinePattern, text("12)x"), 1, {id(msg::chart::annotation_value_invalid)}, {"12)x", "LINEPATTERN", "7"}},
      {"pattern fraction", C::LinePattern, number(1.5), 0, {}},
      {"pattern 0.5", C::LinePattern, number(0.5), 1, {id(msg::chart::annotation_line_pattern)}, {"0.5", "7"}},
      {"pattern 46.5", C::LinePattern, number(46.5), 1, {id(msg::chart::annotation_line_pattern)}, {"46.5", "7"}},
      {"pattern missing", C::LinePattern, number(kMissing), 0, {}},
      // above zero: an option is left out, a size its statement needs keeps the row from being drawn
      {"width 0", C::Width, number(0), 1, {id(msg::chart::annotation_not_positive)}, {"0", "WIDTH", "7"}},
      {"width 0 of a rectangle", C::Width, number(0), 1, {id(msg::chart::annotation_position_not_positive)}, {"RECTANGLE", "7", "WIDTH", "0"}, "RECTANGLE"},
      {"thickness below 0", C::LineThickness, number(-1), 1, {id(msg::chart::annotation_not_positive)}, {"-1", "LINETHICKNESS", "7"}},
      {"a number named as the data hold it", C::Height, number(-123456789), 1, {id(msg::chart::annotation_position_not_positive)}, {"OVAL", "7", "HEIGHT", "-123456789"}, "OVAL"},
      {"small size", C::TextSize, number(1e-9), 0, {}},
      {"missing height", C::Height, number(kMissing), 1, {}},
      // zero to one
      {"transparency 1", C::Transparency, number(1), 0, {}},
      {"transparency 1.01", C::Transparency, number(1.01), 1, {id(msg::chart::annotation_not_fraction)}, {"1.01", "TRANSPARENCY", "7"}},
      {"corner radius below 0", C::CornerRadius, number(-0.1), 1, {id(msg::chart::annotation_not_fraction)}, {"-0.1", "CORNERRADIUS", "7"}},
      {"fill transparency missing", C::FillTransparency, number(kMissing), 0, {}},
      // category offset
      {"offset -0.5", C::DiscreteOffset, number(-0.5), 0, {}},
      {"offset -0.51", C::DiscreteOffset, number(-0.51), 1, {id(msg::chart::annotation_not_offset)}, {"-0.51", "DISCRETEOFFSET", "7"}},
      {"offset 0.6", C::DiscreteOffset, number(0.6), 1, {id(msg::chart::annotation_not_offset)}, {"0.6", "DISCRETEOFFSET", "7"}},
      {"offset missing", C::DiscreteOffset, number(kMissing), 0, {}},
      // colours: any text but a blank may be written; the writer reads it with the colour
      // table, names an unknown one with its row and draws it gray. A number is read as the
      // code of eight digits it stands for, as the attribute maps read one.
      {"colour name", C::LineColor, text("red"), 0, {}},
      {"colour code", C::FillColor, text("CX00FF80"), 0, {}},
      {"hash colour", C::TextColor, text("#336699"), 0, {}},
      {"not a colour", C::LineColor, text("light"), 0, {}},
      {"a modifier alone", C::LineColor, text("reddish"), 0, {}},
      {"eight decimal digits", C::TextColor, text("00000000"), 0, {}},
      {"eight hexadecimal digits", C::FillColor, text("80FF0000"), 0, {}},
      {"seven digits", C::FillColor, text("8000000"), 0, {}},
      {"colour words", C::TextColor, text("very light blue"), 0, {}},
      {"colour words joined by dashes", C::LineColor, text("very-light-blue"), 0, {}},
      {"colour words joined by underscores", C::LineColor, text("dark_reddish_orange"), 0, {}},
      {"style reference", C::LineColor, text("GraphData1:ContrastColor"), 0, {}},
      {"two colons", C::FillColor, text("a:b:c"), 0, {}},
      {"blank around the colon", C::FillColor, text("a :b"), 0, {}},
      {"colon and quote", C::TextColor, text("x:\";y"), 0, {}},
      {"blank colour", C::LineColor, text(" "), 1, {}},
      {"a code read as a number", C::FillColor, number(801234), 0, {}},
      {"a number that is no code", C::LineColor, number(2.5), 0, {}},
      {"a missing number", C::TextColor, number(kMissing), 1, {}},
      // style elements are written bare: one name
      {"style element", C::FillStyleElement, text("GraphData3"), 0, {}},
      {"style element with a blank", C::LineStyleElement, text("Graph Data"), 1, {id(msg::chart::annotation_value_invalid)}, {"Graph Data", "LINESTYLEELEMENT", "7"}},
      {"style element with a parenthesis", C::TextStyleElement, text("a)"), 1, {id(msg::chart::annotation_value_invalid)}, {"a)", "TEXTSTYLEELEMENT", "7"}},
      // links and image files are written in quotes as they stand
      {"link with & and %", C::Url, text("http://x.org/a?b=1&c=%20"), 0, {}},
      {"link with a quote", C::Url, text("http://x.org/\"a"), 1, {id(msg::chart::annotation_text_unsafe)}, {"http://x.org/\"a", "URL", "7"}},
      {"image with a line break", C::Image, text("a\nb.png"), 1, {id(msg::chart::annotation_file_unsafe)}, {"IMAGE", "7", "IMAGE", "a\nb.png"}, "IMAGE"},
      {"image with a tab", C::Image, text("a\tb.png"), 1, {id(msg::chart::annotation_file_unsafe)}, {"IMAGE", "7", "IMAGE", "a\tb.png"}, "IMAGE"},
      // text that is written quoted and escaped has no rule
      {"font with a quote", C::TextFont, text("Big \"Font\""), 0, {}},
      // clang-format on
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    clear_messages();
    EXPECT_EQ(anno_column_value_usable(c.column, c.value, {7, c.statement}), c.result == 0);
    EXPECT_EQ(messages(), c.messages);
    if (!c.args.empty()) {
      EXPECT_EQ(message_args(0), c.args);
    }
  }
}

TEST_F(ColumnCheckTest, ColumnsAreFoundIgnoringCaseOnTheirWholeLength) {
  AnnoColumn column{};
  ASSERT_TRUE(anno_find_column("label", column));
  EXPECT_EQ(column, C::Label);
  ASSERT_TRUE(anno_find_column("FillTransparency", column));
  EXPECT_EQ(column, C::FillTransparency);
  ASSERT_TRUE(anno_find_column("x1", column));
  EXPECT_EQ(column, C::X1);
  EXPECT_FALSE(anno_find_column("X1 ", column));
  EXPECT_FALSE(anno_find_column("X", column));
  EXPECT_FALSE(anno_find_column("function", column));
}

TEST_F(ColumnCheckTest, TheColumnTableHoldsFortyFourTypedColumnsInItsOrder) {
  EXPECT_EQ(anno_column_info(C::TextStyleElement).name, "TEXTSTYLEELEMENT");
  EXPECT_EQ(anno_column_info(C::Url).name, "URL");
  EXPECT_EQ(static_cast<size_t>(C::Url) + 1, kAnnoTypedColumnCount);
  int numeric = 0;
  int either = 0;
  for (size_t i = 0; i < kAnnoTypedColumnCount; ++i) {
    const AnnoColumnInfo& info = anno_column_info(static_cast<AnnoColumn>(i));
    if (info.expected_type == kAnnoNumeric) ++numeric;
    if (info.expected_type == kAnnoAnyType) {
      // The colour columns take text, and numbers that are colour codes of eight digits.
      EXPECT_EQ(info.rule, AnnoRule::Color) << info.name;
      ++either;
    }
  }
  // TEXTSIZE, X1, Y1, X2, Y2, DISCRETEOFFSET, TRANSPARENCY, LINETHICKNESS, ROTATE, WIDTH,
  // HEIGHT, SCALE, CORNERRADIUS, FILLTRANSPARENCY
  EXPECT_EQ(numeric, 14);
  // TEXTCOLOR, FILLCOLOR, LINECOLOR
  EXPECT_EQ(either, 3);
  EXPECT_EQ(anno_column_info(C::LinePattern).expected_type, kAnnoAnyType);
  EXPECT_EQ(anno_column_info(C::Display).expected_type, kAnnoAnyType);
}

}  // namespace
}  // namespace annotation_test
