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

TEST_F(TextUtilTest, FindNotInSet) {
  const struct {
    std::string text, set;
    int64_t expected;
  } cases[] = {
      {"hello world", " o", 0}, {"  x", " ", 2}, {"aaa", "a", -1}, {"abc", "xyz", 0}, {"", "a", -1}, {"abc", "", 0},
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
    char out[12] = {};
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(util_int_to_text(c.value, out), len(c.text));
    EXPECT_EQ(std::string(out, c.text.size()), c.text);
    EXPECT_EQ(out[c.text.size()], '#') << "wrote past its digits";
  }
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
