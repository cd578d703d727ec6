#include "host/text_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/service_types.h"
#include "host_fixture.h"

namespace {

using TextUtilTest = HostStepTest;

int64_t len(const std::string& s) { return static_cast<int64_t>(s.size()); }

TEST_F(TextUtilTest, ComparePadded) {
  const struct {
    std::string a, b;
    int64_t expected;
  } cases[] = {
      {"AB", "AB  ", 0},     {"AB", "AC", -2}, {"ABC", "AB", 3},
      {"", "", 0},           {"", "   ", 0},   {"A", "", 1},  // "A" sorts after a blank
      {"AB", "AB\t", 3},                                      // a tab sorts before the padding blank
      {"a\x80", "a\x7f", 2},                                  // unsigned bytes
      {"x", "y", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(util_compare_padded(c.a.data(), len(c.a), c.b.data(), len(c.b)), c.expected)
        << c.a << "|" << c.b;
  }
  EXPECT_EQ(util_compare_padded(nullptr, 5, "  ", 2), 0);
  EXPECT_EQ(util_compare_padded("B", 1, nullptr, 3), 1);
}

TEST_F(TextUtilTest, BsearchNames) {
  const char fixed[] =
      "ALPHA   "
      "BRAVO   "
      "DELTA   "
      "FOXTROT "
      "HOTEL   ";
  const struct {
    std::string name;
    int64_t expected;
  } cases[] = {
      {"ALPHA", 0}, {"DELTA", 2}, {"HOTEL", 4}, {"HOTEL    ", 4}, {"CHARLIE", -3},  // between entries 1 and 2
      {"ECHO", -4},                                                                 // between entries 2 and 3
      {"A", -1},    {"ZULU", -6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(util_bsearch_names(c.name.data(), len(c.name), fixed, 5, 8, 8), c.expected) << c.name;
  }
  EXPECT_EQ(util_bsearch_names("ANY", 3, fixed, 0, 8, 8), -1);

  // Entries that end at their NUL, in a wider stride.
  char terminated[4][6] = {"b", "dd", "f", "hhhhh"};
  const struct {
    std::string name;
    int64_t expected;
  } terminated_cases[] = {{"dd", 1}, {"hhhhh", 3}, {"c", -2}, {"e", -3}, {"z", -5}};
  for (const auto& c : terminated_cases) {
    EXPECT_EQ(util_bsearch_names(c.name.data(), len(c.name), terminated[0], 4, -1, 6), c.expected) << c.name;
  }
}

TEST_F(TextUtilTest, JoinValues) {
  const struct {
    int64_t width;
    int32_t separator;
    std::vector<std::string> pieces;
    std::string expected;  // the bytes of the destination over |width|
    int64_t result;
  } cases[] = {
      {10, ',', {"ab", "cd"}, "ab,cd     ", 5},
      {10, -1, {"ab", "cd"}, "abcd      ", 4},
      {4, ',', {"ab", "cd"}, "ab,c", 4},
      {3, ',', {"ab", "cd"}, "ab,", 3},
      {2, ',', {"ab", "cd"}, "ab", 2},
      {0, ',', {"ab"}, "", 0},
      {5, ',', {"", "x"}, ",x   ", 2},
      {6, ' ', {"a", "b", "c"}, "a b c ", 5},
      {-7, ',', {"ab", "cd"}, std::string("ab,cd\0", 6) + "#", 5},
      {-4, ',', {"ab", "cd"}, std::string("ab,\0", 4), 3},
      {-1, ',', {"ab"}, std::string("\0", 1), 0},
      {4, ',', {}, "    ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<TextPiece> pieces;
    for (const auto& p : c.pieces) pieces.push_back({p.data(), len(p)});
    std::string destination(16, '#');
    EXPECT_EQ(util_join_values(destination.data(), c.width, c.separator, pieces), c.result);
    size_t room = static_cast<size_t>(std::llabs(c.width));
    EXPECT_EQ(destination.substr(0, std::max(room, c.expected.size())), c.expected);
    EXPECT_EQ(destination.substr(room), std::string(16 - room, '#')) << "wrote past the width";
  }

  char out[10];
  EXPECT_EQ(util_join_values(out, 10, ',', 2, "ab", 2, "cd", 2), 5);
  EXPECT_EQ(std::string(out, 10), "ab,cd     ");
  EXPECT_EQ(util_join_values(out, 10, ',', 1, "ab", 2, "cd", 2), 2) << "only n pieces are used";
  EXPECT_EQ(std::string(out, 10), "ab        ");
}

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

TEST_F(TextUtilTest, Unquote) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"'a''b'", "a'b"}, {"\"x\"", "x"}, {"''", ""},         {"'it''s'", "it's"},
      {"'a'b'", "a'b"},  {"''''", "'"},  {"'a\"b'", "a\"b"}, {"'", ""},
  };
  for (const auto& c : cases) {
    std::string buffer = c.text + "#";
    int64_t result = util_unquote(buffer.data(), len(c.text));
    EXPECT_EQ(result, len(c.expected)) << c.text;
    EXPECT_EQ(std::string(buffer.c_str()), c.expected) << c.text;
  }
  char untouched = '#';
  EXPECT_EQ(util_unquote(&untouched, 0), 0);
  EXPECT_EQ(untouched, '#');
}

TEST_F(TextUtilTest, QuoteForSource) {
  const struct {
    std::string value;
    int32_t type;
    int64_t scan;
    std::string expected;
  } cases[] = {
      {"abc", 2, 0, "'abc'"},
      {"it's", 2, 0, "'it''s'"},
      {"my var", 3, 0, "'my var'n"},
      {"say \"hi\"", 1, 0, "\"say \"\"hi\"\"\""},
      {"a&b", 1, 0, "%nrstr(\"a&b\")"},
      {"50% (x)", 1, 0, "%nrstr(\"50%% %(x%)\")"},
      {"(x)", 1, 0, "\"(x)\""},
      {"abcdef", 2, 3, "'abc'def"},
      {"abc", 2, 3, "'abc'"},
      {"ab&cd", 1, 2, "\"ab\"&cd"},
      {"", 2, 0, "''"},
  };
  for (const auto& c : cases) {
    std::string buffer = c.value;
    buffer.resize(64, '#');
    int64_t result = util_quote_for_source(buffer.data(), len(c.value), 64, c.type, c.scan);
    ASSERT_EQ(result, len(c.expected)) << c.value;
    EXPECT_EQ(buffer.substr(0, static_cast<size_t>(result)), c.expected);
  }
  char small[8] = "a&b";
  EXPECT_EQ(util_quote_for_source(small, 3, sizeof small, 1, 0), -1) << "needs 14 bytes";
  EXPECT_STREQ(small, "a&b");
  char exact[5] = {'a', 'b', 'c'};
  EXPECT_EQ(util_quote_for_source(exact, 3, sizeof exact, 2, 0), 5);
  EXPECT_EQ(std::string(exact, 5), "'abc'");
}

TEST_F(TextUtilTest, HistogramBins) {
  // Expected values worked out by hand from the bin rule.
  const struct {
    const char* name;
    double n, first, second;
    int32_t bins;
    double start, width;
  } cases[] = {
      {"0..10, n 100: k 6, width 1.5", 100, 0, 10, 7, 0.75, 1.5},
      {"0..1, n 10: k 3, width 0.3, start moved down", 10, 0, 1, 4, 0.0, 0.3},
      {"0..100, n 1000: integral width 6", 1000, 0, 100, 17, 3, 6},
      {"values in either order", 50, 5, -5, 6, -5, 2},
      {"n 1: k 2", 1, 0, 10, 3, 0, 5},
      {"n 0.25: at least two bins", 0.25, 0, 10, 3, 0, 5},
      {"n 0.4: at least two bins", 0.4, 0, 10, 3, 0, 5},
      {"equal values", 10, 3, 3, 1, 3, 3},
      {"equal negative values", 10, -2, -2, 1, -2, 2},
      {"equal zeros", 10, 0, 0, 1, 0, 1},
      {"range within rounding of the values", 10, 1e9, 1e9 + 1, 1, 1e9, 1e9},
      {"no observations", 0, 1, 5, 1, 1, 1},
      {"negative count", -3, -4, 5, 1, -4, 4},
      {"count not a number", std::nan(""), 0, 5, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double out[2] = {-99, -99};
    EXPECT_EQ(util_histogram_bins(c.n, c.first, c.second, out), c.bins);
    EXPECT_NEAR(out[0], c.start, 1e-9 * std::max(1.0, std::fabs(c.start)));
    EXPECT_NEAR(out[1], c.width, 1e-9 * std::max(1.0, std::fabs(c.width)));
  }
}

TEST_F(TextUtilTest, HistogramBinsCoverTheRange) {
  const std::pair<double, double> ranges[] = {
      {0.0, 1.0}, {-3.5, 12.25}, {1e-6, 3e-6}, {100.0, 100.5}, {-1e6, -2.0}};
  for (double n : {0.1, 0.49, 1.0, 2.0, 7.0, 30.0, 1e3, 1e6, 1e12}) {
    for (auto [lo, hi] : ranges) {
      double out[2];
      int32_t bins = util_histogram_bins(n, lo, hi, out);
      SCOPED_TRACE(testing::Message() << "n " << n << " [" << lo << ", " << hi << "]");
      EXPECT_GE(bins, 2);
      EXPECT_GT(out[1], 0);
      // Bins are centred at start + i * width.
      EXPECT_LE(out[0] - out[1] / 2, lo + 1e-9 * std::fabs(lo));
      EXPECT_GE(out[0] + (bins - 0.5) * out[1], hi - 1e-9 * std::fabs(hi));
    }
  }
}

TEST_F(TextUtilTest, HistogramWidthStaysPositiveForHugeCounts) {
  // With the bin count at its cap the nice width falls below the snapping tolerance;
  // snapping it to the integer 0 would divide by zero.
  const std::pair<double, double> ranges[] = {{0.0, 1.0}, {100.0, 100.5}, {-1e6, -2.0}};
  for (auto [lo, hi] : ranges) {
    double out[2];
    int32_t bins = util_histogram_bins(1e30, lo, hi, out);
    SCOPED_TRACE(testing::Message() << "[" << lo << ", " << hi << "]");
    EXPECT_GT(bins, 100000000);
    EXPECT_GT(out[1], 0);
    EXPECT_TRUE(std::isfinite(out[0]));
  }
}

TEST_F(TextUtilTest, SearchRoutines) {
  const std::string text = "ab#c d#";
  EXPECT_EQ(util_find_hash(text.data(), len(text)), 2);
  EXPECT_EQ(util_find_hash("abc", 3), -1);
  EXPECT_EQ(util_find_hash("#", 0), -1);

  EXPECT_EQ(util_find_byte(text.data(), len(text), 'd'), 5);
  EXPECT_EQ(util_find_byte(text.data(), 5, 'd'), -1);
  EXPECT_EQ(util_find_byte(nullptr, 5, 'd'), -1);

  const struct {
    std::string text, set;
    int64_t first_in, first_not_in;
  } set_cases[] = {
      {"hello world", " o", 4, 0}, {"  x", " ", 0, 2}, {"aaa", "a", 0, -1},
      {"abc", "xyz", -1, 0},       {"", "a", -1, -1},  {"abc", "", -1, 0},
  };
  for (const auto& c : set_cases) {
    EXPECT_EQ(util_find_char_of_set(c.text.data(), len(c.text), c.set.data(), len(c.set)), c.first_in)
        << c.text << "|" << c.set;
    EXPECT_EQ(util_find_not_in_set(c.text.data(), len(c.text), c.set.data(), len(c.set)), c.first_not_in)
        << c.text << "|" << c.set;
  }
  EXPECT_EQ(util_find_char_of_set(nullptr, 3, "a", 1), -1);
  EXPECT_EQ(util_find_char_of_set("abc", 3, nullptr, 1), -1);

  const struct {
    std::string text;
    const char* pattern;
    int64_t pattern_length;
    int64_t expected;
  } substring_cases[] = {
      {"abcabc", "ca", 2, 2},   {"abcabc", "abd", 3, -1}, {"abcabc", "bc", -1, 1}, {"abcabc", "c", 1, 2},
      {"abc", "", 0, 0},        {"abc", nullptr, 3, 0},   {"", "a", 1, -1},        {"ab", "abc", 3, -1},
      {"aab", "ab\0zz", -1, 1}, {"xyz", "xyzw", 3, 0},
  };
  for (const auto& c : substring_cases) {
    EXPECT_EQ(util_find_substring(c.text.data(), len(c.text), c.pattern, c.pattern_length), c.expected)
        << c.text << "|" << (c.pattern ? c.pattern : "(null)");
  }
}

TEST_F(TextUtilTest, FieldRoutines) {
  const struct {
    std::string text;
    int64_t trimmed;
  } trim_cases[] = {{"ab  ", 2}, {"a b", 3}, {"    ", 0}, {"", 0}, {" x", 2}};
  for (const auto& c : trim_cases)
    EXPECT_EQ(util_trimmed_length(c.text.data(), len(c.text)), c.trimmed) << c.text;
  EXPECT_EQ(util_trimmed_length(nullptr, 4), 0);

  const struct {
    uint8_t value;
    std::string data;
    int64_t n;
    int32_t expected;
  } equal_cases[] = {
      {' ', "   ", 3, 1}, {' ', "  x", 3, 0}, {' ', "  x", 2, 1}, {0, "", 0, 1}, {'a', "b", -1, 1}};
  for (const auto& c : equal_cases) EXPECT_EQ(util_all_bytes_equal(c.value, c.data.data(), c.n), c.expected);

  std::string buffer = "abcdef";
  util_copy_padded(buffer.data() + 2, 3, buffer.data(), 4);
  EXPECT_EQ(buffer, "cde ef");
  buffer = "abcdef";
  util_copy_padded(buffer.data(), 3, buffer.data() + 1, 4);
  EXPECT_EQ(buffer, "aabc f");
  buffer = "abcdef";
  util_copy_padded("xyz", 3, buffer.data(), 2);
  EXPECT_EQ(buffer, "xycdef");
  util_copy_padded("xyz", 0, buffer.data(), 3);
  EXPECT_EQ(buffer, "   def");

  buffer = "my var name";
  util_replace_byte(buffer.data(), len(buffer), '_', ' ');
  EXPECT_EQ(buffer, "my_var_name");
}

TEST_F(TextUtilTest, Numbers) {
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
    char out[kIntTextMax + 1] = {};
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(util_int_to_text(c.value, out), len(c.text));
    EXPECT_EQ(std::string(out, c.text.size()), c.text);
  }

  const struct {
    std::string text;
    uint32_t value;
    std::string upcased;
  } hex_cases[] = {
      {"ff", 255, "FF"}, {"1A2b", 0x1A2B, "1A2B"}, {"FFFFFFFF", 0xFFFFFFFF, "FFFFFFFF"}, {"0", 0, "0"},
      {"", 0, ""},       {"12g4", 0x12, "12G4"}};  // reading stops at G
  for (const auto& c : hex_cases) {
    std::string text = c.text;
    EXPECT_EQ(util_hex_to_int(text.data(), len(text)), c.value) << c.text;
    EXPECT_EQ(text, c.upcased);
  }

  EXPECT_EQ(util_max(-3, 2), 2);
  EXPECT_EQ(util_min(-3, 2), -3);
  EXPECT_EQ(util_debug_switch(), 0);
}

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
  host_.context()->locale = nullptr;
}

}  // namespace
