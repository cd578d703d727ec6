// The bins shared by the histograms of a run: one whole layout or none. A histogram that
// gives options takes the rest only where the layout holds exactly what its own values call
// for; one without options takes a layout another histogram asks for by its options, or the
// automatic one joined over every histogram without options, when it holds its values and puts
// its smallest and largest in different bars by its BOUNDARY= (or they are one value). Every
// expected figure is worked by hand from the binning rules.
#include "template/data/shared_bins.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "emu/stats/computed.h"

namespace {

// The layouts lined up across cells and the renderer's bins must call the same values on an
// edge: each side of the host boundary names the slack, and the two are one number.
TEST(SharedBins, PutAValueOnAnEdgeByTheRenderersSlack) {
  static_assert(kHistogramEdgeSlack == emu::kBinEdgeSlack);
}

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

// The same histogram of another variable.
HistogramBinAsk of_variable(int32_t variable, HistogramBinAsk a) {
  a.variable = variable;
  return a;
}

// The same histogram with BOUNDARY=UPPER: a value on an edge falls to the bin below it.
HistogramBinAsk upper(HistogramBinAsk a) {
  a.upper = true;
  return a;
}

constexpr auto kNone = std::nullopt;
// The least count of bins NBINS= accepts, in both procedures.
constexpr int32_t kLeastCount = 2;

struct SharedCase {
  const char* what;
  std::vector<HistogramBinAsk> asks;
  std::optional<HistogramLayout> layout;
  bool automatic;
};

// Worked figures:
// - 68 values over 35.2 to 694.5: cube root of 136 gives 6 bins, 109.88 wide, rounded to 100;
//   midpoints from 50 (the multiple of 50 above 35.2), 7 bins reach 694.5.
// - wind, 1117 values over 0.4 to 9.5: 14 bins of 0.65, rounded to 0.6; midpoints from 0.6 (the
//   multiple of 0.3 above 0.4); 29 half widths from 0.6 to 9.3 leave 0.2 below and 0.2 above,
//   so the start stays: 16 bins, edges 0.3 to 9.9.
// - wind and temp, 1117 values each over -7.1 to 18.3 together: cube root of 2234 gives 14
//   bins, (25.4 - 2 * 25.4 / 28) / 13 = 1.81 wide, rounded to 1.5; midpoints from -6.75 (the
//   multiple of 0.75 above -7.1); 33 half widths to 18 leave 0.35 below and 0.3 above, so the
//   start moves down to -7.5: 18 bins, edges -8.25 to 18.75.
// - 300 prices over 10 to 707: 9 bins of 77.4, rounded to 60, midpoints from 30, 12 bins. A
//   count of 20 wants 34.85 from 27.425; BINSTART=-5 with BINWIDTH=10 wants 72 bins (from -10,
//   71.7 widths reach 707).
const SharedCase kCases[] = {
    // clang-format off
    {"one histogram without options", {ask(35.2, 694.5, 68)}, HistogramLayout{7, 50, 100}, true},
    {"two without options of two variables share the layout joined over both", {ask(0.4, 9.5, 1117), of_variable(2, ask(-7.1, 18.3, 1117))}, HistogramLayout{18, -7.5, 1.5}, true},
    // 1 to 8 and 3 to 13, 8 values each: neither's own bins hold the other's values. Together,
    // 1 to 13: 3 bins of 4 wide, from 2 (the multiple of 2 above 1), 4 bins reach 13.
    {"the joined layout where neither's own holds the other", {ask(1, 8, 8), of_variable(2, ask(3, 13, 8))}, HistogramLayout{4, 2, 4}, true},
    // Joined over 0.4 to 900: 14 bins of 64.3, rounded to 60, midpoints from 0 (edges -30 to
    // 930): every wind value falls in the first bar, so the winds bin by themselves, and with
    // them the other.
    {"a layout that puts one histogram's values in one bar is not shared", {ask(0.4, 9.5, 1117), of_variable(2, ask(100, 900, 1117))}, kNone, false},
    // One value fills one bar in any layout that holds it: 6 lies in the third bar of 1 to 8's
    // own bins, 2 wide from 2.
    {"one value takes the layout joined over it and another variable", {ask(1, 8, 8), of_variable(2, ask(6, 6, 8))}, HistogramLayout{4, 2, 2}, true},
    {"two without options of one variable take the first's", {ask(0.4, 9.5, 1117), ask(0.4, 9.5, 500)}, HistogramLayout{16, 0.6, 0.6}, true},
    // A width alone starts half a width above the smallest value; 2.5 lies on the sixth edge
    // and falls to the bin above it, [2.5, 3).
    {"a width alone", {ask(0, 2.5, 641, kNone, kNone, 0.5)}, HistogramLayout{6, 0.25, 0.5}, false},
    // Under UPPER 0 lies on the first bin's upper edge, (-0.5, 0], and 2.5 closes the sixth.
    {"a width alone, upper", {upper(ask(0, 2.5, 641, kNone, kNone, 0.5))}, HistogramLayout{6, -0.25, 0.5}, false},
    {"a count alone divides the range", {ask(35, 60, 40, 5)}, HistogramLayout{5, 37.5, 5}, false},
    // 0.25 - 0.3 to 9.5 is 15.9 widths of 0.6.
    {"a start alone takes the automatic width", {ask(0.4, 9.5, 1117, kNone, 0.25)}, HistogramLayout{16, 0.25, 0.6}, false},
    // Both take the count and want their own: 16 and 254.
    {"a start and a width of two variables", {ask(0.4, 9.5, 1117, kNone, 0.25), of_variable(2, ask(-7.1, 18.3, 1117, kNone, kNone, 0.1))}, kNone, false},
    {"a width beside a histogram without options of another variable", {ask(0.4, 9.5, 1117, kNone, kNone, 0.5), of_variable(2, ask(-7.1, 18.3, 1117))}, kNone, false},
    // Lengths 32.1 to 59.6 want bins max(24.6 / 4.5, 5.8) = 5.8 wide, depths 13.1 to 21.5
    // want 8.5 / 11.5: no width serves both.
    {"counts and starts of two variables", {ask(32.1, 59.6, 342, 5, 35.0), of_variable(2, ask(13.1, 21.5, 342, 12, 13.0))}, kNone, false},
    {"one variable twice with the same options", {ask(35, 60, 40, 5), ask(35, 60, 40, 5)}, HistogramLayout{5, 37.5, 5}, false},
    // 10 bins of 65.93 from 68.165 hold every value of the variable: both draw them.
    {"a count beside a histogram without options of its variable", {ask(35.2, 694.5, 68, 10), ask(35.2, 694.5, 68)}, HistogramLayout{10, 68.165, 65.93}, false},
    // The same bins hold the other variable's values and spread them over ten bars.
    {"a count beside a histogram without options of another variable", {ask(35.2, 694.5, 68, 10), of_variable(2, ask(35.2, 694.5, 68))}, HistogramLayout{10, 68.165, 65.93}, false},
    // A count of 5 from 59.6 over 32.1 to 59.6 wants bins max(0 / 4.5, 2 * 27.5) = 55 wide,
    // edges 32.1 to 307.1: every value in the first bar, where the histogram without options
    // draws 10 bins alone. Nothing is shared; each bins by itself in each cell.
    {"a count and a start that gather every value in one bar", {ask(32.1, 59.6, 342), ask(32.1, 59.6, 342, 5, 59.6)}, kNone, false},
    // From 35 the bins are max(24.6 / 4.5, 2 * 2.9) = 5.8 wide, edges 32.1 to 61.1.
    {"a count and a start that spread the values", {ask(32.1, 59.6, 342), ask(32.1, 59.6, 342, 5, 35.0)}, HistogramLayout{5, 35, 5.8}, false},
    // Bins of 2 from 1 over 0 to 10 (edges 0 to 12: 10 falls in [10, 12)) hold 3 to 7 in three
    // bars; bins of 5 hold 5.5 to 9 in their second alone; 5 lies inside the third bar of 2.
    {"a width of another variable that spreads the values", {ask(0, 10, 50, kNone, kNone, 2.0), of_variable(2, ask(3, 7, 50))}, HistogramLayout{6, 1, 2}, false},
    {"a width of another variable that gathers the values in one bar", {ask(0, 10, 50, kNone, kNone, 5.0), of_variable(2, ask(5.5, 9, 50))}, kNone, false},
    {"a width of another variable beside one value", {ask(0, 10, 50, kNone, kNone, 2.0), of_variable(2, ask(5, 5, 7))}, HistogramLayout{6, 1, 2}, false},
    // Bins of 10 from 5 over 1 to 25 (edges 0, 10, 20, 30). Values 10 to 20 of another variable
    // lie on two edges and fill two bars by either boundary, [10, 20) and [20, 30), or (0, 10]
    // and (10, 20]; 10 to 15 fill one bar under LOWER, two under UPPER.
    {"values on two edges fill two bars", {ask(1, 25, 50, kNone, 5.0, 10.0), of_variable(2, ask(10, 20, 50))}, HistogramLayout{3, 5, 10}, false},
    {"values on two edges fill two bars under upper", {ask(1, 25, 50, kNone, 5.0, 10.0), upper(of_variable(2, ask(10, 20, 50)))}, HistogramLayout{3, 5, 10}, false},
    {"values from an edge into the bar above fill one bar under lower", {ask(1, 25, 50, kNone, 5.0, 10.0), of_variable(2, ask(10, 15, 50))}, kNone, false},
    {"values from an edge into the bar above fill two under upper", {ask(1, 25, 50, kNone, 5.0, 10.0), upper(of_variable(2, ask(10, 15, 50)))}, HistogramLayout{3, 5, 10}, false},
    // A width alone wants 4 bins of 2 from 2; the other variable's automatic bins are 20 wide.
    {"a width and an automatic layout of two variables", {ask(1, 8, 8, kNone, kNone, 2.0), of_variable(2, ask(10, 80, 8))}, kNone, false},
    // The automatic width of 8 values over 1 to 8 is 2: from 1 (edges 0, 2, ..., 8) 8 falls to
    // the bin above its edge.
    {"a start whose count and width follow", {ask(1, 8, 8, kNone, 1.0)}, HistogramLayout{5, 1, 2}, false},
    {"a start whose count and width follow, upper", {upper(ask(1, 8, 8, kNone, 1.0))}, HistogramLayout{4, 1, 2}, false},
    // 100 values over 0 to 10: the rule's 7 bins of 1.5 from 0.75 have 0 on their first edge,
    // which lies in the first bar, (0, 1.5], under UPPER too: the rule's bins are written as it
    // gives them.
    {"the automatic layout, upper", {upper(ask(0, 10, 100))}, HistogramLayout{7, 0.75, 1.5}, true},
    {"the joined automatic layout, one of them upper", {ask(2, 10, 100), upper(of_variable(2, ask(0, 9, 100)))}, HistogramLayout{7, 0.75, 1.5}, true},
    // q's width of 4 over 0 to 11 lays 3 bins from 2 (edges 0 to 12); the joined automatic layout
    // of k, 10 values over 0 to 12, is 4 bins of 4 from 0, not q's start. k's 12 lies on the top
    // edge of q's bins, which the width derives: under LOWER it passes it, and the layout has a
    // bin more, edges 0 to 16. Under UPPER k's 0 on the first edge passes it: a bin more below,
    // edges -4 to 12, and 12 closes the last bin.
    {"a width's layout reaches past a value on its top edge", {ask(0, 12, 10), of_variable(2, ask(0, 11, 10, kNone, kNone, 4.0))}, HistogramLayout{4, 2, 4}, false},
    {"a width's layout reaches past a value on its first edge, upper", {upper(ask(0, 12, 10)), of_variable(2, ask(0, 11, 10, kNone, kNone, 4.0))}, HistogramLayout{4, -2, 4}, false},
    // A given start closes the first edge: under UPPER 0 lies in (0, 4]; under LOWER 12 still
    // passes the top edge.
    {"a start and a width reach past the top edge only", {upper(ask(0, 12, 10)), of_variable(2, ask(0, 11, 10, kNone, 2.0, 4.0))}, HistogramLayout{3, 2, 4}, false},
    {"a start and a width reach past the top edge", {of_variable(2, ask(0, 11, 10, kNone, 2.0, 4.0)), ask(0, 12, 10)}, HistogramLayout{4, 2, 4}, false},
    // A given count closes the top edge: 12 lies in [8, 12], the last of 3 bins of 4.
    {"a given count holds a value on its top edge", {ask(0, 12, 10), of_variable(2, ask(0, 12, 10, 3))}, HistogramLayout{3, 2, 4}, false},
    // A bin more for 12 puts 16 of a third histogram on the new top edge, which it would pass
    // too: that layout does not hold it, and neither the joined automatic one, 4 bins of 5 from
    // 0, nor one made of q's options is q's. Nothing is shared.
    {"a value on the top edge of the bin added", {ask(0, 12, 10), of_variable(3, ask(3, 16, 10)), of_variable(2, ask(0, 11, 10, kNone, kNone, 4.0))}, kNone, false},
    // A histogram whose values are all missing draws nothing and wants nothing.
    {"a histogram with no values beside one without options",
     {ask(35.2, 694.5, 68),
      ask(std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0, 4)},
     HistogramLayout{7, 50, 100},
     true},
    {"no histogram", {}, kNone, false},
    // 12.5 lies above every wind value: no bins from it hold them, whatever is shared; the
    // histogram draws nothing as it does alone, and the count of the other is not shared.
    {"a start above every value", {ask(0.4, 9.5, 300, kNone, 12.5), of_variable(2, ask(-7.1, 18.3, 300, 2))}, kNone, false},
    // 40 bins of 90 want the start 2745, bins of 25 want 2712.5.
    {"a count and a width of one variable want two starts", {ask(2700, 6300, 150, 40), ask(2700, 6300, 150, kNone, kNone, 25.0)}, kNone, false},
    // A density's hidden histogram of flipper lengths beside body masses 1200 wide.
    {"no options beside a width of another variable", {ask(172, 231, 150), of_variable(2, ask(2700, 6300, 150, kNone, kNone, 1200.0))}, kNone, false},
    // Each layout misses one wish: the automatic count 12 is not 72, the count's start is not
    // -5, the start's count is not 20; the 72 bins of 34.85 that would serve both that give
    // options are no one's layout for the histogram without them (they reach 2519 from 10).
    {"no options beside a count and a start with a width, one variable", {ask(10, 707, 300), ask(10, 707, 300, 20), ask(10, 707, 300, kNone, -5.0, 10.0)}, kNone, false},
    // Bins of 2 from 0 (edges -1, 1, ..., 9) take 9 in a sixth bin, [9, 11); a count of 4 wants
    // bins of 2 from 2: the count of one and the start and width of the other serve both.
    {"two that give what the other takes", {ask(1, 9, 10, kNone, 0.0, 2.0), ask(1, 9, 10, 4)}, HistogramLayout{6, 2, 2}, false},
    // One value fills one bar whatever NBINS= says, and one bar is not a layout to share.
    {"a count over one value", {ask(42, 42, 5, 10)}, kNone, false},
    {"a width wider than the values", {ask(1, 9, 10, kNone, kNone, 20.0)}, kNone, false},
    {"one value without options", {ask(42, 42, 5)}, kNone, false},
    // clang-format on
};

TEST(SharedBins, TheLayoutIsSetOnlyWhenItServesEveryTaker) {
  for (const SharedCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const SharedHistogramBins bins = tpl_shared_histogram_bins(c.asks, kLeastCount);
    ASSERT_EQ(bins.layout.has_value(), c.layout.has_value());
    if (c.layout) {
      EXPECT_EQ(bins.layout->count, c.layout->count);
      EXPECT_DOUBLE_EQ(bins.layout->start, c.layout->start);
      EXPECT_DOUBLE_EQ(bins.layout->width, c.layout->width);
    }
    EXPECT_EQ(bins.automatic, c.automatic);
  }
}

// A given start or width reaches the renderer as given, and the start a width calls for is
// exactly half a width above the smallest value (below it under UPPER): edge values fall where
// BOUNDARY= says.
TEST(SharedBins, AStartThatAWidthCallsForIsNotPadded) {
  const SharedHistogramBins bins =
      tpl_shared_histogram_bins(std::vector{ask(0, 2.5, 641, kNone, kNone, 0.5)}, kLeastCount);
  ASSERT_TRUE(bins.layout.has_value());
  EXPECT_EQ(bins.layout->start, 0.25);
  const SharedHistogramBins above =
      tpl_shared_histogram_bins(std::vector{upper(ask(0, 2.5, 641, kNone, kNone, 0.5))}, kLeastCount);
  ASSERT_TRUE(above.layout.has_value());
  EXPECT_EQ(above.layout->start, -0.25);
  // 0.7 lies on an edge up to a rounding of the decimal width, the seventh from 0.1 and the
  // eighth from 0: under LOWER it opens a seventh bin, [0.7, 0.8), under UPPER it closes the
  // seventh, (0.6, 0.7]; a hair off the edge adds no bin more.
  const SharedHistogramBins decimal =
      tpl_shared_histogram_bins(std::vector{ask(0.1, 0.7, 7, kNone, kNone, 0.1)}, kLeastCount);
  ASSERT_TRUE(decimal.layout.has_value());
  EXPECT_EQ(decimal.layout->start, 0.1 + 0.05);
  EXPECT_EQ(decimal.layout->count, 7);
  const SharedHistogramBins decimal_upper =
      tpl_shared_histogram_bins(std::vector{upper(ask(0.1, 0.7, 7, kNone, kNone, 0.1))}, kLeastCount);
  ASSERT_TRUE(decimal_upper.layout.has_value());
  EXPECT_EQ(decimal_upper.layout->start, 0.1 - 0.05);
  EXPECT_EQ(decimal_upper.layout->count, 7);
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
      {"all three", ask(1, 9, 10, 2, 3.0, 4.0), HistogramLayout{2, 3, 4}},
      // Bins from -0.5 to 1.5 leave out every value from 20 to 700.
      {"all three short of the values", ask(20, 700, 10, 2, 0.0, 1.0), kNone},
      // One value fills one bar whatever the count: the automatic single bin, as wide as the
      // value, on it.
      {"a count over one value", ask(42, 42, 5, 10), HistogramLayout{1, 42, 42}},
      // A width over one value: its bin, the value on its lower edge, under UPPER its upper.
      {"a count and a width over one value", ask(42, 42, 5, 10, kNone, 2.0), HistogramLayout{1, 43, 2}},
      {"a count and a width over one value, upper", upper(ask(42, 42, 5, 10, kNone, 2.0)),
       HistogramLayout{1, 41, 2}},
      // A width alone from the smallest value's bin to the largest value's: 10 on an edge.
      {"a width alone", ask(0, 10, 20, kNone, kNone, 5.0), HistogramLayout{3, 2.5, 5}},
      {"a width alone, upper", upper(ask(0, 10, 20, kNone, kNone, 5.0)), HistogramLayout{3, -2.5, 5}},
      // A count fixes both ends under either boundary: 10 closes the last of 2 bins of 5.
      {"a count alone, upper", upper(ask(0, 10, 20, 2)), HistogramLayout{2, 2.5, 5}},
      // Bins from a start above the smallest value's bin leave values out.
      {"a start above every value", ask(1, 9, 10, kNone, 12.0), kNone},
      {"a start and a width above the smallest value", ask(1, 9, 10, kNone, 4.0, 2.0), kNone},
      {"a count and a width short of the largest value", ask(1, 9, 10, 2, kNone, 1.0), kNone},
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

// The least count is the procedure's: two bins asked of a procedure whose NBINS= starts at three
// are not shared. NBINS=2 over [1, 9] gives bins of 4 from 3 (the count divides the range).
TEST(SharedBins, NoLayoutHasFewerBinsThanTheLeastCount) {
  const std::vector<HistogramBinAsk> two_bins{ask(1, 9, 10, 2)};
  const SharedHistogramBins two = tpl_shared_histogram_bins(two_bins, kLeastCount);
  ASSERT_TRUE(two.layout.has_value());
  EXPECT_EQ(two.layout->count, 2);
  EXPECT_DOUBLE_EQ(two.layout->start, 3);
  EXPECT_DOUBLE_EQ(two.layout->width, 4);
  EXPECT_FALSE(tpl_shared_histogram_bins(two_bins, 3).layout.has_value());
}

}  // namespace
