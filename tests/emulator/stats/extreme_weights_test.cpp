// Weights and frequencies of any size in every computed plot: what is relative to the total
// weight (percentages, means, quantiles, spreads, curves, confidence limits) is the same whatever
// the weights' size, and what is in their own units (counts, SUMWGT, sigma^2 of a prediction,
// an ellipse's size) is multiplied by it, or flagged beyond the range of numbers when it does not
// fit a double: never 0, never infinite. The weights are multiplied by powers of two, so that
// the relative figures must be the same bits as with the weights themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace {

// Ten values with frequencies and weights in the bins [0, 1) ... [4, 5], and a response.
const std::vector<double> kValues = {0.5, 1.2, 1.9, 2.4, 2.5, 3.3, 3.9, 4.1, 4.8, 5.0};
const std::vector<double> kResponse = {2.0, 1.0, 3.5, 2.5, 4.0, 3.0, 5.5, 4.5, 6.0, 5.0};
const std::vector<double> kFreq = {2, 1, 3, 1, 2, 1, 1, 4, 1, 2};
const std::vector<double> kWeight = {1.5, 0.5, 1.0, 2.0, 0.25, 1.0, 3.0, 0.5, 1.0, 2.0};

std::vector<double> times(const std::vector<double>& values, double factor) {
  std::vector<double> out;
  for (double v : values) out.push_back(v * factor);
  return out;
}

// The weights times 2^power: subnormal weights, tiny ones, ordinary ones, huge ones and ones
// whose sums (W = 12.75 * 2^1022 with frequencies 27.5 times it) are beyond a double.
struct SizeCase {
  const char* name;
  int power;
};
const SizeCase kSizes[] = {{"subnormal 2^-1060", -1060},
                           {"tiny 2^-1000", -1000},
                           {"unit", 0},
                           {"huge 2^1000", 1000},
                           {"summing past the range 2^1022", 1022}};

// What is in the weights' own units: the figure of unit weights times the factor, or missing
// when that is beyond the range of numbers.
double in_own_units(double unit_figure, double factor) {
  const double value = unit_figure * factor;
  return std::isinf(value) ? emu::missing_value() : value;
}

void expect_same_or_missing(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (std::isnan(want[i]))
      EXPECT_TRUE(std::isnan(got[i])) << i;
    else
      EXPECT_EQ(got[i], want[i]) << i;
  }
}

TEST(ExtremeWeights, HistogramsAndHeatMapsKeepTheirShareAndScaleTheirCounts) {
  for (const bool with_freq : {false, true}) {
    const emu::RowWeights unit{with_freq ? std::span<const double>(kFreq) : std::span<const double>(),
                               kWeight};
    const emu::Histogram base =
        emu::compute_histogram(kValues, unit, {5, 0.5, 1}, emu::HistogramScale::Percent);
    emu::HeatMapRequest cells;
    cells.x = {2, 1.25, 2.5};
    cells.y = {2, 2, 3};
    std::vector<emu::HeatMap> base_maps;
    for (auto statistic : {emu::CellStatistic::Frequency, emu::CellStatistic::Percent,
                           emu::CellStatistic::Sum, emu::CellStatistic::Mean}) {
      cells.statistic = statistic;
      base_maps.push_back(emu::compute_heat_map(kValues, kResponse, kResponse, unit, cells));
    }
    for (const SizeCase& size : kSizes) {
      SCOPED_TRACE(std::string(size.name) + (with_freq ? " with frequencies" : ""));
      const double factor = std::ldexp(1.0, size.power);
      const std::vector<double> weights = times(kWeight, factor);
      const emu::RowWeights big{unit.frequencies, weights};
      for (auto scale :
           {emu::HistogramScale::Percent, emu::HistogramScale::Proportion, emu::HistogramScale::Count}) {
        const emu::Histogram h = emu::compute_histogram(kValues, big, {5, 0.5, 1}, scale);
        ASSERT_TRUE(h.problem.empty()) << h.problem;
        EXPECT_EQ(h.midpoints, base.midpoints);
        std::vector<double> counts;
        bool beyond = false;
        for (double count : base.counts) {
          counts.push_back(in_own_units(count, factor));
          beyond = beyond || std::isnan(counts.back());
        }
        expect_same_or_missing(h.counts, counts);
        EXPECT_EQ(h.beyond_range, beyond);
        EXPECT_EQ(h.total, base.total * factor);  // infinite past the range
        if (scale == emu::HistogramScale::Count) {
          expect_same_or_missing(h.heights, counts);
        } else {
          EXPECT_EQ(h.heights, emu::compute_histogram(kValues, unit, {5, 0.5, 1}, scale).heights);
        }
      }
      size_t k = 0;
      for (auto statistic : {emu::CellStatistic::Frequency, emu::CellStatistic::Percent,
                             emu::CellStatistic::Sum, emu::CellStatistic::Mean}) {
        cells.statistic = statistic;
        const emu::HeatMap map = emu::compute_heat_map(kValues, kResponse, kResponse, big, cells);
        const emu::HeatMap& want = base_maps[k++];
        ASSERT_TRUE(map.problem.empty()) << map.problem;
        EXPECT_EQ(map.x, want.x);
        EXPECT_EQ(map.y, want.y);
        const bool own_units =
            statistic == emu::CellStatistic::Frequency || statistic == emu::CellStatistic::Sum;
        std::vector<double> values;
        bool beyond = false;
        for (double value : want.value) {
          values.push_back(own_units ? in_own_units(value, factor) : value);
          beyond = beyond || std::isnan(values.back());
        }
        if (statistic == emu::CellStatistic::Percent) {
          for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(map.value[i], values[i], 1e-13 * values[i]);
        } else {
          expect_same_or_missing(map.value, values);
        }
        EXPECT_EQ(map.beyond_range, beyond);
      }
    }
  }
}

// Two weights of 1e308 on 10 and 20, their sum beyond a double: the summary engine's mean 15,
// and percent bars of 50 each.
TEST(ExtremeWeights, TwoWeightsOf1e308) {
  const std::vector<double> values = {10, 20}, weights = {1e308, 1e308};
  const emu::RowWeights rows{{}, weights};
  const std::optional<emu::BoxStatistics> box = emu::box_statistics(values, rows);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->mean, 15);
  EXPECT_EQ(box->q1, 10);
  EXPECT_EQ(box->median, 15);
  EXPECT_EQ(box->q3, 20);
  EXPECT_EQ(box->min, 10);
  EXPECT_EQ(box->max, 20);
  EXPECT_TRUE(box->outliers.empty());
  EXPECT_EQ(box->n, 2);
  EXPECT_TRUE(std::isinf(box->sum_weights));  // beyond the range: the renderer does not show it
  EXPECT_DOUBLE_EQ(box->std_dev, std::sqrt(50.0));
  const emu::Histogram percent =
      emu::compute_histogram(values, rows, {2, 10, 10}, emu::HistogramScale::Percent);
  EXPECT_EQ(percent.heights, (std::vector<double>{50, 50}));
  EXPECT_EQ(percent.counts, (std::vector<double>{1e308, 1e308}));
  EXPECT_FALSE(percent.beyond_range);
  // Both in one bar: 2e308 is no double.
  const emu::Histogram one_bar =
      emu::compute_histogram(values, rows, {1, 15, 20}, emu::HistogramScale::Count);
  EXPECT_TRUE(one_bar.beyond_range);
  EXPECT_EQ(one_bar.heights.size(), 1u);
  EXPECT_TRUE(std::isnan(one_bar.heights[0]));
  const std::optional<emu::NormalParameters> normal = emu::estimate_normal(values, rows);
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->mean, 15);
  EXPECT_DOUBLE_EQ(normal->std_dev, std::sqrt(50.0));
}

// Box, density and ellipse figures relative to the total weight, with weights of every size.
TEST(ExtremeWeights, BoxesDensitiesAndEllipsesKeepTheirFigures) {
  const emu::RowWeights unit{kFreq, kWeight};
  const auto base_box = emu::box_statistics(kValues, unit);
  const auto base_normal = emu::estimate_normal(kValues, unit);
  const double base_h = emu::silverman_bandwidth(kValues, unit);
  const std::vector<double> grid = emu::grid_points(0.5, 5, 11);
  const std::vector<double> base_kernel = emu::kernel_density(kValues, grid, base_h, 1, unit);
  const auto base_ellipse = emu::ellipse_of(kValues, kResponse, unit, 0.05, false);
  ASSERT_TRUE(base_box && base_normal && base_ellipse);
  for (const SizeCase& size : kSizes) {
    SCOPED_TRACE(size.name);
    const double factor = std::ldexp(1.0, size.power);
    const std::vector<double> weights = times(kWeight, factor);
    const emu::RowWeights big{kFreq, weights};
    const auto box = emu::box_statistics(kValues, big);
    ASSERT_TRUE(box);
    for (auto figure : {&emu::BoxStatistics::min, &emu::BoxStatistics::q1, &emu::BoxStatistics::median,
                        &emu::BoxStatistics::mean, &emu::BoxStatistics::q3, &emu::BoxStatistics::max,
                        &emu::BoxStatistics::n, &emu::BoxStatistics::std_dev})
      EXPECT_EQ((*box).*figure, (*base_box).*figure);
    EXPECT_EQ(box->outliers, base_box->outliers);
    EXPECT_EQ(box->sum_weights, base_box->sum_weights * factor);  // infinite past the range
    const auto normal = emu::estimate_normal(kValues, big);
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->mean, base_normal->mean);
    EXPECT_EQ(normal->std_dev, base_normal->std_dev);
    EXPECT_EQ(emu::silverman_bandwidth(kValues, big), base_h);
    EXPECT_EQ(emu::kernel_density(kValues, grid, base_h, 1, big), base_kernel);
    // The covariance is of the weights: the outline's factors are sqrt(factor) times as large.
    const auto ellipse = emu::ellipse_of(kValues, kResponse, big, 0.05, false);
    ASSERT_TRUE(ellipse);
    const double root = std::ldexp(1.0, size.power / 2);
    EXPECT_EQ(ellipse->mean_x, base_ellipse->mean_x);
    EXPECT_EQ(ellipse->mean_y, base_ellipse->mean_y);
    EXPECT_EQ(ellipse->radius, base_ellipse->radius);
    EXPECT_EQ(ellipse->a, base_ellipse->a * root);
    EXPECT_EQ(ellipse->b, base_ellipse->b * root);
    EXPECT_EQ(ellipse->c, base_ellipse->c * root);
    EXPECT_FALSE(ellipse->beyond_range);
  }
}

// Frequencies in the quadrillions of quadrillions: an ellipse of N observations has the F
// quantile of N - 2 degrees of freedom however large N is (a plain pow(alpha, -2 / m) rounds to
// 1 there), and a count N past the range of numbers is flagged.
TEST(ExtremeWeights, EllipsesOfHugeFrequencies) {
  const std::vector<double> x = {1, 2, 3, 4, 5}, y = {2, 1, 4, 3, 5};
  for (const double f : {1.0, 1e6, 1e24, 1e300}) {
    SCOPED_TRACE(f);
    const std::vector<double> frequencies(5, f);
    const auto e = emu::ellipse_of(x, y, emu::RowWeights{frequencies, {}}, 0.05, false);
    ASSERT_TRUE(e);
    const double n = 5 * f;
    // Means 3 and 3; sum f (x - 3)^2 = 10 f, sum f (x - 3)(y - 3) = 8 f, sum f (y - 3)^2 = 10 f.
    const double sxx = 10 * f / (n - 1), sxy = 8 * f / (n - 1);
    EXPECT_NEAR(e->mean_x, 3, 1e-12);
    EXPECT_NEAR(e->a, std::sqrt(sxx), 1e-12 * std::sqrt(sxx));
    EXPECT_NEAR(e->b, sxy / std::sqrt(sxx), 1e-12);
    // F(2, m) = m / 2 (alpha^(-2/m) - 1), tending to -ln(alpha) = 2.9957 as m grows.
    const double m = n - 2;
    const double quantile = f > 1e6 ? -std::log(0.05) : m / 2 * (std::pow(0.05, -2 / m) - 1);
    const double radius = std::sqrt(2 * quantile * (f > 1e6 ? 1 : (n - 1) * (n + 1) / (n * m)));
    EXPECT_NEAR(e->radius, radius, 1e-9 * radius);
  }
  const std::vector<double> past = {1e308, 1e308, 1e308, 1e308, 1e308};
  const auto e = emu::ellipse_of(x, y, emu::RowWeights{past, {}}, 0.05, true);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->beyond_range);
}

// Fits: the curve and its confidence limits of the mean are the same whatever the weights' size;
// sigma^2 of a prediction is that of an observation of weight 1, factor times as large.
TEST(ExtremeWeights, FitsKeepTheirCurvesAndLimits) {
  std::vector<double> x, y, w;
  for (int i = 0; i < 24; ++i) {
    x.push_back(i);
    y.push_back(std::sin(i / 3.0) * 4 + 0.1 * (i % 5));
    w.push_back(0.5 + 0.25 * (i % 4));
  }
  emu::FitOptions options;
  options.clm = options.cli = true;
  options.grid_points = 9;
  emu::LoessOptions loess;
  loess.fit = options;
  emu::PbsplineOptions spline;
  spline.fit = options;
  emu::PbsplineOptions given = spline;
  given.lambda = 3;
  using Fit = std::function<emu::FitCurve(const emu::RowWeights&, double factor)>;
  const std::vector<std::pair<const char*, Fit>> fits = {
      {"regression",
       [&](const emu::RowWeights& rows, double) { return emu::regression_curve(x, y, 2, options, rows); }},
      {"loess", [&](const emu::RowWeights& rows, double) { return emu::loess_curve(x, y, loess, rows); }},
      {"penalized B-spline",
       [&](const emu::RowWeights& rows, double) { return emu::pbspline_curve(x, y, spline, rows); }},
      // A given Smooth= weighs against the weights: it takes their size along.
      {"penalized B-spline, Smooth= given",
       [&](const emu::RowWeights& rows, double factor) {
         emu::PbsplineOptions scaled = given;
         scaled.lambda = *given.lambda * factor;
         return emu::pbspline_curve(x, y, scaled, rows);
       }},
  };
  for (const auto& [name, fit] : fits) {
    const emu::FitCurve base = fit(emu::RowWeights{{}, w}, 1);
    ASSERT_EQ(base.y.size(), 9u) << name;
    for (const SizeCase& size : kSizes) {
      if (size.power == 1022) continue;  // the fits' sums of these weights fit; 2^1000 is huge enough
      SCOPED_TRACE(std::string(name) + ", " + size.name);
      const double factor = std::ldexp(1.0, size.power);
      const std::vector<double> weights = times(w, factor);
      const emu::FitCurve curve = fit(emu::RowWeights{{}, weights}, factor);
      ASSERT_EQ(curve.y.size(), base.y.size());
      EXPECT_TRUE(curve.limits_problem.empty()) << curve.limits_problem;
      for (size_t i = 0; i < curve.y.size(); ++i) {
        const double tolerance = 1e-12 * (1 + std::fabs(base.y[i]));
        EXPECT_NEAR(curve.y[i], base.y[i], tolerance) << i;
        EXPECT_NEAR(curve.clm_lower[i], base.clm_lower[i], tolerance) << i;
        EXPECT_NEAR(curve.clm_upper[i], base.clm_upper[i], tolerance) << i;
        // (t cli)^2 = t^2 sigma^2 + (t clm)^2, sigma^2 factor times as large.
        const double clm = base.clm_upper[i] - base.y[i];
        const double base_sigma = std::pow(base.cli_upper[i] - base.y[i], 2) - clm * clm;
        const double want = std::sqrt(base_sigma * factor + clm * clm);
        EXPECT_NEAR(curve.cli_upper[i] - curve.y[i], want, 1e-9 * want) << i;
      }
      if (std::string(name).find("given") != std::string::npos) {
        EXPECT_EQ(curve.smoothing, 3 * factor);
      }
    }
  }
}

// Rows of weight 1e-20 beside rows of weight 1e308, whose f*w scaled to about 1 leaves theirs
// below the smallest double, weigh all the same in every fit: x 0 ... 4 on the line y = 2x
// weighing 1e308, and x 10 ... 14 on y = 30 - x weighing 1e-20. They stretch the curve's range to
// 14 and count in its N (the line's limits have 10 - 2 = 8 degrees of freedom); the line and the
// spline are the heavy rows' y = 2x, whose pull on them is some 1e-328 of theirs. A loess fit of
// span 0.4 takes the 4 nearest rows, the farthest at the reach weighing nothing: near 0 ... 4
// three heavy rows, near 10 ... 14 three small ones, which draw their own line 30 - x.
TEST(ExtremeWeights, RowsOfSmallWeightBesideHugeOnesWeighInTheFits) {
  std::vector<double> x, y, w;
  for (int i = 0; i < 5; ++i) {
    x.push_back(i);
    y.push_back(2 * i);
    w.push_back(1e308);
  }
  for (int i = 10; i < 15; ++i) {
    x.push_back(i);
    y.push_back(30 - i);
    w.push_back(1e-20);
  }
  const emu::RowWeights rows{{}, w};
  emu::FitOptions options;
  options.clm = true;
  options.grid_points = 15;  // x = 0, 1, ..., 14
  emu::LoessOptions loess;
  loess.span = 0.4;
  loess.fit = options;
  emu::PbsplineOptions spline;
  spline.fit = options;
  struct Case {
    const char* name;
    emu::FitCurve curve;
    std::vector<double> at_0_2_4_10_12_14;
  };
  // clang-format off
  const Case cases[] = {
      {"regression", emu::regression_curve(x, y, 1, options, rows), {0, 4, 8, 20, 24, 28}},
      {"penalized B-spline", emu::pbspline_curve(x, y, spline, rows), {0, 4, 8, 20, 24, 28}},
      {"loess", emu::loess_curve(x, y, loess, rows), {0, 4, 8, 20, 18, 16}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.curve.x.size(), 15u);
    EXPECT_EQ(c.curve.x.back(), 14);
    size_t k = 0;
    for (const size_t at : {0, 2, 4, 10, 12, 14}) {
      const double want = c.at_0_2_4_10_12_14[k++];
      EXPECT_NEAR(c.curve.y[at], want, 1e-9 * (1 + want)) << "x " << at;
    }
  }
  EXPECT_EQ(cases[0].curve.limits_df, 8);
}

}  // namespace
