/*
 * Checks the path from a written format such as DATETIME21.2 to the text a value takes under it.
 * parse_format turns the written form into a spec or an empty optional, resolve_format turns a
 * spec into a format that can be applied and may attach a note, and format_number or format_text
 * renders a value with the result. The rendering tests dereference the parse result unchecked, so
 * the format texts in them must be ones that parse. Refused widths are tested together with the
 * reason parse_format gives.
 */
#include "data/format.h"
#include "data/stored_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace emu {
namespace {

// When valid is false, the last three fields are fillers that the test does not compare.
struct ParseCase {
  const char* text;
  bool valid;
  const char* name;
  int width;
  int decimals;
};

// Names come back in upper case, a leading zero in the width is dropped, and a width that is not
// written is reported as 0, as for "BEST.".
TEST(FormatSpecTest, ParsesNameWidthAndDecimals) {
  const ParseCase cases[] = {
      {"8.2", true, "", 8, 2},
      {"BEST12.", true, "BEST", 12, 0},
      {"best12.", true, "BEST", 12, 0},
      {"$10.", true, "$", 10, 0},
      {"DATE9.", true, "DATE", 9, 0},
      {"DATETIME19.", true, "DATETIME", 19, 0},
      {"DATETIME21.2", true, "DATETIME", 21, 2},
      {"BEST.", true, "BEST", 0, 0},
      {"BEST32.", true, "BEST", 32, 0},
      {"BEST012.", true, "BEST", 12, 0},
      {"DATETIME40.", true, "DATETIME", 40, 0},
      {"$32767.", true, "$", 32767, 0},
      {"8.2x", false, "", 0, 0},
      {"1.2.3", false, "", 0, 0},
      {"", false, "", 0, 0},
      {".", false, "", 0, 0},
      {"BEST99999999.", false, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto format_spec = parse_format(c.text);
    ASSERT_EQ(format_spec.has_value(), c.valid);
    // A refused text leaves the optional empty, so the checks below would have no spec to read.
    if (!c.valid) continue;
    EXPECT_EQ(format_spec->name, c.name);
    EXPECT_EQ(format_spec->width, c.width);
    EXPECT_EQ(format_spec->decimals, c.decimals);
  }
}

// expected includes the leading blanks, so a row checks the width as well as the digits.
struct NumberCase {
  const char* format;
  double value;
  const char* expected;
};

// Dates count days from 1 January 1960, a leap year: 59 is 29 February and 366 the next New Year.
// Datetimes count seconds: 90061 is 86400 + 3600 + 60 + 1, so 2 January at 01:01:01. 2.25 is exact
// in binary, so 2.3 and -2.3 show halves rounding away from zero, while -0.001 loses its sign once
// it rounds to zero.
TEST(FormatNumberTest, FormatsTable) {
  const NumberCase cases[] = {
      {"8.2", 3.14159, "    3.14"},
      {"8.2", -0.001, "    0.00"},
      {"8.2", -2.5, "   -2.50"},
      {"5.1", 2.25, "  2.3"},
      {"5.1", -2.25, " -2.3"},
      {"5.1", 123456.7, "1E+05"},  // too wide for 5.1: BEST5.
      {"BEST12.", 1234.5, "      1234.5"},
      {"BEST12.", 1.0 / 3.0, "0.3333333333"},
      {"BEST12.", 1e-10, "       1E-10"},
      {"BEST12.", 123456789012345.0, "1.234568E+14"},
      {"BEST12.", 42, "          42"},
      {"BEST5.", 0.5, "  0.5"},
      {"BEST3.", -12.7, "-13"},
      {"BEST12.", 0, "           0"},
      {"DATE9.", 0, "01JAN1960"},
      {"DATE9.", -1, "31DEC1959"},
      {"DATE9.", 366, "01JAN1961"},
      {"DATE7.", 59, "29FEB60"},
      {"DATE11.", 0, "01-JAN-1960"},
      {"DATE5.", 0, "01JAN"},
      {"DATE9.", 1e12, "*********"},
      {"DATETIME18.", 0, "01JAN1960:00:00:00"},
      {"DATETIME19.", 90061, " 02JAN1960:01:01:01"},
      {"DATETIME16.", 90061, "02JAN60:01:01:01"},
      {"DATETIME13.", -1, "31DEC59:23:59"},
      {"DATETIME21.2", 0.5, "01JAN1960:00:00:00.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    const auto resolved = resolve_format(*parse_format(c.format));
    // The note concerns the format and not the value: 123456.7 under 5.1 changes to exponent form
    // only in format_number, so the note is empty there too.
    EXPECT_TRUE(resolved.note.empty());
    EXPECT_EQ(format_number(c.value, resolved), c.expected);
  }
}

// The period stands at the right end of the full width, for dates as well, and a plain NaN counts
// as missing just as missing_value() does.
TEST(FormatNumberTest, MissingShowsAPeriod) {
  EXPECT_EQ(format_number(missing_value(), resolve_format(*parse_format("BEST12."))), "           .");
  EXPECT_EQ(format_number(missing_value(), resolve_format(*parse_format("DATE9."))), "        .");
  EXPECT_EQ(format_number(std::nan(""), resolve_format(*parse_format("8.2"))), "       .");
}

TEST(FormatNumberTest, UnknownFormatFallsBackToBestWithNote) {
  const auto resolved = resolve_format(*parse_format("FOO8."));
  EXPECT_EQ(resolved.kind, FormatKind::Best);
  EXPECT_NE(resolved.note.find("FOO8."), std::string::npos);
  EXPECT_NE(resolved.note.find("BEST8."), std::string::npos);
  EXPECT_EQ(format_number(2.5, resolved), "     2.5");
}

// A written width outside the range of its format is refused, 0 as 400, naming the width and
// the range: that of the format, or, for an unknown name, of the format that stands in for it.
// A text that is no format at all has no reason to give.
TEST(FormatSpecTest, AWidthOutsideItsFormatsRangeIsRefusedByName) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      // clang-format off
      {"400.2", "its width 400 is outside 1 to 32"},
      {"0.2", "its width 0 is outside 1 to 32"},
      {"F33.", "its width 33 is outside 1 to 32"},
      {"BEST0.", "its width 0 is outside 1 to 32"},
      {"best400.", "its width 400 is outside 1 to 32"},
      {"BEST99999999.", "its width 99999999 is outside 1 to 32"},
      {"BEST00.", "its width 0 is outside 1 to 32"},
      {"DATE4.", "its width 4 is outside 5 to 11"},
      {"DATE40.", "its width 40 is outside 5 to 11"},
      {"DATETIME12.", "its width 12 is outside 13 to 40"},
      {"$0.", "its width 0 is outside 1 to 32767"},
      {"$40000.", "its width 40000 is outside 1 to 32767"},
      {"FOO33.", "its width 33 is outside 1 to 32"},
      {"$FOO0.", "its width 0 is outside 1 to 32767"},
      {"8.2x", ""},
      {".2", ""},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts non-empty so that the cases without a reason also prove that parse_format clears the
    // string.
    std::string why = "left over";
    EXPECT_FALSE(parse_format(c.text, &why).has_value());
    EXPECT_EQ(why, c.why);
  }
}

// A width a caller gives with a format it has (a service call's width) is held at the nearer end
// of the format's range, with a note.
TEST(FormatNumberTest, AGivenWidthOutOfRangeIsHeldWithNote) {
  FormatSpec date = *parse_format("DATE9.");
  // Set after parsing because parse_format refuses "DATE40." outright; only resolve_format holds a
  // width at the limit.
  date.width = 40;
  const auto resolved = resolve_format(date);
  EXPECT_EQ(resolved.width, 11);
  EXPECT_EQ(resolved.note, "Width 40 of format DATE40. is out of range; 11 is used instead.");
}

// The width counts bytes: the last text has five characters but six bytes, so it is cut before the
// two-byte letter and a blank fills the fifth place.
TEST(FormatTextTest, CharacterFormatPadsAndCuts) {
  const auto five = resolve_format(*parse_format("$5."));
  EXPECT_EQ(format_text("abcdefg", five), "abcde");
  EXPECT_EQ(format_text("ab", five), "ab   ");
  // A cut never splits a character: "abcd" + two-byte letter is cut to "abcd".
  EXPECT_EQ(format_text("abcd\xC3\xA9", five), "abcd ");
}

}  // namespace
}  // namespace emu
