// Frequencies and weights in the renderer's histograms, heat maps, densities and boxes, against
// figures computed apart with numpy on the small data set below: numpy.histogram with weights,
// numpy.average and numpy.percentile of the values repeated by their frequencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "emu/stats/computed.h"

namespace {

// Ten values with frequencies and weights in the bins [0, 1) ... [4, 5].
const std::vector<double> kValues = {0.5, 1.2, 1.9, 2.4, 2.5, 3.3, 3.9, 4.1, 4.8, 5.0};
const std::vector<double> kValueFreq = {2, 1, 3, 1, 2, 1, 1, 4, 1, 2};
const std::vector<double> kValueWeight = {1.5, 0.5, 1.0, 2.0, 0.25, 1.0, 3.0, 0.5, 1.0, 2.0};

struct HistogramCase {
  const char* name;
  bool frequencies, weights;
  std::vector<double> counts;
  double total;
  std::vector<double> percents;
};

void PrintTo(const HistogramCase& c, std::ostream* os) { *os << c.name; }

class WeightedHistogram : public ::testing::TestWithParam<HistogramCase> {};

TEST_P(WeightedHistogram, MatchesNumpy) {
  const HistogramCase& c = GetParam();
  const emu::RowWeights weights{
      c.frequencies ? std::span<const double>(kValueFreq) : std::span<const double>(),
      c.weights ? std::span<const double>(kValueWeight) : std::span<const double>()};
  const emu::Histogram h =
      emu::compute_histogram(kValues, weights, {5, 0.5, 1}, emu::HistogramScale::Percent);
  ASSERT_TRUE(h.problem.empty()) << h.problem;
  EXPECT_EQ(h.counts, c.counts);
  EXPECT_EQ(h.total, c.total);
  ASSERT_EQ(h.heights.size(), c.percents.size());
  for (size_t i = 0; i < c.percents.size(); ++i) EXPECT_NEAR(h.heights[i], c.percents[i], 1e-13);
}

INSTANTIATE_TEST_SUITE_P(
    Histogram, WeightedHistogram,
    ::testing::Values(HistogramCase{"Frequencies",
                                    true,
                                    false,
                                    {2, 4, 3, 2, 7},
                                    18,
                                    {11.11111111111111, 22.22222222222222, 16.666666666666668,
                                     11.11111111111111, 38.888888888888886}},
                      HistogramCase{"Weights",
                                    false,
                                    true,
                                    {1.5, 1.5, 2.25, 4, 3.5},
                                    12.75,
                                    {11.764705882352942, 11.764705882352942, 17.647058823529413,
                                     31.372549019607842, 27.45098039215686}},
                      HistogramCase{"Both", true, true, {3, 3.5, 2.5, 4, 7}, 20, {15, 17.5, 12.5, 20, 35}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeightedHistogram, AllWeightsZeroDrawNoBins) {
  const emu::Histogram h =
      emu::compute_histogram(kValues, {{}, std::vector<double>(10, 0.0)}, {}, emu::HistogramScale::Percent);
  EXPECT_TRUE(h.counts.empty());
  EXPECT_EQ(h.problem, "every value is of weight 0, which adds nothing");
}

// A heat map whose rows all weigh 0 draws no cell, whatever its cells would show: counts and
// sums of 0, percentages and means of nothing.
TEST(WeightedHeatMap, AllWeightsZeroDrawNoCells) {
  const std::vector<double> zero(10, 0.0);
  for (const emu::CellStatistic statistic : {emu::CellStatistic::Frequency, emu::CellStatistic::Percent,
                                             emu::CellStatistic::Sum, emu::CellStatistic::Mean}) {
    SCOPED_TRACE(static_cast<int>(statistic));
    emu::HeatMapRequest request;
    request.statistic = statistic;
    const emu::HeatMap map = emu::compute_heat_map(kValues, kValues, kValues, {{}, zero}, request);
    EXPECT_TRUE(map.value.empty());
    EXPECT_EQ(map.problem, "every value is of weight 0, which adds nothing");
  }
}

// Bins given by their count and the first bin's midpoint reach the largest value: 10 bins from
// 46 over 46 ... 230 are 184 / 9.5 wide, the last one ending at 230.
TEST(Histogram, CountAndStartCoverEveryValue) {
  std::vector<double> values;
  for (int i = 0; i < 400; ++i) values.push_back(46 + (i * 7) % 185);
  const emu::Histogram h =
      emu::compute_histogram(values, {}, {10, 46, std::nullopt}, emu::HistogramScale::Count);
  ASSERT_TRUE(h.problem.empty()) << h.problem;
  EXPECT_EQ(h.bins.count, 10);
  EXPECT_EQ(h.bins.start, 46);
  EXPECT_DOUBLE_EQ(h.bins.width, 184 / 9.5);
  double sum = 0;
  for (double c : h.counts) sum += c;
  EXPECT_EQ(sum, 400);
  // A start above the smallest value widens the bins until the first one reaches it.
  const emu::Histogram wide =
      emu::compute_histogram(values, {}, {4, 100, std::nullopt}, emu::HistogramScale::Count);
  ASSERT_TRUE(wide.problem.empty()) << wide.problem;
  EXPECT_DOUBLE_EQ(wide.bins.width, 108);
  EXPECT_EQ(wide.counts.front() + wide.counts[1] + wide.counts[2] + wide.counts[3], 400);
}

struct NormalCase {
  const char* name;
  bool frequencies, weights;
  double mean, sd;
};

void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }

class WeightedNormal : public ::testing::TestWithParam<NormalCase> {};

TEST_P(WeightedNormal, MatchesNumpy) {
  const NormalCase& c = GetParam();
  const auto p = emu::estimate_normal(
      kValues, {c.frequencies ? std::span<const double>(kValueFreq) : std::span<const double>(),
                c.weights ? std::span<const double>(kValueWeight) : std::span<const double>()});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->mean, c.mean, 1e-14);
  EXPECT_NEAR(p->std_dev, c.sd, 1e-14);
}

// numpy.average(v, weights=g) and sqrt((N / (N - 1)) sum g (v - mean)^2 / W), the weights taken
// relative to their sum W (plain Python). With frequencies alone W = N = 18: the sample deviation
// of the repeated values. (The deviations over N - 1 alone, 1.7303 with the weights and 1.6952
// with both, grew with the weights' size.)
INSTANTIATE_TEST_SUITE_P(
    Density, WeightedNormal,
    ::testing::Values(NormalCase{"Frequencies", true, false, 2.983333333333333, 1.4793679095359293},
                      NormalCase{"Weights", false, true, 3.17843137254902, 1.5324114485699154},
                      NormalCase{"Both", true, true, 3.0925, 1.6082231243353824}),
    [](const auto& info) { return std::string(info.param.name); });

// The kernel density at 1, 2.5 and 4: with frequencies, Silverman's bandwidth from the
// quartiles of the repeated values (numpy.percentile); with weights, from the deviation
// 1.6082 of the normal case above (below the quartiles' 2.55 / 1.34, from the summary
// engine's weighted quartiles 1.9 and 4.45), summed in plain Python.
TEST(WeightedKernel, MatchesNumpy) {
  const std::vector<double> grid = {1, 2.5, 4};
  struct Case {
    emu::RowWeights weights;
    double bandwidth;
    std::vector<double> density;
  };
  const Case cases[] = {
      // clang-format off
      {{kValueFreq, {}}, 0.7469029971503206, {0.13245389505223484, 0.19568539543790275, 0.21973973442195704}},
      {{kValueFreq, kValueWeight}, 0.8119593942181403, {0.12670649420460164, 0.164235504233946, 0.2119142117581769}},
      // clang-format on
  };
  for (const Case& c : cases) {
    const double h = emu::silverman_bandwidth(kValues, c.weights);
    EXPECT_NEAR(h, c.bandwidth, 1e-14);
    const std::vector<double> y = emu::kernel_density(kValues, grid, h, 1, c.weights);
    for (size_t g = 0; g < grid.size(); ++g) EXPECT_NEAR(y[g], c.density[g], 1e-14) << g;
  }
}

// The density of values with frequencies f and weights w written out (g = f*w, N = sum f,
// W = sum g): mean sum g x / W, deviation sqrt((N / (N - 1)) sum g (x - mean)^2 / W), the
// weighted quartiles (the smallest value whose cumulative g reaches p W, the mean of it and the
// next when it equals p W), the kernel's bandwidth 0.9 min(sd, IQR / 1.34) N^(-1/5).
struct PlainDensity {
  double n = 0, total = 0, mean = 0, sd = 0, bandwidth = 0;
  std::vector<double> values, g;

  PlainDensity(const std::vector<double>& x, const std::vector<double>& f, const std::vector<double>& w)
      : values(x) {
    double sum = 0, squares = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      g.push_back((f.empty() ? 1 : f[i]) * w[i]);
      n += f.empty() ? 1 : f[i];
      total += g[i];
      sum += g[i] * x[i];
    }
    mean = sum / total;
    for (size_t i = 0; i < x.size(); ++i) squares += g[i] * (x[i] - mean) * (x[i] - mean);
    sd = std::sqrt(n / (n - 1) * squares / total);
    bandwidth = 0.9 * std::min(sd, (quantile(0.75) - quantile(0.25)) / 1.34) * std::pow(n, -0.2);
  }
  double quantile(double p) const {
    std::vector<std::pair<double, double>> sorted;
    for (size_t i = 0; i < values.size(); ++i)
      if (g[i] > 0) sorted.emplace_back(values[i], g[i]);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    double reached = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
      reached += sorted[i].second;
      if (reached == p * total) return (sorted[i].first + sorted[i + 1].first) / 2;
      if (reached > p * total) return sorted[i].first;
    }
    return sorted.back().first;
  }
  double normal(double x) const {
    const double z = (x - mean) / sd;
    return std::exp(-z * z / 2) / (sd * std::sqrt(2 * std::numbers::pi));
  }
  double kernel(double x) const {
    double sum = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      const double t = (x - values[i]) / bandwidth;
      sum += g[i] * std::exp(-t * t / 2) / std::sqrt(2 * std::numbers::pi);
    }
    return sum / (total * bandwidth);
  }
};

// A weighted density keeps its shape when every weight is multiplied by one constant, as its
// bars' heights do: weights in the thousands (horsepower weighed by a car's pounds) draw the
// curve of the same weights in units, or in thousandths. Each curve, normal and kernel, with and
// without frequencies, with the weights times 1, 1000 and 0.001, against the plain density of
// the weights as given. The kernel cases take the deviation (values spread evenly: it is below
// the quartiles' IQR / 1.34) and the quartiles (a cluster and far values).
TEST(WeightedDensity, KeepsItsShapeWhenEveryWeightIsMultipliedByOneConstant) {
  std::vector<double> horsepower, pounds, frequencies, cluster, cluster_weights, cluster_frequencies;
  for (int i = 0; i < 30; ++i) {
    horsepower.push_back(46 + (i * 37) % 185);
    pounds.push_back(i == 7 ? 0 : 1613 + (i * 523) % 3500);
    frequencies.push_back(1 + i % 3);
  }
  for (int i = 0; i < 20; ++i) {
    cluster.push_back(i < 16 ? 10 + 0.25 * i : 60 + 20 * i);
    cluster_weights.push_back(0.5 + 0.375 * (i % 5));
    cluster_frequencies.push_back(1 + i % 2);
  }
  struct Case {
    const char* what;
    const std::vector<double>& values;
    std::vector<double> frequencies;
    const std::vector<double>& weights;
    bool kernel;
  };
  const Case cases[] = {
      {"normal, weights", horsepower, {}, pounds, false},
      {"normal, frequencies and weights", horsepower, frequencies, pounds, false},
      {"kernel, weights: the deviation", horsepower, {}, pounds, true},
      {"kernel, frequencies and weights: the deviation", horsepower, frequencies, pounds, true},
      {"kernel, weights: the quartiles", cluster, {}, cluster_weights, true},
      {"kernel, frequencies and weights: the quartiles", cluster, cluster_frequencies, cluster_weights, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlainDensity plain(c.values, c.frequencies, c.weights);
    const auto [lo, hi] = std::minmax_element(c.values.begin(), c.values.end());
    const std::vector<double> grid = emu::grid_points(*lo, *hi, 21);
    for (const double factor : {1.0, 1000.0, 0.001}) {
      SCOPED_TRACE(factor);
      std::vector<double> weights;
      for (const double w : c.weights) weights.push_back(w * factor);
      const emu::RowWeights rows{c.frequencies, weights};
      std::vector<double> y;
      if (c.kernel) {
        const double h = emu::silverman_bandwidth(c.values, rows);
        EXPECT_NEAR(h, plain.bandwidth, 1e-12 * plain.bandwidth);
        y = emu::kernel_density(c.values, grid, h, 1, rows);
      } else {
        const std::optional<emu::NormalParameters> p = emu::estimate_normal(c.values, rows);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->mean, plain.mean, 1e-12 * plain.mean);
        EXPECT_NEAR(p->std_dev, plain.sd, 1e-12 * plain.sd);
        y = emu::normal_density(grid, *p);
      }
      ASSERT_EQ(y.size(), grid.size());
      for (size_t k = 0; k < grid.size(); ++k) {
        const double want = c.kernel ? plain.kernel(grid[k]) : plain.normal(grid[k]);
        EXPECT_NEAR(y[k], want, 1e-12 * want) << grid[k];
      }
    }
  }
  // Which spread each kernel case takes.
  const PlainDensity even(horsepower, {}, pounds), clustered(cluster, {}, cluster_weights);
  EXPECT_LT(even.sd, (even.quantile(0.75) - even.quantile(0.25)) / 1.34);
  EXPECT_GT(clustered.sd, (clustered.quantile(0.75) - clustered.quantile(0.25)) / 1.34);
}

// Without weights the deviation is the sample deviation over N - 1 to the bit, with or without
// frequencies: N / W is then exactly 1.
TEST(WeightedDensity, WithoutWeightsTheDeviationIsTheSamplesToTheBit) {
  for (const bool frequencies : {false, true}) {
    SCOPED_TRACE(frequencies);
    double n = 0, sum = 0;
    for (size_t i = 0; i < kValues.size(); ++i) {
      const double f = frequencies ? kValueFreq[i] : 1;
      n += f;
      sum += f * kValues[i];
    }
    const double mean = sum / n;
    double squares = 0;
    for (size_t i = 0; i < kValues.size(); ++i)
      squares += (frequencies ? kValueFreq[i] : 1) * (kValues[i] - mean) * (kValues[i] - mean);
    const auto p = emu::estimate_normal(
        kValues, {frequencies ? std::span<const double>(kValueFreq) : std::span<const double>(), {}});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mean, mean);
    EXPECT_EQ(p->std_dev, std::sqrt(squares / (n - 1)));
  }
}

// Values that are all one value have no spread, exactly, whatever the value and the weights'
// unit: their weighted mean may round away from them (three times 0.1 over 3 is
// 0.10000000000000002), and the deviation about it is 0, not rounding noise. The normal curve is
// then missing, the kernel takes the unit bandwidth, and a box's STD is 0 -- one answer in each
// place. Only the values that weigh count: a row of weight 0 holding another value changes
// nothing, and counts in N: a box over a single row that weighs beside one of weight 0 has the
// STD 0 of the density's spread (N = 2). A box over a single row has no STD (N = 1).
TEST(WeightedDensity, EqualValuesHaveNoSpread) {
  struct Case {
    const char* what;
    std::vector<double> values, frequencies, weights;
  };
  const double third = 1.0 / 3;
  const Case cases[] = {
      {"three tenths", {0.1, 0.1, 0.1}, {}, {}},
      {"three threes", {3, 3, 3}, {}, {}},
      {"tenths with frequencies", {0.1, 0.1, 0.1}, {1, 2, 1}, {}},
      {"tenths with weights", {0.1, 0.1, 0.1}, {}, {1, 2, 3}},
      {"tenths with weights in thousands", {0.1, 0.1, 0.1}, {}, {1000, 2000, 3000}},
      {"tenths with weights in thousandths", {0.1, 0.1, 0.1}, {}, {0.001, 0.002, 0.003}},
      {"tenths with frequencies and weights", {0.1, 0.1, 0.1}, {2, 1, 3}, {0.3, 0.7, 1.1}},
      {"thirds with weights", {third, third, third, third}, {}, {0.1, 0.2, 0.3, 0.7}},
      {"large values with weights", {123456789.1, 123456789.1}, {}, {0.1, 0.7}},
      {"another value of weight 0", {0.1, 7, 0.1}, {}, {1, 0, 2}},
      {"one row that weighs", {0.1, 7}, {}, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const emu::RowWeights rows{c.frequencies, c.weights};
    const std::optional<emu::NormalParameters> p = emu::estimate_normal(c.values, rows);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->std_dev, 0);
    const std::vector<double> y = emu::normal_density(std::vector<double>{c.values[0]}, *p);
    ASSERT_EQ(y.size(), 1u);
    EXPECT_TRUE(std::isnan(y[0]));
    EXPECT_EQ(emu::silverman_bandwidth(c.values, rows), 1);
    const std::optional<emu::BoxStatistics> box = emu::box_statistics(c.values, rows);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->std_dev, 0);
  }
  const std::optional<emu::BoxStatistics> one = emu::box_statistics(std::vector<double>{0.1}, {});
  ASSERT_TRUE(one);
  EXPECT_TRUE(std::isnan(one->std_dev));
}

// Values that vary by a single step of the doubles keep their spread: the plain formula's,
// however small, in the normal curve, the kernel's bandwidth and the box's STD alike.
TEST(WeightedDensity, ValuesThatVaryAnyAmountKeepTheirSpread) {
  const double above = std::nextafter(0.1, 1.0);
  struct Case {
    const char* what;
    std::vector<double> values, frequencies, weights;
  };
  const Case cases[] = {
      {"a step apart", {0.1, 0.1, above}, {}, {1, 1, 1}},
      {"a step apart, weighted", {0.1, above, 0.1}, {}, {1000, 2000, 3000}},
      {"a step apart, with frequencies and weights", {above, 0.1, 0.1}, {2, 1, 3}, {0.3, 0.7, 1.1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlainDensity plain(c.values, c.frequencies, c.weights);
    ASSERT_GT(plain.sd, 0);
    const emu::RowWeights rows{c.frequencies, c.weights};
    const std::optional<emu::NormalParameters> p = emu::estimate_normal(c.values, rows);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->std_dev, plain.sd, 1e-12 * plain.sd);
    // The quartiles of two values a step apart may be one value: the deviation alone then sets
    // the bandwidth.
    const double iqr = (plain.quantile(0.75) - plain.quantile(0.25)) / 1.34;
    const double h = 0.9 * (iqr > 0 ? std::min(plain.sd, iqr) : plain.sd) * std::pow(plain.n, -0.2);
    EXPECT_NEAR(emu::silverman_bandwidth(c.values, rows), h, 1e-12 * h);
    const std::optional<emu::BoxStatistics> box = emu::box_statistics(c.values, rows);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->std_dev, plain.sd, 1e-12 * plain.sd);
  }
}

TEST(WeightedBox, QuartilesByTheEnginesRule) {
  const auto box = emu::box_statistics(kValues, {kValueFreq, kValueWeight});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->q1, 1.9);
  // Half the weight (10 of 20) is reached exactly at 3.3: the mean of it and the next value.
  EXPECT_DOUBLE_EQ(box->median, 3.3 / 2 + 3.9 / 2);
  EXPECT_DOUBLE_EQ(box->q3, 4.1 / 2 + 4.8 / 2);
  EXPECT_NEAR(box->mean, 3.0925, 1e-15);
  EXPECT_EQ(box->min, 0.5);
  EXPECT_EQ(box->max, 5);
  // Rows of weight 0 add nothing: 60 is no outlier, 50 (three times) ends the whisker.
  const std::vector<double> values = {1, 2, 3, 4, 50, 60};
  const auto outlier = emu::box_statistics(
      values, {std::vector<double>{1, 1, 1, 1, 3, 1}, std::vector<double>{1, 1, 1, 1, 1, 0}});
  ASSERT_TRUE(outlier);
  EXPECT_EQ(outlier->outliers, std::vector<double>{});
  EXPECT_EQ(outlier->max, 50);
  EXPECT_EQ(emu::weighted_quantile(std::vector<double>{1, 2}, std::vector<double>{1, 1}, 0.5), 1.5);
}

}  // namespace
