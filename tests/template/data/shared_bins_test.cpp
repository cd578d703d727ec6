// The bins shared by the histograms of a run: the histograms that give no bin option share
// the automatic layout over their values; one that gives some takes the rest only where the
// shared value is the one its own values call for; a value two histograms would want apart is
// left unset. Every expected figure is worked by hand from the binning rules.
#include "template/data/shared_bins.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A histogram over [low, high] with `values` values and the bin options it gives.
HistogramBinAsk ask(double low, double high, double values, std::optional<int32_t> count = std::nullopt,
                    std::optional<double> start = std::nullopt, std::optional<double> width = std::nullopt) {
  HistogramBinAsk a;
  a.count = count;
  a.start = start;
  a.width = width;
  a.variable = 1;
  a.low = low;
  a.high = high;
  a.values = values;
  return a;
}

constexpr auto kNone = std::nullopt;

struct SharedCase {
  const char* what;
  std::vector<HistogramBinAsk> asks;
  std::optional<int32_t> count;
  std::optional<double> start, width;
  bool automatic_count;
};

// Worked figures:
// - 68 values over 35.2 to 694.5: cube root of 136 gives 6 bins, 109.88 wide, rounded to 100;
//   midpoints from 50 (the multiple of 50 above 35.2), 7 bins reach 694.5.
// - 1117 values over -7.1 to 18.3 (wind 0.4 to 9.5 and temp -7.1 to 18.3): 14 bins of 1.814,
//   rounded to 1.5; the first midpoint -6.75 moves down half a width to -7.5 (the odd count of
//   half widths leaves less room above than below), 18 bins.
// - wind alone, 1117 values over 0.4 to 9.5: 14 bins of 0.65, rounded to 0.6.
const SharedCase kCases[] = {
    {"one histogram without options", {ask(35.2, 694.5, 68)}, 7, 50.0, 100.0, true},
    {"two without options share one layout over both",
     {ask(0.4, 9.5, 1117), ask(-7.1, 18.3, 1117)},
     18,
     -7.5,
     1.5,
     true},
    // A width alone starts half a width above the smallest value; 2.5 lies on the fifth
    // bin's upper edge and closes it.
    {"a width alone", {ask(0, 2.5, 641, kNone, kNone, 0.5)}, 5, 0.25, kNone, false},
    {"a count alone divides the range", {ask(35, 60, 40, 5)}, kNone, 37.5, 5.0, false},
    // 0.25 - 0.3 to 9.5 is 15.9 widths of 0.6.
    {"a start alone takes the automatic width", {ask(0.4, 9.5, 1117, kNone, 0.25)}, 16, kNone, 0.6, false},
    // Both want their own count; each width and start has one taker.
    {"a start and a width of two variables",
     {ask(0.4, 9.5, 1117, kNone, 0.25), ask(-7.1, 18.3, 1117, kNone, kNone, 0.1)},
     kNone,
     -7.1 + 0.05,
     0.6,
     false},
    // The histogram without options keeps the width of its own layout; wind would start at
    // 0.65 with 19 bins, temp at -7.5 with 18.
    {"a width beside a histogram without options",
     {ask(0.4, 9.5, 1117, kNone, kNone, 0.5), ask(-7.1, 18.3, 1117)},
     kNone,
     kNone,
     1.5,
     false},
    // Lengths 32.1 to 59.6 want bins max(24.6 / 4.5, 5.8) = 5.8 wide, depths 13.1 to 21.5
    // want 8.5 / 11.5: no width serves both.
    {"counts and starts of two variables",
     {ask(32.1, 59.6, 342, 5, 35.0), ask(13.1, 21.5, 342, 12, 13.0)},
     kNone,
     kNone,
     kNone,
     false},
    {"one variable twice with the same options",
     {ask(35, 60, 40, 5), ask(35, 60, 40, 5)},
     kNone,
     37.5,
     5.0,
     false},
    // 10 bins over the range would start at 68.165, 65.93 wide: no start and width serve
    // both, and the count alone would run past the values of a group whose smallest value
    // lies above the range's.
    {"a count beside a histogram without options",
     {ask(35.2, 694.5, 68, 10), ask(35.2, 694.5, 68)},
     kNone,
     kNone,
     kNone,
     false},
    // Both want 4 bins (the automatic 20 wide from 20; 2 wide from 2): the width has one
    // taker, the starts differ, and the count goes with no start.
    {"a count that both want without a start",
     {ask(1, 8, 8, kNone, kNone, 2.0), ask(10, 80, 8)},
     kNone,
     kNone,
     20.0,
     false},
    // A count with a start of its own: the start is the histogram's, the count follows.
    {"a count beside a start of its own",
     {ask(1, 8, 8, kNone, 1.0)},
     4,
     kNone,
     2.0,
     false},
    // A histogram whose values are all missing draws nothing and wants nothing.
    {"a histogram with no values beside one without options",
     {ask(35.2, 694.5, 68), ask(std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0, 4)},
     7,
     50.0,
     100.0,
     true},
    {"no histogram", {}, kNone, kNone, kNone, false},
};

TEST(SharedBins, EachDynamicIsSetOnlyToTheOneValueEveryTakerWants) {
  for (const SharedCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const SharedHistogramBins bins = tpl_shared_histogram_bins(c.asks);
    EXPECT_EQ(bins.count, c.count);
    ASSERT_EQ(bins.start.has_value(), c.start.has_value());
    if (c.start) {
      EXPECT_DOUBLE_EQ(*bins.start, *c.start);
    }
    ASSERT_EQ(bins.width.has_value(), c.width.has_value());
    if (c.width) {
      EXPECT_DOUBLE_EQ(*bins.width, *c.width);
    }
    EXPECT_EQ(bins.automatic_count, c.automatic_count);
  }
}

// A given start or width reaches the renderer as given, and the start a width calls for is
// exactly half a width above the smallest value: edge values fall where BOUNDARY= says.
TEST(SharedBins, AStartThatAWidthCallsForIsNotPadded) {
  const SharedHistogramBins bins = tpl_shared_histogram_bins(std::vector{ask(0, 2.5, 641, kNone, kNone, 0.5)});
  ASSERT_TRUE(bins.start.has_value());
  EXPECT_EQ(*bins.start, 0.25);
  const SharedHistogramBins decimal = tpl_shared_histogram_bins(std::vector{ask(0.1, 0.7, 7, kNone, kNone, 0.1)});
  ASSERT_TRUE(decimal.start.has_value());
  EXPECT_EQ(*decimal.start, 0.1 + 0.05);
  // 0.7 lies on the sixth edge up to a rounding of the decimal width: six bins, not seven.
  EXPECT_EQ(decimal.count, 6);
}

struct OwnCase {
  const char* what;
  HistogramBinAsk ask;
  std::optional<HistogramLayout> layout;
};

TEST(SharedBins, OwnLayoutsFollowWhatTheHistogramGives) {
  const OwnCase cases[] = {
      {"nothing given", ask(35.2, 694.5, 68), HistogramLayout{7, 50, 100}},
      // max((69 - 50) / 2.5, 2 (50 - 56.5)) = 7.6
      {"a count and a start", ask(56.5, 69, 2, 3, 50.0), HistogramLayout{3, 50, 7.6}},
      // A start above the smallest value: the bins reach back to it, max(5 / 1.5, 2 * 3).
      {"a start above the smallest value", ask(1, 9, 10, 2, 4.0), HistogramLayout{2, 4, 6}},
      {"a count and a width", ask(1, 9, 10, 3, kNone, 4.0), HistogramLayout{3, 3, 4}},
      {"all three", ask(20, 700, 10, 2, 0.0, 1.0), HistogramLayout{2, 0, 1}},
      // One value: the automatic width of a single value is the value itself.
      {"a count over one value", ask(42, 42, 5, 10), HistogramLayout{10, 63, 42}},
      {"no values", ask(std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0), kNone},
  };
  for (const OwnCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<HistogramLayout> layout = tpl_own_histogram_layout(c.ask);
    ASSERT_EQ(layout.has_value(), c.layout.has_value());
    if (!layout) continue;
    EXPECT_EQ(layout->count, c.layout->count);
    EXPECT_DOUBLE_EQ(layout->start, c.layout->start);
    EXPECT_DOUBLE_EQ(layout->width, c.layout->width);
  }
}

}  // namespace
