#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace {

const double M = emu::missing_value();

struct BinCase {
  double n, a, b;
  std::int64_t count;
  double start, width;
};

class AutomaticBins : public ::testing::TestWithParam<BinCase> {};

TEST_P(AutomaticBins, FollowTheHostRule) {
  const BinCase& c = GetParam();
  const emu::BinSpec bins = emu::automatic_bins(c.n, c.a, c.b);
  EXPECT_EQ(bins.count, c.count);
  EXPECT_NEAR(bins.start, c.start, 1e-12);
  EXPECT_NEAR(bins.width, c.width, 1e-12);
}

// 100 values over [0, 10]: k = 6, raw width 5/3 -> 1.5; half-width grid gives
// the first midpoint 0.75 and D = 12, so 7 bins. 10 values over [0, 1]:
// k = 3, width 0.3, D = 5 is odd and the start moves down to 0.
INSTANTIATE_TEST_SUITE_P(
    Histogram, AutomaticBins,
    ::testing::Values(BinCase{100, 0, 10, 7, 0.75, 1.5}, BinCase{100, 10, 0, 7, 0.75, 1.5},
                      BinCase{10, 0, 1, 4, 0, 0.3}, BinCase{5, 5, 5, 1, 5, 5},  // equal values: one bin
                      BinCase{5, -4, -4, 1, -4, 4}, BinCase{5, 0, 0, 1, 0, 1},
                      BinCase{0, 1, 2, 1, 1, 1},  // no observation
                      // Half an observation: k is held at 2 instead of dividing by k - 1 = 0.
                      BinCase{0.5, 0, 10, 3, 0, 5}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The automatic bins are the host's rule over the count of values, each row once whatever its
// frequency, the rows of weight 0 among them, from the smallest to the largest value that
// weighs; values on their outer edges lie in the outer bars under either boundary. Worked by
// hand: 8 values over 1 to 8 give 3 provisional bins of 2.33, rounded to 2, midpoints from 2
// (edges 1, 3, 5, 7, 9); 5 values over 1 to 5 give 3 of 1.33, rounded to 1.2, midpoints from
// 1.2 (edges 0.6, 1.8, 3, 4.2, 5.4), where 4 values would give 3 bins of 2 from 1 (edges 0 to 6);
// 1461 values over 0 to 55.9 give 15 of 3.73, rounded to 3, midpoints from 1.5 (the multiple of
// 1.5 above 0): 36 half widths to 55.5, 19 bins, edges 0 to 57, with 0 on the first edge.
TEST(Histogram, AutomaticBinsAreTheRuleOverTheValuesCounted) {
  using B = emu::BinBoundary;
  struct Case {
    const char* what;
    std::vector<double> values, frequencies, weights;
    B boundary;
    std::vector<double> midpoints, counts;
  };
  const std::vector<double> one_to_eight = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> one_to_five = {1, 2, 3, 4, 5};
  const std::vector<double> eighths = {2, 4, 6, 8}, fifths = {1.2, 2.4, 3.6, 4.8};
  std::vector<double> rain(1459, 0.0);
  rain.push_back(5.1);
  rain.push_back(55.9);
  std::vector<double> rain_bars(19, 0);
  rain_bars[0] = 1459;  // (0, 3] under upper, [0, 3) under lower
  rain_bars[1] = 1;     // 5.1 in [3, 6)
  rain_bars[18] = 1;    // 55.9 in [54, 57)
  std::vector<double> rain_midpoints;
  for (int i = 0; i < 19; ++i) rain_midpoints.push_back(1.5 + 3 * i);
  const Case cases[] = {
      // clang-format off
      {"eight values", one_to_eight, {}, {}, B::Lower, eighths, {2, 2, 2, 2}},
      {"eight values of frequencies 1 to 8", one_to_eight, one_to_eight, {}, B::Lower, eighths, {3, 7, 11, 15}},
      // 3 lies on the edge 3: the bin above under lower, below under upper.
      {"five values of frequencies 1 to 5", one_to_five, one_to_five, {}, B::Lower, fifths, {1, 2, 7, 5}},
      {"five values of frequencies 1 to 5, upper", one_to_five, one_to_five, {}, B::Upper, fifths, {1, 5, 4, 5}},
      // The row of weight 0 is one of the 5 values, and adds nothing.
      {"five values, one of weight 0", one_to_five, {}, {1, 1, 0, 1, 1}, B::Lower, fifths, {1, 1, 1, 1}},
      {"rain, upper", rain, {}, {}, B::Upper, rain_midpoints, rain_bars},
      {"rain", rain, {}, {}, B::Lower, rain_midpoints, rain_bars},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emu::BinRequest request;
    request.boundary = c.boundary;
    const emu::Histogram h =
        emu::compute_histogram(c.values, {c.frequencies, c.weights}, request, emu::HistogramScale::Count);
    EXPECT_EQ(h.problem, "");
    ASSERT_EQ(h.midpoints.size(), c.midpoints.size());
    for (size_t i = 0; i < c.midpoints.size(); ++i) EXPECT_NEAR(h.midpoints[i], c.midpoints[i], 1e-12) << i;
    EXPECT_EQ(h.counts, c.counts);
  }
}

// Values of any size get the bins of the same values of ordinary size, scaled: 10 values over
// 0 to 9.9 give 3 provisional bins of 3.3, rounded to 3, midpoints from 1.5; 5 half widths to 9
// leave 1.5 below and 0.9 above, so the start moves down to 0: 4 bins, edges -1.5 to 10.5;
// times 1e300 or 1e-300, 3e300 or 3e-300 wide from 0, the same values in each bar. The values
// are written in decimal at each size, as a data set holds them.
TEST(Histogram, AutomaticBinsOfAnySizeAreTheOrdinaryBinsScaled) {
  const char* const digits[] = {"0", "1.2", "2.5", "3.3", "4.1", "5.0", "6.2", "7.7", "8.4", "9.9"};
  for (const char* exponent : {"", "e300", "e-300", "e200", "e-200", "e-290"}) {
    SCOPED_TRACE(exponent);
    std::vector<double> values;
    for (const char* d : digits) values.push_back(std::stod(std::string(d) + exponent));
    const double unit = std::stod(std::string("1") + exponent);
    const emu::Histogram h = emu::compute_histogram(values, {}, {}, emu::HistogramScale::Count);
    EXPECT_EQ(h.problem, "");
    EXPECT_EQ(h.counts, (std::vector<double>{2, 3, 2, 3}));
    ASSERT_EQ(h.midpoints.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(h.midpoints[i] / unit, 3.0 * static_cast<double>(i), 1e-13) << i;
    EXPECT_NEAR(h.bins.width / unit, 3, 1e-13);
  }
}

// A discrete heat-map axis is as wide as the smallest gap between its distinct values.
TEST(Histogram, TheResolutionIsTheSmallestGapBetweenDistinctValues) {
  struct Gap {
    std::vector<double> values;
    double resolution;
  };
  const Gap gaps[] = {{{3, 1, 1, 2, 5}, 1}, {{4, 4}, 0}, {{7}, 0}, {{}, 0}, {{90, 0, 45, 5}, 5}};
  for (const Gap& g : gaps) {
    std::vector<double> working = g.values;
    EXPECT_EQ(emu::value_resolution(working), g.resolution) << ::testing::PrintToString(g.values);
  }
}

// Values of one distinct value fill one bar whatever NBINS= says: the count is derived as when
// none is given. Four rows of 3: the rule's single bin is centred on 3 and |3| wide; a width
// alone puts the value on its bin's lower edge (midpoint 3 + w/2); a start s lays bins from s
// up to the value (their count (3 - (s - w/2)) / w rounded up, the width the rule's 3 when none
// is given). A negative value's single bin is |v| wide, 0's is 1 wide. The bins of a grouped
// histogram, shared by its groups, keep their count.
TEST(Histogram, OneDistinctValueFillsOneBarWhateverCountIsGiven) {
  struct Case {
    const char* what;
    double value;
    emu::BinRequest request;
    std::vector<double> midpoints, counts;
  };
  emu::BinRequest shared{5, 1, 1};
  shared.shared = true;
  const std::optional<double> none;
  const Case cases[] = {
      {"nbins=5", 3, {5, none, none}, {3}, {4}},
      {"nbins=1", 3, {1, none, none}, {3}, {4}},
      {"nbins=5 binwidth=2", 3, {5, none, 2}, {4}, {4}},
      {"nbins=5 binstart=3", 3, {5, 3, none}, {3}, {4}},
      // (3 - (1 - 1.5)) / 3 = 1.17: two bins, 1 and 4.
      {"nbins=5 binstart=1", 3, {5, 1, none}, {1, 4}, {0, 4}},
      // (3 - 0.5) / 1 = 2.5: three bins, 1, 2 and 3.
      {"nbins=5 binstart=1 binwidth=1", 3, {5, 1, 1}, {1, 2, 3}, {0, 0, 4}},
      {"negative, nbins=3", -2.5, {3, none, none}, {-2.5}, {4}},
      {"zero, nbins=3", 0, {3, none, none}, {0}, {4}},
      {"no request", 3, {}, {3}, {4}},
      {"shared bins", 3, shared, {1, 2, 3, 4, 5}, {0, 0, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> values(4, c.value);
    const emu::Histogram h = emu::compute_histogram(values, {}, c.request, emu::HistogramScale::Count);
    EXPECT_EQ(h.problem, "");
    EXPECT_EQ(h.midpoints, c.midpoints);
    EXPECT_EQ(h.counts, c.counts);
  }
  // So do frequencies of one value; two distinct values keep the count given.
  const std::vector<double> one = {7, 7}, millions = {1e6, 2e6};
  EXPECT_EQ(emu::compute_histogram(one, {millions, {}}, {5, none, none}, emu::HistogramScale::Count).counts,
            std::vector<double>{3e6});
  const std::vector<double> two = {7, 8};
  EXPECT_EQ(emu::compute_histogram(two, {}, {5, none, none}, emu::HistogramScale::Count).counts,
            (std::vector<double>{1, 0, 0, 0, 1}));
  // A heat-map axis of one value: one bin, whatever NXBINS= says.
  emu::HeatMapRequest request;
  request.x.count = 5;
  request.y.count = 2;
  const emu::HeatMap map = emu::compute_heat_map(one, two, {}, {}, request);
  EXPECT_EQ(map.x_bins.count, 1);
  EXPECT_EQ(map.x_bins.start, 7);
  EXPECT_EQ(map.y_bins.count, 2);
}

TEST(Histogram, GivenBinsCountValuesWithTheTopEdgeInTheLastBin) {
  const std::vector<double> values = {0, 0.5, 1, 1.5, 3, 3, M};
  const emu::Histogram h = emu::compute_histogram(values, {}, {3, 0.5, 1}, emu::HistogramScale::Percent);
  EXPECT_EQ(h.counts, (std::vector<double>{2, 2, 2}));
  EXPECT_EQ(h.midpoints, (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ(h.total, 6);
  for (double height : h.heights) EXPECT_NEAR(height, 100.0 / 3, 1e-12);
}

// A value on an edge lies in the bar BOUNDARY= gives it: lower [a, b), upper (a, b]. Bins whose
// count a width derives reach past the values by that rule; an end that the options or the
// automatic rule fix (a given count's top, a given start's bottom, both ends of the rule's bins)
// holds a value on its outer edge in the outer bar. A cell's
// one value lies in the bar that the layout gives it among other values: the layout a graph
// shares gives all three options, whose count one value does not use.
TEST(Histogram, AValueOnAnEdgeLiesInTheBarItsBoundaryGivesIt) {
  using B = emu::BinBoundary;
  const std::optional<double> none;
  const auto request = [](std::optional<std::int64_t> count, std::optional<double> start,
                          std::optional<double> width, B boundary) {
    return emu::BinRequest{count, start, width, 1'000'000, boundary};
  };
  struct Case {
    const char* what;
    std::vector<double> values;
    emu::BinRequest request;
    std::vector<double> midpoints, counts;
  };
  std::vector<double> ramp;  // 0, 10/99, ..., 10: the rule's 7 bins of 1.5 from 0.75, edges 0 to 10.5
  for (int i = 0; i < 100; ++i) ramp.push_back(i * 10.0 / 99);
  const std::vector<double> zeros(53, 0.0);
  const Case cases[] = {
      // clang-format off
      // 20 bins of 3 from -1.5 (edges -3, 0, 3, ...): 0 lies in [0, 3) among other values and
      // alone, where the bins end with its bar.
      {"shared layout, zeros alone", zeros, request(20, -1.5, 3, B::Lower), {-1.5, 1.5}, {0, 53}},
      {"shared layout, zeros among others",
       {0, 0, 5.1, 55.9},
       request(20, -1.5, 3, B::Lower),
       {-1.5, 1.5,  4.5,  7.5,  10.5, 13.5, 16.5, 19.5, 22.5, 25.5,
        28.5, 31.5, 34.5, 37.5, 40.5, 43.5, 46.5, 49.5, 52.5, 55.5},
       {0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"shared layout, zeros alone, upper", zeros, request(20, -1.5, 3, B::Upper), {-1.5}, {53}},
      // BINSTART=-6 BINWIDTH=4: edges -8, -4, 0, 4; 0 belongs to [0, 4), with the count a layout
      // over other values gives and without it.
      {"start and width, zeros", zeros, request(none, -6, 4, B::Lower), {-6, -2, 2}, {0, 0, 53}},
      {"start, width and a count, zeros", zeros, request(16, -6, 4, B::Lower), {-6, -2, 2}, {0, 0, 53}},
      {"start and width, zeros, upper", zeros, request(none, -6, 4, B::Upper), {-6, -2}, {0, 53}},
      // From 4 of width 2 (edges 3, 5, 7): 5 belongs to [5, 7).
      {"a layout from 4 of width 2, fives", {5, 5, 5}, request(3, 4, 2, B::Lower), {4, 6}, {0, 3}},
      {"from 4 of width 2, fives and others", {4, 5, 8}, request(3, 4, 2, B::Lower), {4, 6, 8}, {1, 1, 1}},
      // A given count's top edge holds its value in the last bar, alone as among others.
      {"on a given count's top edge", {10, 10}, request(5, 1, 2, B::Lower), {1, 3, 5, 7, 9}, {0, 0, 0, 0, 2}},
      {"on a given count's top edge among others", {0.5, 10}, request(5, 1, 2, B::Lower), {1, 3, 5, 7, 9}, {1, 0, 0, 0, 1}},
      // A given start's first edge holds its value in the first bar under upper.
      {"on a given start's first edge, upper", {0, 3}, request(none, 1, 2, B::Upper), {1, 3}, {1, 1}},
      // A width alone starts with the smallest value's bar and ends with the largest value's.
      {"a width alone", {0, 10}, request(none, none, 5, B::Lower), {2.5, 7.5, 12.5}, {1, 0, 1}},
      {"a width alone, upper", {0, 10}, request(none, none, 5, B::Upper), {-2.5, 2.5, 7.5}, {1, 0, 1}},
      {"a width alone, one value", {4, 4}, request(none, none, 2, B::Lower), {5}, {2}},
      {"a width alone, one value, upper", {4, 4}, request(none, none, 2, B::Upper), {3}, {2}},
      // A start: bins from it up to the largest value's bar (edges -1, 1, ...: 1 on the second
      // edge, 9 on the sixth).
      {"a start and a width", {1, 9}, request(none, 0, 2, B::Lower), {0, 2, 4, 6, 8, 10}, {0, 1, 0, 0, 0, 1}},
      {"a start and a width, upper", {1, 9}, request(none, 0, 2, B::Upper), {0, 2, 4, 6, 8}, {1, 0, 0, 0, 1}},
      // The rule's bins are drawn as it gives them: its padding keeps the largest value below the
      // top edge, and under upper the smallest, 0 on the first edge, lies in the first bar, (0, 1.5].
      {"automatic", ramp, {}, {0.75, 2.25, 3.75, 5.25, 6.75, 8.25, 9.75}, {15, 15, 15, 15, 15, 15, 10}},
      {"automatic, upper", ramp, request(none, none, none, B::Upper), {0.75, 2.25, 3.75, 5.25, 6.75, 8.25, 9.75}, {15, 15, 15, 15, 15, 15, 10}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const emu::Histogram h = emu::compute_histogram(c.values, {}, c.request, emu::HistogramScale::Count);
    EXPECT_EQ(h.problem, "");
    ASSERT_EQ(h.midpoints.size(), c.midpoints.size());
    for (size_t i = 0; i < c.midpoints.size(); ++i) EXPECT_NEAR(h.midpoints[i], c.midpoints[i], 1e-12) << i;
    EXPECT_EQ(h.counts, c.counts);
  }
}

// Frequencies of any size give the bins of the values without them: eight values 1 to 8 with the
// same frequency each get the rule's 4 bins of 2 for 8 values, two values a bar.
TEST(Histogram, FrequenciesOfAnySizeGiveTheSameBins) {
  const std::vector<double> values = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const double frequency : {1.0, 100.0, 1e6, 1e22, 1e23, 1e24, 1e100, 1e300}) {
    SCOPED_TRACE(frequency);
    const std::vector<double> frequencies(values.size(), frequency);
    const emu::Histogram h =
        emu::compute_histogram(values, {frequencies, {}}, {}, emu::HistogramScale::Count);
    EXPECT_EQ(h.problem, "");
    EXPECT_EQ(h.midpoints, (std::vector<double>{2, 4, 6, 8}));
    EXPECT_EQ(h.counts, std::vector<double>(4, 2 * frequency));
    EXPECT_EQ(h.bins.width, 2);
    EXPECT_DOUBLE_EQ(h.observations, 8 * frequency);
  }
}

TEST(Histogram, FrequenciesWeightCountsAndDropBadRows) {
  const std::vector<double> values = {0, 0.5, 1, 1.5, 3, 3, M};
  const std::vector<double> freq = {1, 2, 0, 1, 1, M, 1};
  const emu::Histogram h =
      emu::compute_histogram(values, emu::RowWeights{freq, {}}, {3, 0.5, 1}, emu::HistogramScale::Proportion);
  EXPECT_EQ(h.counts, (std::vector<double>{3, 1, 1}));
  EXPECT_EQ(h.total, 5);
  EXPECT_NEAR(h.heights[0], 0.6, 1e-12);
  EXPECT_NEAR(h.heights[2], 0.2, 1e-12);
}

TEST(Histogram, DecimalValuesOnEdgesStayInTheUpperBin) {
  const std::vector<double> values = {0.1, 0.2, 0.3};
  const emu::Histogram h = emu::compute_histogram(values, {}, {3, 0.15, 0.1}, emu::HistogramScale::Count);
  EXPECT_EQ(h.counts, (std::vector<double>{1, 1, 1}));
}

TEST(Histogram, PartialRequestsDeriveTheRest) {
  const std::vector<double> values = {0, 0.4, 1, 2, 2.5};
  // Only a width: start at the smallest value's bin, enough bins for the largest.
  emu::Histogram h =
      emu::compute_histogram(values, {}, {std::nullopt, std::nullopt, 1.0}, emu::HistogramScale::Count);
  EXPECT_EQ(h.bins.count, 3);
  EXPECT_DOUBLE_EQ(h.bins.start, 0.5);
  EXPECT_EQ(h.counts, (std::vector<double>{2, 1, 2}));
  // Only a count: the range split evenly, 2.5 on the top edge.
  h = emu::compute_histogram(values, {}, {5, std::nullopt, std::nullopt}, emu::HistogramScale::Count);
  EXPECT_DOUBLE_EQ(h.bins.width, 0.5);
  EXPECT_DOUBLE_EQ(h.bins.start, 0.25);
  EXPECT_EQ(h.counts, (std::vector<double>{2, 0, 1, 0, 2}));
}

TEST(Histogram, AutomaticBinningCoversEveryValue) {
  std::vector<double> values;
  for (int i = 0; i < 100; ++i) values.push_back(i * 10.0 / 99);
  const emu::Histogram h = emu::compute_histogram(values, {}, {}, emu::HistogramScale::Count);
  EXPECT_EQ(h.bins.count, 7);
  double sum = 0;
  for (double c : h.counts) sum += c;
  EXPECT_EQ(sum, 100);
  EXPECT_EQ(h.counts[0], 15);  // i * 10 / 99 < 1.5 for i = 0..14
}

TEST(Histogram, NoValueGivesNoBins) {
  const std::vector<double> values = {M, M};
  const emu::Histogram h = emu::compute_histogram(values, {}, {}, emu::HistogramScale::Percent);
  EXPECT_TRUE(h.counts.empty());
  EXPECT_EQ(emu::histogram_table("H", h).row_count(), 0u);
}

// Every value is counted in a bin, or there are no bins and the reason is given.
TEST(Histogram, CountsAddUpToTheValuesOrThereIsNoHistogram) {
  struct Case {
    std::vector<double> values;
    emu::BinRequest request;
    const char* problem;  // null: the histogram is made
  };
  const double step = std::numeric_limits<double>::denorm_min();
  std::vector<double> zero_to_ten;
  for (int i = 0; i <= 10; ++i) zero_to_ten.push_back(i);
  const Case cases[] = {
      // clang-format off
      // The range overflows: one bin of the lowest value held one of the values.
      {{1e308, -1e308, 0, 1.5e308}, {}, nullptr},
      // Rounded bins would reach past the largest double: bins laid evenly over the range.
      {{-1.79e308, 1.79e308, 0}, {}, nullptr},
      // Subnormal values: the arithmetic of the rule lost them, or asked for a negative count.
      {{1e-320, 2e-320, 3e-320, 4e-320, 5e-320}, {}, nullptr},
      {{step, 2 * step, 3 * step, 4 * step, 5 * step}, {}, nullptr},
      // Two values one step apart: half the rule's width rounds to 0 among subnormal numbers, so
      // it gives its single bin, 1 wide from 0, which holds both.
      {{0, step}, {}, nullptr},
      // Three bins between them cannot be told apart.
      {{0, step}, {3, std::nullopt, std::nullopt}, "its bins cannot be represented as numbers"},
      {zero_to_ten, {3, 5.5, 1}, "its bins hold 4 of the 11 values"},
      {{0, 1}, {1'000'000'000'000, std::nullopt, std::nullopt}, "it would need 1000000000000 bins, more than the 1000000 the renderer draws"},
      // 1 lies on the edge 10^12 widths up: the bin above it is the last.
      {{0, 1}, {std::nullopt, std::nullopt, 1e-12}, "it would need 1000000000001 bins, more than the 1000000 the renderer draws"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    const emu::Histogram h = emu::compute_histogram(c.values, {}, c.request, emu::HistogramScale::Count);
    EXPECT_EQ(h.total, static_cast<double>(c.values.size()));
    if (c.problem != nullptr) {
      EXPECT_EQ(h.problem, c.problem);
      EXPECT_TRUE(h.counts.empty());
      EXPECT_TRUE(h.midpoints.empty());
      continue;
    }
    EXPECT_EQ(h.problem, "");
    double counted = 0;
    for (double count : h.counts) counted += count;
    EXPECT_EQ(counted, static_cast<double>(c.values.size()));
    ASSERT_EQ(h.midpoints.size(), h.counts.size());
    for (size_t i = 0; i < h.midpoints.size(); ++i) {
      EXPECT_TRUE(std::isfinite(h.midpoints[i]));
      if (i > 0) {
        EXPECT_GT(h.midpoints[i], h.midpoints[i - 1]);
      }
    }
    EXPECT_GT(h.bins.width, 0);
    EXPECT_TRUE(std::isfinite(h.bins.width));
  }
}

TEST(Histogram, ValuesJustOutsideTheRulesPaddedRangeStayInTheOuterBins) {
  // The rule pads the range by about 1e-8 of it: -1e-9 lies below the first edge at 0.
  const std::vector<double> values = {-1e-9, 0.3, 0.6, 1};
  const emu::Histogram h = emu::compute_histogram(values, {}, {}, emu::HistogramScale::Count);
  ASSERT_FALSE(h.counts.empty());
  EXPECT_EQ(h.counts.front(), 1);
  EXPECT_EQ(h.problem, "");
}

TEST(Histogram, TableColumnsCarryTheReadBackSuffixes) {
  const std::vector<double> values = {0, 1, 2};
  const emu::Histogram h = emu::compute_histogram(values, {}, {3, 0.5, 1}, emu::HistogramScale::Count);
  const emu::ComputedTable table = emu::histogram_table("H1", h);
  ASSERT_NE(table.find("BIN_H1__Y"), nullptr);
  ASSERT_NE(table.find("BIN_H1__X"), nullptr);
  EXPECT_EQ(table.find("BIN_H1__Y")->values, (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(table.row_count(), 3u);
}

}  // namespace
