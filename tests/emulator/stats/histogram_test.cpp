#include <gtest/gtest.h>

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

TEST(Histogram, GivenBinsCountValuesWithTheTopEdgeInTheLastBin) {
  const std::vector<double> values = {0, 0.5, 1, 1.5, 3, 3, M};
  const emu::Histogram h = emu::compute_histogram(values, {}, {3, 0.5, 1}, emu::HistogramScale::Percent);
  EXPECT_EQ(h.counts, (std::vector<double>{2, 2, 2}));
  EXPECT_EQ(h.midpoints, (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ(h.total, 6);
  for (double height : h.heights) EXPECT_NEAR(height, 100.0 / 3, 1e-12);
}

TEST(Histogram, FrequenciesWeightCountsAndDropBadRows) {
  const std::vector<double> values = {0, 0.5, 1, 1.5, 3, 3, M};
  const std::vector<double> freq = {1, 2, 0, 1, 1, M, 1};
  const emu::Histogram h = emu::compute_histogram(values, freq, {3, 0.5, 1}, emu::HistogramScale::Proportion);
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
