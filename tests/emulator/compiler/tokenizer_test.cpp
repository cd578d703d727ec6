/*
 * Feeds short inputs to the tokenizer and to the function that undoes unicode escapes, and
 * compares the results field by field. Larger tests walk a table of case structs that holds each
 * input beside its expected result, so a new form usually needs only a new row. Each tokenizer
 * result is first asserted to have succeeded or failed, because tokens or the error are read
 * straight afterwards. The closing test joins both halves: text is escaped, tokenized as one
 * quoted string and unescaped, and must come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/template_tokenizer.h"

namespace emu {
namespace {

TEST(Tokenizer, SplitsAStatementIntoKindsWithPositions) {
  const auto result = tokenize("ScatterPlot X=Height / size=8px color=CX0A00FF;");
  ASSERT_TRUE(result.ok()) << result.error->message();
  struct Expected {
    TokenKind kind;
    std::string text;
    int column;
  };
  const std::vector<Expected> expected = {
      {TokenKind::Name, "ScatterPlot", 1}, {TokenKind::Name, "X", 13},        {TokenKind::Punct, "=", 14},
      {TokenKind::Name, "Height", 15},     {TokenKind::Punct, "/", 22},       {TokenKind::Name, "size", 24},
      {TokenKind::Punct, "=", 28},         {TokenKind::Number, "8px", 29},    {TokenKind::Name, "color", 33},
      {TokenKind::Punct, "=", 38},         {TokenKind::Name, "CX0A00FF", 39}, {TokenKind::Punct, ";", 47},
  };
  // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
  ASSERT_EQ(result.tokens.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(result.tokens[i].kind, expected[i].kind);
    EXPECT_EQ(result.tokens[i].text, expected[i].text);
    EXPECT_EQ(result.tokens[i].pos.line, 1);
    EXPECT_EQ(result.tokens[i].pos.column, expected[i].column);
    // Offsets count from 0 and columns from 1. They differ by exactly one here only because the
    // input is a single line of ASCII.
    EXPECT_EQ(result.tokens[i].pos.offset, static_cast<std::size_t>(expected[i].column - 1));
  }
  // Token 7 is 8px: its text keeps the unit, while number and unit hold the two parts separately.
  EXPECT_EQ(result.tokens[7].number, 8);
  EXPECT_EQ(result.tokens[7].unit, "px");
}

TEST(Tokenizer, CountsLinesAndColumnsAcrossLineBreaks) {
  const auto result = tokenize("a;\n  \"x\ny\" b");
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result.tokens.size(), 4u);
  EXPECT_EQ(result.tokens[2].pos.line, 2);
  EXPECT_EQ(result.tokens[2].pos.column, 3);
  EXPECT_EQ(result.tokens[2].value, "x\ny");
  EXPECT_EQ(result.tokens[3].pos.line, 3);
  EXPECT_EQ(result.tokens[3].pos.column, 4);
  EXPECT_EQ(result.tokens[3].pos.offset, 11u);
}

struct SingleTokenCase {
  std::string input;
  TokenKind kind;
  // The content without its wrapping: outer quotes and suffix dropped, a doubled quote made
  // single, a number without its unit. An in-line function keeps its braces.
  std::string value;
  // The letter after a closing quote, in lower case even if written as N, or 0 when there is none.
  // With n the quoted text becomes a Name; with x it stays a String whose digits are not decoded.
  char suffix;
  std::string unit;
  double number;
};

// Eight hex digits can be a number or a colour code, and the number reading wins when it is
// possible. So 12345678 and 1234e056 are numbers, 80FF0000 is a name because of its letters, and
// 1234E567 is a name because it exceeds the range of a double.
TEST(Tokenizer, ReadsEachTokenForm) {
  const std::vector<SingleTokenCase> cases = {
      {"\"a b;/=\"", TokenKind::String, "a b;/=", 0, "", 0},
      {"\"\"", TokenKind::String, "", 0, "", 0},
      {"' '", TokenKind::String, " ", 0, "", 0},
      {"'O''Brien'n", TokenKind::Name, "O'Brien", 'n', "", 0},
      {"'Sales Q1'N", TokenKind::Name, "Sales Q1", 'n', "", 0},
      {"'03B1'x", TokenKind::String, "03B1", 'x', "", 0},
      {"GraphLabelText:fontsize", TokenKind::Name, "GraphLabelText:fontsize", 0, "", 0},
      {"__VIEWMIN__", TokenKind::Name, "__VIEWMIN__", 0, "", 0},
      {"best8.", TokenKind::Name, "best8.", 0, "", 0},
      {"dollar10.2", TokenKind::Name, "dollar10.2", 0, "", 0},
      {"$char20.", TokenKind::Name, "$char20.", 0, "", 0},
      {"$20.", TokenKind::Name, "$20.", 0, "", 0},
      {"8.2", TokenKind::Number, "8.2", 0, "", 8.2},
      {"1e+06", TokenKind::Number, "1e+06", 0, "", 1e6},
      {"2.5E-3", TokenKind::Number, "2.5E-3", 0, "", 0.0025},
      {".5", TokenKind::Number, ".5", 0, "", 0.5},
      {"2.5cm", TokenKind::Number, "2.5", 0, "cm", 2.5},
      {"1pct", TokenKind::Number, "1", 0, "pct", 1},
      {"5%", TokenKind::Number, "5", 0, "%", 5},
      {"{unicode '03B1'x}", TokenKind::Function, "{unicode '03B1'x}", 0, "", 0},
      {".", TokenKind::Punct, ".", 0, "", 0},
      // Colour codes that are neither a name nor a number.
      {"#FF00aa", TokenKind::Name, "#FF00aa", 0, "", 0},
      {"80FF0000", TokenKind::Name, "80FF0000", 0, "", 0},
      {"12345678", TokenKind::Number, "12345678", 0, "", 12345678},
      {"1234e056", TokenKind::Number, "1234e056", 0, "", 1234e56},
      // Eight digits that spell a number too large to be one are only a colour code.
      {"1234E567", TokenKind::Name, "1234E567", 0, "", 0},
      {"9e999999", TokenKind::Name, "9e999999", 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto result = tokenize(c.input);
    ASSERT_TRUE(result.ok()) << result.error->message();
    // A single token shows that the whole input was taken as one form, for instance that the dot
    // in best8. was not split off.
    ASSERT_EQ(result.tokens.size(), 1u);
    const Token& t = result.tokens[0];
    EXPECT_EQ(t.kind, c.kind);
    // The text stays exactly as written, quotes, unit and letter case included, even where value
    // and suffix are normalised.
    EXPECT_EQ(t.text, c.input);
    EXPECT_EQ(t.value, c.value);
    EXPECT_EQ(t.suffix, c.suffix);
    EXPECT_EQ(t.unit, c.unit);
    EXPECT_DOUBLE_EQ(t.number, c.number);
  }
}

// A minus sign is its own token and not part of the number after it, so a reader of ranges must
// apply signs itself. The plus in 1e+06 stays because it belongs to the exponent.
TEST(Tokenizer, RangeTextSplitsIntoNumbersAndSigns) {
  const auto result = tokenize("-3--1e+06");
  ASSERT_TRUE(result.ok());
  std::vector<std::string> texts;
  for (const auto& t : result.tokens) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"-", "3", "-", "-", "1e+06"}));
}

// The position is where the offending token starts, not where scanning gave up: an unclosed string
// is reported at its opening quote.
struct TokenErrorCase {
  std::string input;
  int line;
  int column;
  std::string problem;
};

TEST(Tokenizer, RejectsMalformedTokensWithTheirPosition) {
  const std::vector<TokenErrorCase> cases = {
      {"EntryTitle \"abc;", 1, 12, "unterminated string: no closing \""},
      {"x\n  'abc", 2, 3, "unterminated string: no closing '"},
      {"DrawText {sup '2' \"a\";", 1, 10, "unterminated in-line function: no closing }"},
      {"size=12abc", 1, 6, "malformed number \"12abc\""},
      {"x=1e;", 1, 3, "malformed number \"1e\""},
      {"a \xC3\xA9", 1, 3, "unexpected byte 195 outside a quoted string"},
      {"x=1e999;", 1, 3, "number \"1e999\" is out of range"},
      // Seven or nine characters are no colour code.
      {"x=1E99999;", 1, 3, "number \"1E99999\" is out of range"},
      {"x=1E9999999;", 1, 3, "number \"1E9999999\" is out of range"},
      // Nine digits are no colour code.
      {"c=80FF00001", 1, 3, "malformed number \"80FF00001\""},
      // Columns count characters: the accent of the string is one.
      {"\"\xC3\xA9t\xC3\xA9\" 12abc", 1, 7, "malformed number \"12abc\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto result = tokenize(c.input);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->pos.line, c.line);
    EXPECT_EQ(result.error->pos.column, c.column);
    EXPECT_EQ(result.error->problem, c.problem);
  }
}

// The message is built from the position and the problem text, so the position must not be
// repeated inside the problem.
TEST(Tokenizer, ErrorMessageNamesLineAndColumn) {
  const auto result = tokenize("a;\n \"open");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error->message(), "line 2, column 2: unterminated string: no closing \"");
}

struct UnescapeCase {
  std::string input;
  std::string expected;
};

// The hex digits are a code point that is written out as UTF-8, so 03B1 becomes the two bytes CE
// B1. Keyword and x suffix match in either case, and either quote will do if both are the same.
// Anything else stays untouched instead of failing: no digits, a missing x or brace, a surrogate
// such as D800, or a value above 10FFFF.
TEST(UnescapeTemplateString, TurnsUnicodeEscapesBackIntoCharacters) {
  const std::vector<UnescapeCase> cases = {
      {"(*ESC*){unicode '0025'x}", "%"},
      {"(*ESC*){unicode '0026'x}", "&"},
      {"(*ESC*){unicode '0022'x}", "\""},
      {"a(*ESC*){unicode '0026'x}b", "a&b"},
      {"(*ESC*){unicode '03B1'x}", "\xCE\xB1"},
      {"(*ESC*){unicode '20AC'x}", "\xE2\x82\xAC"},
      {"(*ESC*){unicode '1F600'x}", "\xF0\x9F\x98\x80"},
      {"(*ESC*){unicode \"41\"x}", "A"},
      {"(*ESC*){UNICODE '0041'X}", "A"},
      {"\"50(*ESC*){unicode '0025'x}\"", "50%"},  // whole token text: quotes removed
      {"", ""},
      // not a unicode escape: kept as it stands
      {"(*ESC*){unicode '0041'}", "(*ESC*){unicode '0041'}"},
      {"(*ESC*){unicode '0041\"x}", "(*ESC*){unicode '0041\"x}"},
      {"(*ESC*){unicode 'D800'x}", "(*ESC*){unicode 'D800'x}"},
      {"(*ESC*){unicode '110000'x}", "(*ESC*){unicode '110000'x}"},
      {"(*ESC*){unicode '1234567'x}", "(*ESC*){unicode '1234567'x}"},
      {"(*ESC*){unicode ''x}", "(*ESC*){unicode ''x}"},
      {"(*ESC*){sup '2'}", "(*ESC*){sup '2'}"},
      {"(*ESC*){unicode '0025'x", "(*ESC*){unicode '0025'x"},
      {"(*ESC*)", "(*ESC*)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(unescape_template_string(c.input), c.expected);
  }
}

// The writers' rule for user text inside a quoted template string.
std::string escape_user_text(const std::string& text) {
  std::string out;
  // Going byte by byte does not break UTF-8, since the bytes of a multi-byte character are all
  // above the ASCII range. The inserted escapes contain none of the three replaced characters, and
  // a raw double quote would end the string token early.
  for (char c : text) {
    if (c == '%')
      out += "(*ESC*){unicode '0025'x}";
    else if (c == '&')
      out += "(*ESC*){unicode '0026'x}";
    else if (c == '"')
      out += "(*ESC*){unicode '0022'x}";
    else
      out += c;
  }
  return out;
}

TEST(UnescapeTemplateString, EscapedUserTextIsOneStringTokenThatComesBack) {
  // The literal with the accented letters is split before its last e because a hex escape takes
  // every hex digit that follows, and would swallow the e.
  const std::vector<std::string> texts = {
      "",
      "Sales",
      "50% & \"more\"",
      "\"\"\"",
      "%%&&",
      "semi;colon / slash = (paren)",
      "{braces} and 'single' quotes",
      "line\nbreak\ttab",
      "Gr\xC3\xB6\xC3\x9F"
      "e",
      "(*ESC*) alone",
      "#byval(x) #1",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    const auto result = tokenize("\"" + escape_user_text(text) + "\"");
    ASSERT_TRUE(result.ok()) << result.error->message();
    // Semicolons, slashes, braces, single quotes and line breaks must not split the token while
    // they stand inside the double quotes.
    ASSERT_EQ(result.tokens.size(), 1u);
    EXPECT_EQ(result.tokens[0].kind, TokenKind::String);
    EXPECT_EQ(unescape_template_string(result.tokens[0].value), text);
    // The text still has its outer quotes, which must go before the escapes are decoded. For the
    // input of three double quotes, the value decodes to three quotes, and stripping after that
    // would leave only one.
    EXPECT_EQ(unescape_template_string(result.tokens[0].text), text);
  }
}

}  // namespace
}  // namespace emu
