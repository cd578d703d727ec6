/*
 * Checks the curves drawn over histograms, normal and kernel densities, against closed-form values
 * and against the rule that a density has area 1. The area is summed numerically over an evenly
 * spaced grid wide enough that the tails cut off don't matter. Parameter estimates and bandwidths
 * are compared with figures worked out by hand, with missing values mixed in to show that they are
 * left out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace {

// Expects x ascending and y at least as long as x; fewer than two points give 0.
double trapezoid(const std::vector<double>& x, const std::vector<double>& y) {
  double sum = 0;
  for (std::size_t i = 1; i < x.size(); ++i) sum += (x[i] - x[i - 1]) * (y[i] + y[i - 1]) / 2;
  return sum;
}

TEST(Density, GridIncludesBothEnds) {
  EXPECT_EQ(emu::grid_points(0, 1, 5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  // A single point has no step to divide by and is the lower end.
  EXPECT_EQ(emu::grid_points(2, 3, 1), (std::vector<double>{2}));
}

TEST(Density, NormalKnownValuesAndScale) {
  const std::vector<double> grid = {1, 3};
  const auto y = emu::normal_density(grid, {1, 2});
  EXPECT_NEAR(y[0], 0.19947114020071635, 1e-15);  // 1 / (2 sqrt(2 pi))
  EXPECT_NEAR(y[1], 0.12098536225957168, 1e-15);  // phi(1) / 2
  // Percent gives 100 * 0.5 = 50 whatever the number of observations; Count gives 40 * 0.5 = 20.
  const double scale = emu::density_scale(emu::HistogramScale::Percent, 40, 0.5);
  EXPECT_NEAR(emu::normal_density(grid, {1, 2}, scale)[0], 50 * 0.19947114020071635, 1e-12);
  EXPECT_EQ(emu::density_scale(emu::HistogramScale::Count, 40, 0.5), 20);
}

TEST(Density, NormalIntegratesToOne) {
  // Eight deviations to each side of the mean 3, in steps of 32 / 4000 = 0.008.
  const auto grid = emu::grid_points(-16 + 3, 16 + 3, 4001);
  EXPECT_NEAR(trapezoid(grid, emu::normal_density(grid, {3, 2})), 1, 1e-6);
}

TEST(Density, NormalEstimateUsesTheSampleDeviation) {
  const std::vector<double> values = {2, 4, 4, 4, 5, 5, 7, 9, emu::missing_value()};
  const auto p = emu::estimate_normal(values);
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->mean, 5);
  // The squared deviations from 5 sum to 32 over eight values, so the divisor is 7; a single value
  // would leave a divisor of 0 and gives no estimate.
  EXPECT_NEAR(p->std_dev, std::sqrt(32.0 / 7), 1e-12);
  EXPECT_FALSE(emu::estimate_normal(std::vector<double>{1}));
}

TEST(Density, ZeroDeviationGivesMissingCurve) {
  const std::vector<double> grid = {0};
  EXPECT_TRUE(emu::is_missing(emu::normal_density(grid, {0, 0})[0]));
}

TEST(Density, KernelOfOnePointIsTheNormalKernel) {
  const std::vector<double> values = {0};
  const std::vector<double> grid = {0, 1};
  const auto y = emu::kernel_density(values, grid, 1);
  EXPECT_NEAR(y[0], 0.3989422804014327, 1e-15);
  EXPECT_NEAR(y[1], 0.24197072451914337, 1e-15);
}

TEST(Density, KernelIntegratesToOne) {
  // Were the missing value counted in n, the area would come out as 3/4.
  const std::vector<double> values = {0, 1, 5, emu::missing_value()};
  const auto grid = emu::grid_points(-10, 15, 5001);
  EXPECT_NEAR(trapezoid(grid, emu::kernel_density(values, grid, 0.7)), 1, 1e-6);
}

TEST(Density, SilvermanBandwidth) {
  // 1..5: sd sqrt(2.5) = 1.58, quartiles 2 and 4 give 2 / 1.34 = 1.49, the smaller.
  const std::vector<double> values = {1, 2, 3, 4, 5};
  EXPECT_NEAR(emu::silverman_bandwidth(values), 0.9 * (2 / 1.34) * std::pow(5.0, -0.2), 1e-12);
  // Equal quartiles fall back to the standard deviation.
  const std::vector<double> spiky = {0, 0, 0, 0, 0, 0, 0, 10};
  const double sd_spiky = std::sqrt((7 * 1.5625 + 76.5625) / 7);  // mean 1.25
  EXPECT_NEAR(emu::silverman_bandwidth(spiky), 0.9 * sd_spiky * std::pow(8.0, -0.2), 1e-12);
  // With quartiles and deviation both without spread, the bandwidth is 1, not 0.
  EXPECT_EQ(emu::silverman_bandwidth(std::vector<double>{3, 3, 3}), 1);
}

TEST(Density, CurveTableNames) {
  const std::vector<double> x = {0, 1};
  const std::vector<double> y = {0.5, 0.25};
  const auto table = emu::curve_table(emu::column_prefix::kernel, "K", x, y);
  ASSERT_NE(table.find("KERNEL_K__X"), nullptr);
  ASSERT_NE(table.find("KERNEL_K__Y"), nullptr);
  EXPECT_EQ(table.find("KERNEL_K__Y")->values, y);
}

}  // namespace
