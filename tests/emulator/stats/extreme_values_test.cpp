// Figures of boxes, densities, ellipses and histograms wherever they fit a double: values x 2^k
// have the spread and the ellipse of x times 2^k, to the bit (scaling by a power of two is exact
// in binary), near 1e300, near 1e-300 and subnormal alike; a row of positive weight beside
// weights so large that its scaled f*w underflows still weighs, with its own share; and a figure
// beyond the range of numbers is infinite or flagged, never 0.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emu/stats/computed.h"

namespace {

std::vector<double> scaled(const std::vector<double>& values, int power) {
  std::vector<double> out;
  for (double v : values) out.push_back(std::ldexp(v, power));
  return out;
}

// Values {1, 2, 4, 7}: unweighted, mean 3.5, S = 21, STD sqrt(21 / 3) = sqrt(7), every step of
// it exact but the root; weighted by {1, 2, 1, 2}: W = 6, mean 23/6, S = 1254/36, STD
// sqrt((4/3) S / W) = sqrt(5016/648).
const std::vector<double> kValues = {1, 2, 4, 7};
const std::vector<double> kWeights = {1, 2, 1, 2};

// Powers of two from the subnormal range (2^-1074 {1, 2, 4, 7} are exact subnormals) to near the
// largest double, inside and beyond 2^-450 ... 2^450, and weights far from 1 beside them.
struct PowerCase {
  int values;
  int weights;
};
constexpr PowerCase kPowers[] = {{-1074, 0},  {-1060, 0},    {-1000, 0},   {-600, 0},      {-300, 0},
                                 {0, 0},      {300, 0},      {600, 0},     {996, 0},       {1020, 0},
                                 {996, 1000}, {-1000, 1000}, {996, -1060}, {-1060, -1000}, {0, 1022}};

TEST(ExtremeValues, SpreadOfScaledValuesIsTheScaledSpread) {
  struct WeightCase {
    const char* name;
    std::vector<double> weights;
    double mean, std_dev;  // by hand
  };
  const WeightCase weightings[] = {
      {"unweighted", {}, 3.5, std::sqrt(7.0)},
      {"weighted", kWeights, 23.0 / 6, std::sqrt(5016.0 / 648)},
  };
  for (const WeightCase& weighting : weightings) {
    const emu::RowWeights unit{{}, weighting.weights};
    const std::optional<emu::BoxStatistics> base = emu::box_statistics(kValues, unit);
    ASSERT_TRUE(base);
    EXPECT_NEAR(base->mean, weighting.mean, 1e-15 * weighting.mean) << weighting.name;
    EXPECT_NEAR(base->std_dev, weighting.std_dev, 1e-15 * weighting.std_dev) << weighting.name;
    if (weighting.weights.empty()) {
      EXPECT_EQ(base->std_dev, std::sqrt(7.0));
    }
    for (const PowerCase& power : kPowers) {
      if (weighting.weights.empty() && power.weights != 0) continue;
      SCOPED_TRACE(std::string(weighting.name) + ", values x 2^" + std::to_string(power.values) +
                   ", weights x 2^" + std::to_string(power.weights));
      const std::vector<double> values = scaled(kValues, power.values);
      const std::vector<double> weights = scaled(weighting.weights, power.weights);
      const emu::RowWeights rows{{}, weights};
      const std::optional<emu::BoxStatistics> box = emu::box_statistics(values, rows);
      ASSERT_TRUE(box);
      EXPECT_EQ(box->std_dev, std::ldexp(base->std_dev, power.values));
      EXPECT_EQ(box->mean, std::ldexp(base->mean, power.values));
      EXPECT_EQ(box->data_min, values.front());
      EXPECT_EQ(box->data_max, values.back());
      EXPECT_EQ(box->n, 4);
      EXPECT_EQ(box->sum_weights, std::ldexp(base->sum_weights, power.weights));
      // The density's normal curve takes the same spread.
      const std::optional<emu::NormalParameters> normal = emu::estimate_normal(values, rows);
      ASSERT_TRUE(normal);
      EXPECT_EQ(normal->std_dev, box->std_dev);
      EXPECT_EQ(normal->mean, box->mean);
    }
  }
}

// x {1, 2, 3, 4, 5} and y {2, 1, 4, 3, 5}: means 3 and 3, S_xx = S_yy = 10/4, S_xy = 8/4; a =
// sqrt(2.5), b = 2 / a, c = sqrt(2.5 - 1.6) = sqrt(0.9). X 2^j and Y 2^k have a, the mean of X and
// the outline's X scaled by 2^j, b, c, the mean of Y and the outline's Y by 2^k; weights times 4^m
// make the covariance 4^m times as large, its factor 2^m.
TEST(ExtremeValues, EllipseOfScaledValuesIsTheScaledEllipse) {
  const std::vector<double> x = {1, 2, 3, 4, 5}, y = {2, 1, 4, 3, 5};
  const std::vector<double> weights = {1, 0.5, 2, 1, 1.5};
  const std::optional<emu::Ellipse> base = emu::ellipse_of(x, y, {}, 0.05, false);
  ASSERT_TRUE(base);
  EXPECT_NEAR(base->mean_x, 3, 1e-15);
  EXPECT_NEAR(base->mean_y, 3, 1e-15);
  EXPECT_NEAR(base->a, std::sqrt(2.5), 1e-15);
  EXPECT_NEAR(base->b, 2 / std::sqrt(2.5), 1e-15);
  EXPECT_NEAR(base->c, std::sqrt(0.9), 1e-15);
  const std::optional<emu::Ellipse> weighted_base = emu::ellipse_of(x, y, {{}, weights}, 0.05, false);
  ASSERT_TRUE(weighted_base);
  std::vector<double> base_x, base_y;
  emu::ellipse_outline(*base, 201, base_x, base_y);
  struct Case {
    int x, y, weights;  // powers of two; weights x 2^(2 * weights)
  };
  const Case cases[] = {{996, 996, 0}, {-1000, -1000, 0}, {996, -1000, 0},   {-600, 300, 0},
                        {0, 0, 0},     {-1070, -1070, 0}, {-1000, 300, 500}, {996, 0, -530}};
  for (const Case& c : cases) {
    SCOPED_TRACE("x 2^" + std::to_string(c.x) + ", y 2^" + std::to_string(c.y) + ", weights 4^" +
                 std::to_string(c.weights));
    const std::vector<double> w = c.weights != 0 ? scaled(weights, 2 * c.weights) : std::vector<double>{};
    const emu::Ellipse& want = c.weights != 0 ? *weighted_base : *base;
    const std::optional<emu::Ellipse> e =
        emu::ellipse_of(scaled(x, c.x), scaled(y, c.y), {{}, w}, 0.05, false);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->beyond_range);
    EXPECT_EQ(e->mean_x, std::ldexp(want.mean_x, c.x));
    EXPECT_EQ(e->mean_y, std::ldexp(want.mean_y, c.y));
    EXPECT_EQ(e->a, std::ldexp(want.a, c.x + c.weights));
    EXPECT_EQ(e->b, std::ldexp(want.b, c.y + c.weights));
    EXPECT_EQ(e->c, std::ldexp(want.c, c.y + c.weights));
    EXPECT_EQ(e->radius, want.radius);
    // The outline of unweighted values whose points are normal doubles: the base's, point by point.
    if (c.weights != 0 || c.x < -1022 + 4) continue;
    std::vector<double> outline_x, outline_y;
    emu::ellipse_outline(*e, 201, outline_x, outline_y);
    ASSERT_EQ(outline_x.size(), 201u);
    for (size_t i = 0; i < 201; ++i) {
      EXPECT_EQ(outline_x[i], std::ldexp(base_x[i], c.x)) << i;
      EXPECT_EQ(outline_y[i], std::ldexp(base_y[i], c.y)) << i;
    }
  }
}

// Values at the largest doubles: a STD that fits is right (-1e308, 1e308 and 0: mean 0, S = 2e616,
// variance (3/2) S / 3 = 1e616), one that does not is infinite (-1.7e308, 1.7e308, 1.7e308:
// 1.96e308), and so is an outline point beyond the range (the ellipse of -1e308, 1e308, 0 against
// 1, 2, 4 reaches 32.6 times 1e308).
TEST(ExtremeValues, FiguresBeyondTheRangeAreInfinite) {
  const std::vector<double> edge = {-1e308, 1e308, 0}, over = {-1.7e308, 1.7e308, 1.7e308};
  const std::optional<emu::BoxStatistics> fits = emu::box_statistics(edge);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->mean, 0);
  EXPECT_EQ(fits->std_dev, 1e308);
  EXPECT_EQ(fits->q1, -1e308);
  EXPECT_EQ(fits->q3, 1e308);
  EXPECT_EQ(fits->min, -1e308);
  EXPECT_EQ(fits->max, 1e308);
  EXPECT_TRUE(std::isinf(fits->data_max - fits->data_min));
  const std::optional<emu::BoxStatistics> beyond = emu::box_statistics(over);
  ASSERT_TRUE(beyond);
  EXPECT_NEAR(beyond->mean, 1.7e308 / 3, 1e-15 * 1.7e308);
  EXPECT_TRUE(std::isinf(beyond->std_dev));
  const std::optional<emu::NormalParameters> normal = emu::estimate_normal(over);
  ASSERT_TRUE(normal);
  EXPECT_TRUE(std::isinf(normal->std_dev));
  const std::optional<emu::Ellipse> e = emu::ellipse_of(edge, std::vector<double>{1, 2, 4}, {}, 0.05, false);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->a, 1e308);  // sqrt(S_xx), S_xx = 2e616 / 2
  EXPECT_FALSE(e->beyond_range);
  std::vector<double> outline_x, outline_y;
  emu::ellipse_outline(*e, 201, outline_x, outline_y);
  EXPECT_TRUE(std::isinf(outline_x.front()));
}

// A row of positive weight beside rows whose f*w, scaled to about 1, leaves its own below the
// smallest double: it weighs all the same, in the range, the bars and the box, with its own
// share where that fits.
TEST(ExtremeValues, ARowOfSmallWeightBesideHugeOnesWeighs) {
  // 1 of weight 1e-20 beside 10 and 20 of weight 1e308: bars of 5 from the 1's, [1, 6) to
  // [16, 21), counting 1e-20, 1e308, 0 and 1e308.
  {
    const std::vector<double> values = {1, 10, 20}, weights = {1e-20, 1e308, 1e308};
    emu::BinRequest request;
    request.width = 5;
    const emu::Histogram h =
        emu::compute_histogram(values, {{}, weights}, request, emu::HistogramScale::Count);
    ASSERT_TRUE(h.problem.empty()) << h.problem;
    EXPECT_EQ(h.midpoints, (std::vector<double>{3.5, 8.5, 13.5, 18.5}));
    EXPECT_EQ(h.counts, (std::vector<double>{1e-20, 1e308, 0, 1e308}));
    EXPECT_FALSE(h.beyond_range);
  }
  // FREQ= 1e200 times WEIGHT= 1e200 on 20 twice beside 1 once: its bar counts 1, theirs 2e400 is
  // beyond the range; in percent 100 / (2e400 + 1) rounds to 0 and theirs is 100.
  {
    const std::vector<double> values = {1, 20, 20}, f = {1, 1e200, 1e200}, w = {1, 1e200, 1e200};
    emu::BinRequest request;
    request.width = 5;
    const emu::Histogram h = emu::compute_histogram(values, {f, w}, request, emu::HistogramScale::Percent);
    ASSERT_TRUE(h.problem.empty()) << h.problem;
    EXPECT_EQ(h.midpoints, (std::vector<double>{3.5, 8.5, 13.5, 18.5}));
    ASSERT_EQ(h.counts.size(), 4u);
    EXPECT_EQ(h.counts[0], 1);
    EXPECT_EQ(h.counts[1], 0);
    EXPECT_EQ(h.counts[2], 0);
    EXPECT_TRUE(std::isnan(h.counts[3]));
    EXPECT_TRUE(h.beyond_range);
    EXPECT_EQ(h.heights, (std::vector<double>{0, 0, 0, 100}));
    EXPECT_EQ(h.observations, 1 + 2e200);
  }
  // 1 of weight 3e-16 beside 40 rows of 2 weighing 1e308 (W = 4e309): the 1's bar holds its
  // 3e-16, and its percentage 100 * 3e-16 / 4e309 = 7.5e-324 rounds to twice the smallest
  // subnormal (1e-323 reads as that double).
  {
    std::vector<double> values(40, 2.0), weights(40, 1e308);
    values.push_back(1);
    weights.push_back(3e-16);
    emu::BinRequest request;
    request.width = 1;
    const emu::Histogram h =
        emu::compute_histogram(values, {{}, weights}, request, emu::HistogramScale::Percent);
    ASSERT_TRUE(h.problem.empty()) << h.problem;
    EXPECT_EQ(h.midpoints, (std::vector<double>{1.5, 2.5}));
    ASSERT_EQ(h.counts.size(), 2u);
    EXPECT_EQ(h.counts[0], 3e-16);
    EXPECT_TRUE(std::isnan(h.counts[1]));
    EXPECT_EQ(h.heights[0], 1e-323);
    EXPECT_EQ(h.heights[1], 100);
    // The box and the density: the 1 is their smallest value, and the spread is the one it gives
    // them, sqrt((41/40) 3e-16 / 4e309) (the 2's deviate from the mean by 7.5e-326 each).
    const std::optional<emu::BoxStatistics> box = emu::box_statistics(values, {{}, weights});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->data_min, 1);
    EXPECT_EQ(box->mean, 2);
    EXPECT_TRUE(std::isinf(box->sum_weights));
    const double spread = 2.7726341266023543e-163;
    EXPECT_NEAR(box->std_dev, spread, 1e-14 * spread);
    const std::optional<emu::NormalParameters> normal = emu::estimate_normal(values, {{}, weights});
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->std_dev, box->std_dev);
  }
  // FREQ= 1e200 times WEIGHT= 1e200 on 2 twice beside 1 of frequency and weight 1: N = 2e200 + 1,
  // W = 2e400 + 1, the spread sqrt((N / (N - 1)) / W) = 7.0710678118654752e-201.
  {
    const std::vector<double> values = {2, 2, 1}, f = {1e200, 1e200, 1}, w = {1e200, 1e200, 1};
    const std::optional<emu::BoxStatistics> box = emu::box_statistics(values, {f, w});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->data_min, 1);
    EXPECT_EQ(box->n, 2e200 + 1);
    const double spread = 7.0710678118654752e-201;
    EXPECT_NEAR(box->std_dev, spread, 1e-14 * spread);
  }
}

// Heat-map cells beside weights of 1e308 (W = 2e308 + 3e-20 is no double): x 1, 10, 10, 30, 30 on
// one y, both axes discrete, weighing 1e-20, 1e308, 1e-20, 1e308, 1e-20, with the responses 5, 1,
// 3, 0, 3. Each cell's figure is of its own rows, wherever it fits a double: the cell of 1 alone
// counts 1e-20, sums 5e-20 and has the mean 5; the cell of 30 sums the 3e-20 of its small row
// beside the 0 of its heavy one. The 1e-20 of the others is lost in their 1e308 (to the double);
// the percentage 100 * 1e-20 / 2e308 = 5e-327 and the mean 3e-20 / 1e308 = 3e-328 are below the
// smallest double: 0.
TEST(ExtremeValues, HeatMapCellsOfSmallWeightsHoldTheirOwnFigures) {
  const std::vector<double> x = {1, 10, 10, 30, 30}, y(5, 1.0), w = {1e-20, 1e308, 1e-20, 1e308, 1e-20},
                            r = {5, 1, 3, 0, 3};
  struct Case {
    emu::CellStatistic statistic;
    std::vector<double> values;
  };
  // clang-format off
  const Case cases[] = {
      {emu::CellStatistic::Frequency, {1e-20, 1e308, 1e308}},
      {emu::CellStatistic::Percent, {0, 50, 50}},
      {emu::CellStatistic::Sum, {5e-20, 1e308, 3e-20}},
      {emu::CellStatistic::Mean, {5, 1, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.statistic));
    emu::HeatMapRequest request;
    request.discrete_x = request.discrete_y = true;
    request.statistic = c.statistic;
    const emu::HeatMap map = emu::compute_heat_map(x, y, r, {{}, w}, request);
    ASSERT_TRUE(map.problem.empty()) << map.problem;
    EXPECT_EQ(map.x, (std::vector<double>{1, 10, 30}));
    ASSERT_EQ(map.value.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(map.value[i], c.values[i]) << i;
    EXPECT_FALSE(map.beyond_range);
  }
}

// Each figure by the band of its own computation, wherever it fits: values -2^449 and 2^449
// weighing 2^200 each have the mean 0 and sum g d^2 = 2^1099, beyond a double unless the
// weights are scaled: the STD sqrt((2 / 1) 2^1099 / 2^201) = 2^449 sqrt(2). A heat-map cell
// whose response is 2^-574, beside a response of 2^500 in another cell, sums to 2^-574: scaled
// with it to [1, 2), it is 2^-1074, the smallest double (half of it would round to 0).
TEST(ExtremeValues, FiguresAtTheEdgesOfTheRenderersBands) {
  const double big = std::ldexp(1.0, 449), heavy = std::ldexp(1.0, 200);
  const std::optional<emu::BoxStatistics> box =
      emu::box_statistics(std::vector<double>{-big, big}, {{}, std::vector<double>{heavy, heavy}});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->mean, 0);
  EXPECT_DOUBLE_EQ(box->std_dev, big * std::sqrt(2.0));
  // Within every band, a light row's square lies below the doubles: x 2^-300 and
  // 2^-300 (1 + 2^-52) weighing 1 and 2^-400 have the mean 2^-300 (to within 2^-752) and
  // S = 2^-400 (2^-352)^2 = 2^-1104, so STD = sqrt(2 S / W) = 2^-552 sqrt(2), about 9.6e-167.
  const double low = std::ldexp(1.0, -300);
  const std::optional<emu::BoxStatistics> light =
      emu::box_statistics(std::vector<double>{low, low * (1 + std::ldexp(1.0, -52))},
                          {{}, std::vector<double>{1, std::ldexp(1.0, -400)}});
  ASSERT_TRUE(light);
  EXPECT_EQ(light->mean, low);
  EXPECT_DOUBLE_EQ(light->std_dev, std::ldexp(std::sqrt(2.0), -552));
  emu::HeatMapRequest request;
  request.discrete_x = request.discrete_y = true;
  request.statistic = emu::CellStatistic::Sum;
  const emu::HeatMap map =
      emu::compute_heat_map(std::vector<double>{1, 2}, std::vector<double>{1, 1},
                            std::vector<double>{std::ldexp(1.0, 500), std::ldexp(1.0, -574)}, {}, request);
  ASSERT_TRUE(map.problem.empty()) << map.problem;
  EXPECT_EQ(map.value, (std::vector<double>{std::ldexp(1.0, 500), std::ldexp(1.0, -574)}));
}

}  // namespace
