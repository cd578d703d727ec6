// The bins shared by the histograms of a run: every value of the scanned range lies in one
// of them, whatever count the histograms ask for.
#include "template/data/shared_bins.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "host/text_util.h"

namespace {

struct CoverCase {
  const char* what;
  double observations, low, high;
  int32_t count;
};

class SharedBinsCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(SharedBinsCover, TheAskedCountOfBinsCoversTheRange) {
  const CoverCase& c = GetParam();
  const SharedHistogramBins bins = tpl_shared_histogram_bins(c.observations, c.low, c.high, c.count);
  EXPECT_EQ(bins.count, c.count);
  ASSERT_GT(bins.width, 0);
  ASSERT_TRUE(std::isfinite(bins.width));
  // Halves of the edges, which do not overflow at the ends of the double range.
  const double left = bins.start / 2 - bins.width / 4;
  const double right = left + bins.count * (bins.width / 2);
  EXPECT_LE(left, std::min(c.low, c.high) / 2);
  EXPECT_GE(right, std::max(c.low, c.high) / 2);
  // No more than a hair beyond the range on either side: the bins divide the range.
  EXPECT_LE(right - left, std::fabs(c.high / 2 - c.low / 2) * (1 + 1e-6));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SharedBinsCover,
    ::testing::Values(
        // Twelve automatic bins of 60 from 30 would end at 600 when only ten are drawn.
        CoverCase{"ten bins of prices", 68, 35.2, 694.5, 10},
        CoverCase{"two bins of depths", 344, 13.1, 21.5, 2},
        CoverCase{"more bins than the automatic rule", 20, 0, 1, 500},
        CoverCase{"negative values", 50, -73.5, -2.25, 7},
        CoverCase{"decimal ends on exact edges", 10, 0.1, 0.7, 3},
        CoverCase{"the whole double range", 10, -DBL_MAX, DBL_MAX, 4},
        CoverCase{"a range given high first", 10, 9, 1, 4}),
    [](const ::testing::TestParamInfo<CoverCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// NBINS= with BINSTART=: the template writes the given first midpoint, so the width must
// carry the asked count of bins from there past the largest value.
TEST(SharedBins, AGivenStartKeepsTheLargestValueInTheLastBin) {
  struct StartCase {
    const char* what;
    double low, high;
    int32_t count;
    double start;
  };
  const StartCase cases[] = {
      {"start below the smallest value", 56.5, 69, 3, 50},
      {"start at the smallest value", 56.5, 69, 3, 56.5},
      {"one bin", 1, 2, 1, 0},
      {"negative values", -73.5, -2.25, 7, -80},
      {"ends of the double range", -DBL_MAX / 2, DBL_MAX, 4, -DBL_MAX},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SharedHistogramBins bins = tpl_shared_histogram_bins(10, c.low, c.high, c.count, c.start);
    EXPECT_EQ(bins.count, c.count);
    EXPECT_EQ(bins.start, c.start);
    ASSERT_GT(bins.width, 0);
    ASSERT_TRUE(std::isfinite(bins.width));
    // The edges in quarters, which do not overflow at the ends of the double range.
    const double left = bins.start / 4 - bins.width / 8;
    const double right = bins.start / 4 + (c.count - 0.5) * (bins.width / 4);
    EXPECT_GE(right, c.high / 4);
    EXPECT_LE(right - c.high / 4, std::fabs(c.high / 4 - c.start / 4) * 1e-6);
    EXPECT_LE(left, c.low / 4);
  }
  // 50 + 2.5 widths of 7.6 end at 69: the three bins are 46.2 to 53.8, 53.8 to 61.4 and 61.4 to 69.
  EXPECT_NEAR(tpl_shared_histogram_bins(2, 56.5, 69, 3, 50.0).width, 7.6, 1e-6);
  // A start at or above the largest value leaves no width to reach it: the bins are laid over
  // the range as without it.
  const SharedHistogramBins plain = tpl_shared_histogram_bins(10, 1, 9, 4);
  for (const double start : {9.0, 12.0, std::nan("")}) {
    const SharedHistogramBins bins = tpl_shared_histogram_bins(10, 1, 9, 4, start);
    EXPECT_EQ(bins.start, plain.start) << start;
    EXPECT_EQ(bins.width, plain.width) << start;
  }
}

TEST(SharedBins, OneValueIsCentredInTheFirstOfTheAskedBins) {
  const SharedHistogramBins bins = tpl_shared_histogram_bins(5, 42, 42, 10);
  EXPECT_EQ(bins.count, 10);
  EXPECT_EQ(bins.start, 42);
  EXPECT_EQ(bins.width, 42);
}

TEST(SharedBins, WithoutAnAskedCountTheAutomaticBinsApply) {
  for (const int32_t none : {0, -1}) {
    double start_width[2] = {0, 0};
    const int32_t count = util_histogram_bins(68, 35.2, 694.5, start_width);
    const SharedHistogramBins bins = tpl_shared_histogram_bins(68, 35.2, 694.5, none);
    EXPECT_EQ(bins.count, count);
    EXPECT_EQ(bins.start, start_width[0]);
    EXPECT_EQ(bins.width, start_width[1]);
  }
}

HistogramBinAsk count_of(int32_t count) { return {count, std::nullopt, std::nullopt}; }
HistogramBinAsk start_at(double start) { return {std::nullopt, start, std::nullopt}; }
HistogramBinAsk width_of(double width) { return {std::nullopt, std::nullopt, width}; }

// Histograms that keep some of their own bin options: each one, with what it gives and what
// it takes from the shared bins, holds every value of the range (a start of its own above
// the smallest value leaves out what lies below it, as the histogram asked).
TEST(SharedBins, EachHistogramsOwnOptionsAndTheSharedOnesHoldTheRange) {
  struct AskCase {
    const char* what;
    double low, high;
    std::vector<HistogramBinAsk> asks;
  };
  const AskCase cases[] = {
      {"a start beside a count", -4, 30, {start_at(12.5), count_of(2)}},
      {"a start beside no option", -4, 30, {start_at(-5), {}}},
      {"a narrow width beside no option", -4, 30, {width_of(1), {}}},
      {"a wide width beside no option", -4, 30, {width_of(50), {}}},
      {"a count and width beside a smaller count", -4, 30, {{3, std::nullopt, 4}, count_of(2)}},
      {"a count and start beside no option", -4, 30, {{}, {2, -6, std::nullopt}}},
      {"a start far below with a count beside a width", 20, 700, {{2, 10, std::nullopt}, width_of(15)}},
      {"every option of its own beside none", 20, 700, {{2, 0, 1}, {}}},
  };
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SharedHistogramBins bins = tpl_shared_histogram_bins(30, c.low, c.high, c.asks);
    ASSERT_GE(bins.count, 1);
    ASSERT_GT(bins.width, 0);
    for (size_t h = 0; h < c.asks.size(); ++h) {
      SCOPED_TRACE(h);
      const HistogramBinAsk& ask = c.asks[h];
      const double start = ask.start.value_or(bins.start);
      const double width = ask.width.value_or(bins.width);
      const int32_t count = ask.count.value_or(bins.count);
      if (!ask.start || *ask.start <= c.low) {
        EXPECT_LE(start - width / 2, c.low);
      }
      // A count and width of its own span what they span: the histogram's own choice.
      if (!ask.count || !ask.width) {
        EXPECT_GE(start + (count - 0.5) * width, c.high * (1 - 1e-12));
      }
    }
    // The shared start is the range's own, never a histogram's BINSTART=.
    for (const HistogramBinAsk& ask : c.asks)
      if (ask.start) {
        EXPECT_NE(bins.start, *ask.start);
      }
  }
  // Without options of their own the histograms share the bins laid over the range.
  const std::vector<HistogramBinAsk> none(2);
  const SharedHistogramBins plain = tpl_shared_histogram_bins(68, 35.2, 694.5, 0);
  const SharedHistogramBins shared = tpl_shared_histogram_bins(68, 35.2, 694.5, none);
  EXPECT_EQ(shared.count, plain.count);
  EXPECT_EQ(shared.start, plain.start);
  EXPECT_EQ(shared.width, plain.width);
  const std::vector<HistogramBinAsk> counts{count_of(7), count_of(4), {}};
  const SharedHistogramBins four = tpl_shared_histogram_bins(68, 35.2, 694.5, 4);
  const SharedHistogramBins smallest = tpl_shared_histogram_bins(68, 35.2, 694.5, counts);
  EXPECT_EQ(smallest.count, 4);
  EXPECT_EQ(smallest.start, four.start);
  EXPECT_EQ(smallest.width, four.width);
}

}  // namespace
