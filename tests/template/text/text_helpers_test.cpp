/*
 * Pins down the exact text made by the small helpers beneath the template writers: escaping,
 * number formats, colors, name literals and unique names. TemplateOut puts these pieces together,
 * into a string or a host stream, and after a failure keeps the status and writes no more. Tests
 * that reach host services use the fixture, whose step must end clean; the pure number formats
 * need no host.
 */
#include <string>

#include "template/template_status.h"
#include "template/text/color_text.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"
#include "template/text/text_escape.h"
#include "template/text/unique_name.h"
#include "tests/template/text/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace {

using namespace std::string_literals;

std::string escaped(std::string_view text) {
  return std::string(tpl_atom_text(text_escape_markup(text.data(), static_cast<int64_t>(text.size()))));
}

// The texts are std::string because one holds a zero byte, at which a C string would end.
struct EscapeCase {
  std::string given;
  std::string expected;
};

TEST_F(TemplateTextTest, EscapesEachSpecialCharacterAndNothingElse) {
  const EscapeCase cases[] = {
      {"", ""},
      {"plain text, no specials: ' ; / ( ) { }", "plain text, no specials: ' ; / ( ) { }"},
      {"%", kPercentEscape},
      {"&", kAmpersandEscape},
      {"\"", kQuoteEscape},
      {"a&b", "a"s + kAmpersandEscape + "b"},
      {"%start", kPercentEscape + "start"s},
      {"end\"", "end"s + kQuoteEscape},
      {"50% & \"x\"",
       "50"s + kPercentEscape + " " + kAmpersandEscape + " " + kQuoteEscape + "x" + kQuoteEscape},
      {"&&", kAmpersandEscape + std::string(kAmpersandEscape)},
      {"\xCE\xB1\xCE\xB2%\xE2\x80\x94", "\xCE\xB1\xCE\xB2"s + kPercentEscape + "\xE2\x80\x94"},
      // A control character would cut or break the string: a zero byte, a tab, a line end.
      {"a\0b"s, "a(*ESC*){unicode '0000'x}b"},
      {"\t", "(*ESC*){unicode '0009'x}"},
      {"x\n\x1F\x7F", "x(*ESC*){unicode '000A'x}(*ESC*){unicode '001F'x}(*ESC*){unicode '007F'x}"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(escaped(c.given), c.expected) << c.given;
    // The length is computed by a separate function and has to agree with the text really
    // produced.
    EXPECT_EQ(tpl_escaped_length(c.given), static_cast<int64_t>(c.expected.size())) << c.given;
    // The "<" shows that appending keeps what the string already holds.
    std::string appended = "<";
    tpl_escape_append(c.given, appended);
    EXPECT_EQ(appended, "<" + c.expected) << c.given;
  }
  // An escape is 24 characters long and replaces one, so 3 + 23 = 26.
  EXPECT_EQ(escaped("a&b").size(), 26u);  // each escape adds 23 characters
}

TEST_F(TemplateTextTest, EscapeWithoutMemoryReportsItAndGivesNoText) {
  fail_next_call();
  EXPECT_EQ(text_escape_markup("a&b", 3), nullptr);
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(emu::own_message::out_of_memory)});

  std::string text;
  TemplateOut out(text);
  // The failure is set for one call number, counted from the calls made so far, so it has to be
  // set again here.
  fail_next_call();
  out.text("EntryTitle").word("").quoted_text("50%").text(";");
  EXPECT_EQ(out.status().code(), kStatusOutOfMemory);
  // The blank comes from word(""). quoted_text fails before writing even its opening quote, and
  // the ";" is then held back by the kept status.
  EXPECT_EQ(text, "EntryTitle ");  // nothing unescaped, nothing after the failure
}

// Six significant digits, as with "%g": 100000 still fits, while 1234567 is rounded and takes an
// exponent.
TEST(TemplateNumbers, PresentationNumbersAreG) {
  const std::pair<double, std::string> cases[] = {
      {0, "0"},
      {0.1, "0.1"},
      {-0.5, "-0.5"},
      {100000, "100000"},
      {1e-5, "1e-05"},
      {1234567, "1.23457e+06"},
      {2.5e10, "2.5e+10"},
      {123456.7, "123457"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(tpl_format_g(value), text) << value;
}

// Only as many digits as reading back needs: 16 are enough for 1/3, but the last value takes 17,
// since with 16 it would read back as 1e21.
TEST(TemplateNumbers, DataNumbersReadBackExactly) {
  const std::pair<double, std::string> cases[] = {
      {0.1, "0.1"},
      {1e-7, "1e-07"},
      {-3, "-3"},
      {1234567, "1234567"},
      {123456.7, "123456.7"},
      {0.123456789, "0.123456789"},
      {1.0 / 3, "0.3333333333333333"},
      {1e21 + 262144, "1.0000000000000003e+21"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(tpl_format_exact(value), text) << value;
    EXPECT_EQ(std::stod(tpl_format_exact(value)), value);
  }
}

TEST_F(TemplateTextTest, ColorTextHasTwoUpperCaseDigitsPerComponent) {
  // The buffer has room for the eight characters and no closing zero, so every read of it passes
  // the length.
  char cx[kCxTextLength];
  tpl_cx_from_rgb(10, 0, 255, cx);
  EXPECT_EQ(std::string(cx, kCxTextLength), "CX0A00FF");
  tpl_cx_from_rgb(0, 0, 255, cx);
  EXPECT_EQ(std::string(cx, kCxTextLength), "CX0000FF");

  const std::pair<std::string, std::string> known[] = {{"CX0A00FF", "CX0A00FF"},
                                                       {"cx0a00ff", "CX0A00FF"},
                                                       {"#0A0B0C", "CX0A0B0C"},
                                                       {"CX0102FE   ", "CX0102FE"}};
  for (const auto& [color_spec, text] : known) {
    EXPECT_EQ(color_text_to_cx(color_spec.data(), static_cast<int64_t>(color_spec.size()), cx), 0);
    EXPECT_EQ(std::string(cx, kCxTextLength), text) << color_spec;
  }
  EXPECT_TRUE(message_ids().empty());
}

// The return value is 0 here too, so only the message tells an unknown color from a known one. Its
// argument keeps the two trailing blanks.
TEST_F(TemplateTextTest, UnknownColorIsReportedWithItsFullLengthAndIsGray) {
  char cx[kCxTextLength];
  const std::string name = "NOSUCHHUE  ";
  EXPECT_EQ(color_text_to_cx(name.data(), static_cast<int64_t>(name.size()), cx), 0);
  EXPECT_EQ(std::string(cx, kCxTextLength), "CX808080");
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::color_not_recognized)});
  EXPECT_EQ(host_.messages()[0].args, std::vector<std::string>{name});
}

// Step i of n lies (i - 1) / (n - 1) of the way from the first color to the second. Step 3 of 5 is
// halfway: 127.5 is cut to 127, which is 7F. With a single step the divisor would be 0, and the
// first color is given. A malformed color at either end gives null.
TEST_F(TemplateTextTest, ColorInterpolation) {
  const char* black = "CX000000";
  const char* white = "CXFFFFFF";
  EXPECT_EQ(tpl_atom_text(color_interpolate_cx(black, white, 5, 1)), "CX000000");
  EXPECT_EQ(tpl_atom_text(color_interpolate_cx(black, white, 5, 3)), "CX7F7F7F");
  EXPECT_EQ(tpl_atom_text(color_interpolate_cx(black, white, 5, 5)), "CXFFFFFF");
  EXPECT_EQ(tpl_atom_text(color_interpolate_cx(black, white, 2, 2)), "CXFFFFFF");
  EXPECT_EQ(tpl_atom_text(color_interpolate_cx(black, white, 1, 4)), "CX000000");
  EXPECT_EQ(color_interpolate_cx(black, "RED12345", 5, 3), nullptr);
  EXPECT_EQ(color_interpolate_cx("CX00GG00", white, 5, 3), nullptr);
}

// option() writes the blank before the name and the "=" after it, so values follow directly.
// data_number keeps 123456.7, which the six-digit form would round to 123457.
TEST_F(TemplateTextTest, TemplateOutPieces) {
  std::string text;
  TemplateOut out(text);
  out.text("ScatterPlot").option("x").name_literal("O'Brien").option("markersize").size(7, kUnitPx);
  out.option("width")
      .size(0.5, kUnitPercent)
      .option("h")
      .size(2, kUnitNone)
      .option("color")
      .color("CX0A00FF");
  out.option("legendlabel").quoted_text("A&B \"x\"").option("name").quoted_name("Fit1");
  out.option("value").data_number(123456.7).option("count").integer(-12).text(";");
  EXPECT_TRUE(out.status().ok());
  EXPECT_EQ(text, "ScatterPlot x='O''Brien'n markersize=7px width=0.5% h=2 color=CX0A00FF legendlabel=\"A"s +
                      kAmpersandEscape + "B " + kQuoteEscape + "x" + kQuoteEscape +
                      "\" name=\"Fit1\" value=123456.7 count=-12;");
}

// An inner apostrophe is doubled. An empty name gives no text at all, not an empty literal.
TEST_F(TemplateTextTest, LongNamesAreWrittenWhole) {
  const std::string name = std::string(120, 'v') + "'s";
  EXPECT_EQ(tpl_name_literal(name), "'" + std::string(120, 'v') + "''s'n");
  EXPECT_EQ(tpl_name_literal(""), "");
}

TEST_F(TemplateTextTest, TemplateOutAppendsToAStream) {
  host::MemoryStream stream;
  ASSERT_TRUE(host::MemoryStream::create(stream).ok());
  ASSERT_TRUE(stream.open_write().ok());
  TemplateOut out(stream);
  out.text("a").word("b").option("c").number(1.5);
  EXPECT_TRUE(out.status().ok());
  // Written straight to the stream that `out` uses: the text lands after "c=1.5", so `out` has
  // held nothing back. No blank is put in front, and the empty name adds nothing.
  tpl_write_name_literal(stream, host::make_atom("Sales Q1"));
  tpl_write_name_literal(stream, host::make_atom(""));
  ASSERT_TRUE(stream.close().ok());
  ASSERT_TRUE(stream.open_read().ok());
  std::string all;
  ASSERT_TRUE(stream.read_all(all).ok());
  EXPECT_EQ(all, "a b c=1.5'Sales Q1'n");
  ASSERT_TRUE(stream.close().ok());
}

// The name is changed in place: the first use of a base stays bare and use n gets n - 1 appended.
// Trailing blanks do not make a new base, so "Fit   " is the third use of "Fit" and becomes
// "Fit2".
TEST_F(TemplateTextTest, UniqueNamesCountUsesOfTheBaseName) {
  host::Map counter;
  ASSERT_TRUE(host::Map::create(counter).ok());
  std::vector<std::string> names;
  for (const char* base : {"Fit", "Fit", "Band", "Fit   ", "Band"}) {
    std::string name = base;
    EXPECT_TRUE(tpl_make_unique_name(counter, name).ok());
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Fit", "Fit1", "Band", "Fit2", "Band1"}));
  ASSERT_TRUE(counter.clear().ok());
}

}  // namespace
