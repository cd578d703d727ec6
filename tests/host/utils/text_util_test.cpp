/*
 * Checks helpers that work on a pointer and a length: some change the text in place, some only
 * search or measure it, and one writes the digits of an integer. Tables of inputs go through one
 * helper each, and several tests end with a null text or a zero length. The upcase test also sets
 * the host context, which decides whether util_upcase uses the map or the host service.
 */
#include "host/text_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/service_types.h"
#include "tests/host/utils/host_fixture.h"

namespace {

using TextUtilTest = HostStepTest;

int64_t len(const std::string& s) { return static_cast<int64_t>(s.size()); }

// The content is what lies between the outer blanks, and start is its zero-based offset after the
// move. Centring ab in 10 characters leaves 8 blanks, so start is 4. The unknown code X moves
// nothing but still reports length and offset.
TEST_F(TextUtilTest, AlignInField) {
  const struct {
    std::string field;
    char code;
    std::string expected;
    int64_t content_length, start;
  } cases[] = {
      {" ab       ", 'C', "    ab    ", 2, 4},
      {" ab       ", 'c', "    ab    ", 2, 4},
      {" ab       ", 'L', "ab        ", 2, 0},
      {" ab       ", 'R', "        ab", 2, 8},
      {" ab       ", 'X', " ab       ", 2, 1},
      {"ab       ", 'C', "   ab    ", 2, 3},  // odd room: rounded down
      {"  a b  ", 'r', "    a b", 3, 4},
      {"abc", 'C', "abc", 3, 0},
      {"     ", 'R', "     ", 0, 0},
      {"", 'L', "", 0, 0},
  };
  for (const auto& c : cases) {
    std::string field = c.field;
    int64_t content_length = -9;
    int64_t start = -9;
    util_align_in_field(field.data(), len(field), c.code, &content_length, &start);
    EXPECT_EQ(field, c.expected) << "'" << c.field << "' " << c.code;
    EXPECT_EQ(content_length, c.content_length) << "'" << c.field << "' " << c.code;
    EXPECT_EQ(start, c.start) << "'" << c.field << "' " << c.code;
  }
}

// The outer quotes go and a doubled quote of the same kind becomes one; a lone inner quote, or one
// of the other kind, stays.
TEST_F(TextUtilTest, Unquote) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"'a''b'", "a'b"}, {"\"x\"", "x"}, {"''", ""},         {"'it''s'", "it's"},
      {"'a'b'", "a'b"},  {"''''", "'"},  {"'a\"b'", "a\"b"}, {"'", ""},
  };
  for (const auto& c : cases) {
    // The # follows the text directly, so the C string read back below matches only if
    // util_unquote wrote its own terminator.
    std::string buffer = c.text + "#";
    int64_t result = util_unquote(buffer.data(), len(c.text));
    EXPECT_EQ(result, len(c.expected)) << c.text;
    EXPECT_EQ(std::string(buffer.c_str()), c.expected) << c.text;
  }
  // With length 0 not even a terminator may be written.
  char untouched = '#';
  EXPECT_EQ(util_unquote(&untouched, 0), 0);
  EXPECT_EQ(untouched, '#');
}

// The result is a zero-based index, or -1 when no character lies outside the set; an empty set
// therefore gives 0 for abc.
TEST_F(TextUtilTest, FindNotInSet) {
  const struct {
    std::string text, set;
    int64_t expected;
  } cases[] = {
      {"hello world", " o", 0}, {"  x", " ", 2}, {"aaa", "a", -1},
      {"abc", "xyz", 0},        {"", "a", -1},   {"abc", "", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(util_find_not_in_set(c.text.data(), len(c.text), c.set.data(), len(c.set)), c.expected)
        << c.text << "|" << c.set;
  EXPECT_EQ(util_find_not_in_set(nullptr, 3, "a", 1), -1);
}

TEST_F(TextUtilTest, TrimmedLength) {
  const struct {
    std::string text;
    int64_t trimmed;
  } trim_cases[] = {{"ab  ", 2}, {"a b", 3}, {"    ", 0}, {"", 0}, {" x", 2}};
  for (const auto& c : trim_cases)
    EXPECT_EQ(util_trimmed_length(c.text.data(), len(c.text)), c.trimmed) << c.text;
  EXPECT_EQ(util_trimmed_length(nullptr, 4), 0);
}

TEST_F(TextUtilTest, IntToText) {
  const struct {
    int32_t value;
    std::string text;
  } int_cases[] = {{0, "0"},
                   {7, "7"},
                   {-7, "-7"},
                   {1200, "1200"},
                   {2147483647, "2147483647"},
                   {-2147483647 - 1, "-2147483648"}};
  for (const auto& c : int_cases) {
    // The longest text, -2147483648, takes 11 characters, which leaves one byte for the # that
    // must survive: no terminator is written.
    char out[12] = {};
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(util_int_to_text(c.value, out), len(c.text));
    EXPECT_EQ(std::string(out, c.text.size()), c.text);
    EXPECT_EQ(out[c.text.size()], '#') << "wrote past its digits";
  }
}

// Stars mark text that went through the host service, as the Z set below marks the map.
int32_t star_upcase(char* buffer, int64_t length) {
  for (int64_t i = 0; i < length; ++i) buffer[i] = '*';
  return 0;
}

TEST_F(TextUtilTest, UpcaseGoesThroughTheHostOnlyWithAnActiveLocale) {
  host_.install<host::svc::host_upcase>(star_upcase);
  host_.context()->upcase_map[static_cast<uint8_t>('q')] = 'Z';  // marks the map path
  LocaleRecord active{1};
  LocaleRecord inactive{0};
  const struct {
    const char* name;
    LocaleRecord* locale;
    std::string expected;
  } cases[] = {
      {"no locale", nullptr, "ZA1"},
      {"inactive locale", &inactive, "ZA1"},
      {"active locale", &active, "***"},
  };
  for (const auto& c : cases) {
    host_.context()->locale = c.locale;
    std::string text = "qa1";
    util_upcase(text.data(), len(text));
    EXPECT_EQ(text, c.expected) << c.name;
  }
  host_.context()->locale = &active;
  std::string text = "qa1";
  util_upcase(text.data(), 0);
  EXPECT_EQ(text, "qa1");
  // The locale records are locals of this test, and the context outlives them until TearDown has
  // ended the step.
  host_.context()->locale = nullptr;
}

}  // namespace
