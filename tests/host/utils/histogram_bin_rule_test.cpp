/*
 * Checks util_histogram_bins, which returns a bin count and writes the centre of the first bin and
 * the bin width into out. The table compares it with exact results; the other two tests check
 * properties only, that the bins reach over both values and that the width stays above zero at
 * extreme counts. HostStepTest ends the host step after each test and turns reported problems into
 * failures.
 */
#include "host/histogram_bin_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "tests/host/utils/host_fixture.h"

namespace {

using HistogramBinRuleTest = HostStepTest;

// The bins begin at the lower value or are centred on it: 7 bins of 1.5 from centre 0.75 run from
// 0 to 10.5, and 4 bins of 0.3 from centre 0 run from -0.15 to 1.05. In the rows with one bin, it
// is centred on first and as wide as its magnitude, or 1 for zero.
TEST_F(HistogramBinRuleTest, HistogramBins) {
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
      {"values one subnormal step apart: half a bin is 0", 10, 0, 4.9406564584124654e-324, 1, 0, 1},
      {"values two subnormal steps apart", 10, -4.9406564584124654e-324, 4.9406564584124654e-324, 1,
       -4.9406564584124654e-324, 4.9406564584124654e-324},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No row expects -99, so an output left unwritten fails below.
    double out[2] = {-99, -99};
    EXPECT_EQ(util_histogram_bins(c.n, c.first, c.second, out), c.bins);
    // The slack is 1e-9 up to magnitude 1 and relative above it.
    EXPECT_NEAR(out[0], c.start, 1e-9 * std::max(1.0, std::fabs(c.start)));
    EXPECT_NEAR(out[1], c.width, 1e-9 * std::max(1.0, std::fabs(c.width)));
  }
}

TEST_F(HistogramBinRuleTest, HistogramBinsCoverTheRange) {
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
      // The last centre is start + (bins - 1) * width; half a width more gives its upper edge.
      EXPECT_GE(out[0] + (bins - 0.5) * out[1], hi - 1e-9 * std::fabs(hi));
    }
  }
}

TEST_F(HistogramBinRuleTest, HistogramWidthStaysPositiveForHugeCounts) {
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

}  // namespace
