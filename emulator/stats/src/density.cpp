// Normal and kernel density curves.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

#include <boost/math/distributions/normal.hpp>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "option_words_internal.h"
#include "spread_internal.h"

namespace emu {
namespace {

// The values the weights keep, each with its frequency, its weight w and its f*w (scaled,
// WeightScale).
struct Kept {
  std::vector<double> values, frequencies, own_weights, weights;
  bool unit = true;  // every frequency and weight 1
};

// Copies the kept rows into parallel vectors, so index i means the same row in each. With neither
// frequencies nor weights only `values` is filled, so callers test `unit` before they index the
// other three.
Kept kept_values(std::span<const double> values, const RowWeights& row_weights) {
  Kept kept;
  // Decided by whether the spans are empty, not by their contents: a given column of ones still
  // takes the weighted path.
  kept.unit = row_weights.frequencies.empty() && row_weights.weights.empty();
  const WeightScale scale = weight_scale(row_weights, values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    double f = 1, w = 1;
    if (is_missing(values[i]) || !row_weights.of_row(i, f, w)) continue;
    kept.values.push_back(values[i]);
    if (!kept.unit) {
      kept.frequencies.push_back(f);
      kept.own_weights.push_back(w);
      kept.weights.push_back(scale.of(f, w));
    }
  }
  return kept;
}

}  // namespace

// From 0 to 10 with n = 5 the step is 2.5, giving 0, 2.5, 5, 7.5 and 10. A single point is lo,
// which also keeps n - 1 from being a zero divisor.
std::vector<double> grid_points(double lo, double hi, std::size_t n) {
  if (n == 0) return {};
  if (n == 1) return {lo};
  std::vector<double> grid(n);
  const double step = (hi - lo) / static_cast<double>(n - 1);
  for (std::size_t i = 0; i < n; ++i) grid[i] = lo + static_cast<double>(i) * step;
  // Rounding in the step could leave the last point just beside hi, so it is set exactly.
  grid.back() = hi;
  return grid;
}

// A density has area 1, so density times bin width approximates the share of one bin. With a total
// of 50 and bins 2 wide the factor is 100 for counts, 200 for percents and 2 for proportions.
double density_scale(HistogramScale scale, double total, double bin_width) {
  switch (scale) {
    case HistogramScale::Count: return total * bin_width;
    case HistogramScale::Percent: return 100 * bin_width;
    case HistogramScale::Proportion: return bin_width;
  }
  return 1;
}

std::optional<NormalParameters> estimate_normal(std::span<const double> values, const RowWeights& weights) {
  // Over the values where they are: a copy would be as large as the data.
  const spread::Spread spread = spread::of([&](auto&& add) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      double f = 1, w = 1;
      if (!is_missing(values[i]) && weights.of_row(i, f, w)) add(values[i], f, w);
    }
  });
  // Only NaN is refused here. A deviation of 0 would pass, and normal_density answers that with a
  // missing curve.
  if (std::isnan(spread.std_dev)) return std::nullopt;
  return NormalParameters{spread.mean, spread.std_dev};
}

std::vector<double> normal_density(std::span<const double> grid, NormalParameters parameters, double scale) {
  std::vector<double> y;
  y.reserve(grid.size());
  // The negated test also catches NaN. Boost's normal distribution raises an error for such a
  // deviation under its default policy, so this must come before it is constructed. The result
  // keeps the grid's length.
  if (!(parameters.std_dev > 0)) {
    y.assign(grid.size(), missing_value());
    return y;
  }
  const boost::math::normal_distribution<double> normal(parameters.mean, parameters.std_dev);
  for (double x : grid) y.push_back(scale * boost::math::pdf(normal, x));
  return y;
}

// Sums frequencies, not weights: w has no part in the sum beyond of_row's decision to keep the
// row.
double observation_count(std::span<const double> values, const RowWeights& weights) {
  double count = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    double f = 1, w = 1;
    if (!is_missing(values[i]) && weights.of_row(i, f, w)) count += f;
  }
  return count;
}

double kernel_bandwidth(std::span<const double> values, const RowWeights& weights, double c) {
  const Kept kept = kept_values(values, weights);
  const double n = kept.unit ? static_cast<double>(kept.values.size())
                             : std::accumulate(kept.frequencies.begin(), kept.frequencies.end(), 0.0);
  // Fewer than two observations show no spread. The fallback is a plain 1, not multiplied by c.
  if (n < 2) return 1;
  // The values ascending, with their weights g = f*w (1 each without frequencies and weights):
  // those of positive weight (whatever their scaled g) for the quartiles' rule, every one for
  // the standard deviation.
  std::vector<std::size_t> order(kept.values.size());
  // Row indexes are sorted instead of the values, so that each value stays paired with its
  // frequency and weights.
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return kept.values[a] < kept.values[b]; });
  std::vector<double> sorted, weight;
  sorted.reserve(order.size());
  weight.reserve(order.size());
  for (std::size_t i : order) {
    if (!kept.unit && !(kept.own_weights[i] > 0)) continue;
    sorted.push_back(kept.values[i]);
    weight.push_back(kept.unit ? 1 : kept.weights[i]);
  }
  const double sd = spread::of([&](auto&& add) {
                      for (std::size_t i : order) {
                        if (kept.unit)
                          add(kept.values[i], 1.0, 1.0);
                        else
                          add(kept.values[i], kept.frequencies[i], kept.own_weights[i]);
                      }
                    }).std_dev;
  // The quartiles of a normal distribution lie about 1.35 standard deviations apart, so the
  // quotient estimates sigma in a way that outliers barely move.
  const double spread =
      sorted.empty()
          ? 0
          : (weighted_quantile(sorted, weight, 0.75) - weighted_quantile(sorted, weight, 0.25)) / 1.34;
  // A NaN deviation fails the comparison too and becomes 0, which leaves the choice to the
  // quartiles.
  double sigma = sd > 0 ? sd : 0;
  // The smaller positive estimate wins. Where tied values make the quartiles equal, the spread is
  // 0 and the standard deviation stands.
  if (spread > 0 && (sigma <= 0 || spread < sigma)) sigma = spread;
  // All values equal: no scale in the data, so a unit bandwidth.
  if (!(sigma > 0)) return 1;
  // For n = 32 the power is 0.5, so a sigma of 2 gives a bandwidth of exactly c. Here n is the sum
  // of frequencies, so weights act only through sigma.
  return c * sigma * std::pow(n, -0.2);
}

double silverman_bandwidth(std::span<const double> values, const RowWeights& weights) {
  return kernel_bandwidth(values, weights, kSilvermanConstant);
}

std::optional<KernelShape> kernel_shape(std::string_view word) {
  constexpr std::array<std::pair<std::string_view, KernelShape>, 3> kWords = {
      {{"normal", KernelShape::Normal},
       {"quadratic", KernelShape::Quadratic},
       {"triangular", KernelShape::Triangular}}};
  return option_words::find(kWords, word);
}

namespace {

// Half the support of the unit-variance quadratic and triangular kernels.
const double kQuadraticReach = std::sqrt(5.0);
// A triangular kernel of half-width a has variance a^2 / 6, so this reach makes the variance 1;
// for the quadratic one it is a^2 / 5.
const double kTriangularReach = std::sqrt(6.0);

}  // namespace

// Each shape has area 1 and variance 1, so one bandwidth smooths about equally whichever is
// chosen. The triangular kernel peaks at 1 / sqrt(6), about 0.408, and falls to half of that at
// half its reach.
double kernel_weight(KernelShape shape, double t) {
  switch (shape) {
    case KernelShape::Normal: return std::exp(-0.5 * t * t) / std::sqrt(2 * std::numbers::pi);
    case KernelShape::Quadratic:
      return std::fabs(t) < kQuadraticReach ? 0.75 / kQuadraticReach * (1 - t * t / 5) : 0.0;
    case KernelShape::Triangular:
      return std::fabs(t) < kTriangularReach ? (1 - std::fabs(t) / kTriangularReach) / kTriangularReach : 0.0;
  }
  return 0;
}

// Every grid point sums over every kept value, so the time grows with the product of the two
// sizes.
std::vector<double> kernel_density(std::span<const double> values, std::span<const double> grid,
                                   double bandwidth, double scale, const RowWeights& weights,
                                   KernelShape shape) {
  const Kept kept = kept_values(values, weights);
  // The weights are the scaled f*w. The same scaling is in this total and in the sums below, so it
  // cancels in the quotient.
  const double total = kept.unit ? static_cast<double>(kept.values.size())
                                 : std::accumulate(kept.weights.begin(), kept.weights.end(), 0.0);
  // Without values, a positive bandwidth or a positive total the curve is missing throughout, not
  // a flat zero, and the division below is never reached.
  const bool none = kept.values.empty() || !(bandwidth > 0) || !(total > 0);
  std::vector<double> y(grid.size(), none ? missing_value() : 0.0);
  if (none) return y;
  const double norm = scale / (total * bandwidth);
  for (std::size_t g = 0; g < grid.size(); ++g) {
    double sum = 0;
    for (std::size_t i = 0; i < kept.values.size(); ++i) {
      // For values 1 and 3, bandwidth 1 and scale 1, the normal kernel at grid point 2 gives about
      // 0.242 twice; the norm of 1/2 makes the density 0.242.
      const double k = kernel_weight(shape, (grid[g] - kept.values[i]) / bandwidth);
      sum += kept.unit ? k : kept.weights[i] * k;
    }
    y[g] = norm * sum;
  }
  return y;
}

// Copies both spans, so the table does not depend on the caller's arrays. Their lengths are not
// compared: x and y should come from the same grid.
ComputedTable curve_table(std::string_view prefix, std::string_view plot_name, std::span<const double> x,
                          std::span<const double> y) {
  ComputedTable table;
  table.columns.push_back({computed_column_name(prefix, plot_name, column_suffix::x), {x.begin(), x.end()}});
  table.columns.push_back({computed_column_name(prefix, plot_name, column_suffix::y), {y.begin(), y.end()}});
  return table;
}

}  // namespace emu
