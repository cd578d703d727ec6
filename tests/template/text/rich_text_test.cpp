/*
 * Turns texts with in-line functions into template items and scans them for special Unicode
 * functions. The writer cases go through written(), which lets a TemplateOut fill a string that is
 * compared whole: plain stretches come out as quoted, escaped literals and functions as bare
 * braces, with a blank before each item. Messages gather in the fixture's host, so a test reads
 * them after its calls.
 */
#include <string>

#include "template/text/rich_text.h"
#include "template/text/template_out.h"
#include "tests/template/text/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace {

using namespace std::string_literals;

// With this context both "^" and the prefix "(*ESC*)" start a function.
constexpr TextContext kCaret{'^', '{', '}', nullptr, nullptr};

struct RichCase {
  std::string given;
  std::string expected;
};

// A bad status fails the calling test, so an unclosed function must give its message and still
// leave the status ok.
std::string written(const TextContext& context, std::string_view text) {
  std::string out_text;
  TemplateOut out(out_text);
  EXPECT_TRUE(text_write_rich_items(&context, out, text.data(), static_cast<int64_t>(text.size())).ok());
  return out_text;
}

TEST_F(TemplateTextTest, RichTextItems) {
  const RichCase cases[] = {
      {"", ""},
      {"plain", " \"plain\""},
      {"a^{sup 2}b", " \"a\" {sup 2} \"b\""},
      {"(*ESC*){unicode alpha} x", " {unicode alpha} \" x\""},
      {"^{sub i}^{sup 2}", " {sub i} {sup 2}"},
      {"a^b ^ {c}", " \"a^b ^ {c}\""},
      {"ab(*ESC*){", " \"ab(*ESC*){\""},  // fewer than 9 characters from the "("
      {"(*ESC*){x}", " {x}"},             // exactly 9
      {"(*esc*){x}", " \"(*esc*){x}\""},  // the prefix is exact
      {"^{unicode \"0041\"x}", " {unicode \"0041\"x}"},
      {"50%^{sup 2} & \"q\"", " \"50"s + kPercentEscape + "\" {sup 2} \" " + kAmpersandEscape + " " +
                                  kQuoteEscape + "q" + kQuoteEscape + "\""},
  };
  for (const RichCase& c : cases) EXPECT_EQ(written(kCaret, c.given), c.expected) << c.given;
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(TemplateTextTest, RichTextUnclosedFunctionIsReportedAndWrittenAsText) {
  // The escape character or prefix is dropped, the brace stays, and the rest is escaped as plain
  // text in a literal of its own.
  EXPECT_EQ(written(kCaret, "ab^{sup 2"), " \"ab\" \"{sup 2\"");
  EXPECT_EQ(written(kCaret, "(*ESC*){sup \"2\""), " \"{sup "s + kQuoteEscape + "2" + kQuoteEscape + "\"");
  EXPECT_EQ(message_ids(), (std::vector<std::string>{id(msg::chart::function_not_closed),
                                                     id(msg::chart::function_not_closed)}));
}

TEST_F(TemplateTextTest, RichTextOnlySingleByteCharactersStartOrEndFunctions) {
  // The escape byte 0xA7 inside the two-byte character U+00A7 starts nothing.
  constexpr TextContext section_sign{'\xA7', '{', '}', nullptr, nullptr};
  EXPECT_EQ(written(section_sign, "x\xC2\xA7{y}"), " \"x\xC2\xA7{y}\"");
  EXPECT_EQ(written(section_sign, "x\xA7{y}"), " \"x\" {y}");
  // A closing byte inside a multi-byte character does not close.
  constexpr TextContext odd_close{'^', '{', '\xBD', nullptr, nullptr};
  // The 0xBD after 0xC2 is passed over; the lone one closes and is copied as it stands, not turned
  // into "}".
  EXPECT_EQ(written(odd_close, "^{a\xC2\xBD b\xBD"), " {a\xC2\xBD b\xBD");
}

// The scan goes on past functions that do not count, such as "{sup 2}" before "{unicode hat}". An
// unclosed function gives 0 and, unlike in the writer, no message.
TEST_F(TemplateTextTest, SpecialUnicodeFunctions) {
  const std::pair<std::string, int> cases[] = {
      {"", 0},
      {"plain", 0},
      {"(*ESC*){unicode '0301'x}", 1},
      {"^{unicode '0345'x}", 0},
      {"^{unicode '0342'x}", 1},
      {"^{unicode '20DD'x}", 1},
      {"a ^{unicode bar} b", 1},
      {"^{Unicode Tilde}", 1},
      {"^{unicode alpha}", 0},
      {"^{sup 2} then ^{unicode hat}", 1},
      {"^{BAR}", 0},           // no UNICODE
      {"^{unicode bar", 0},    // not closed
      {"^{unicode '034}", 0},  // no digit after '034
      {"^{unicode '0344'x}", 1},
      {"^{unicode '0349'x}", 0},
  };
  for (const auto& [text, special] : cases)
    EXPECT_EQ(text_has_special_unicode(&kCaret, text.data(), static_cast<int64_t>(text.size())), special)
        << text;
  EXPECT_TRUE(message_ids().empty());
}

}  // namespace
