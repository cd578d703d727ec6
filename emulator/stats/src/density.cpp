// Normal and kernel density curves.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include <boost/math/distributions/normal.hpp>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace emu {
namespace {

// The values the weights keep, each with its frequency and its weight f*w.
struct Kept {
  std::vector<double> values, frequencies, weights;
  bool unit = true;  // every frequency and weight 1
};

Kept kept_values(std::span<const double> values, const RowWeights& row_weights) {
  Kept kept;
  kept.unit = row_weights.frequencies.empty() && row_weights.weights.empty();
  for (std::size_t i = 0; i < values.size(); ++i) {
    double f = 1, w = 1;
    if (is_missing(values[i]) || !row_weights.of_row(i, f, w)) continue;
    kept.values.push_back(values[i]);
    if (!kept.unit) {
      kept.frequencies.push_back(f);
      kept.weights.push_back(f * w);
    }
  }
  return kept;
}

// Linear interpolation between order statistics (the common "type 7" rule), of the values
// each repeated as often as its frequency says (none: once).
double sorted_quantile(const std::vector<double>& sorted, const std::vector<double>& frequencies, double p) {
  if (frequencies.empty()) {
    const double position = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (position - static_cast<double>(below)) * (sorted[above] - sorted[below]);
  }
  const double n = std::accumulate(frequencies.begin(), frequencies.end(), 0.0);
  const double position = p * (n - 1);
  const double below = std::floor(position);
  // The values at repeated positions `below` and `below + 1`.
  double low = sorted.back(), high = sorted.back();
  double before = 0;  // repeated values before value i
  bool found_low = false;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const double after = before + frequencies[i];
    if (!found_low && below < after) {
      low = sorted[i];
      found_low = true;
    }
    if (below + 1 < after) {
      high = sorted[i];
      break;
    }
    before = after;
  }
  return low + (position - below) * (high - low);
}

}  // namespace

std::vector<double> grid_points(double lo, double hi, std::size_t n) {
  if (n == 0) return {};
  if (n == 1) return {lo};
  std::vector<double> grid(n);
  const double step = (hi - lo) / static_cast<double>(n - 1);
  for (std::size_t i = 0; i < n; ++i) grid[i] = lo + static_cast<double>(i) * step;
  grid.back() = hi;
  return grid;
}

double density_scale(HistogramScale scale, double total, double bin_width) {
  switch (scale) {
    case HistogramScale::Count: return total * bin_width;
    case HistogramScale::Percent: return 100 * bin_width;
    case HistogramScale::Proportion: return bin_width;
  }
  return 1;
}

std::optional<NormalParameters> estimate_normal(std::span<const double> values, const RowWeights& weights) {
  // Two passes over the values where they are: a copy would be as large as the data.
  double count = 0, weight = 0, sum = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    double f = 1, w = 1;
    if (is_missing(values[i]) || !weights.of_row(i, f, w)) continue;
    sum += f * w * values[i];
    weight += f * w;
    count += f;
  }
  if (count < 2 || !(weight > 0)) return std::nullopt;
  const double mean = sum / weight;
  double squares = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    double f = 1, w = 1;
    if (!is_missing(values[i]) && weights.of_row(i, f, w))
      squares += f * w * (values[i] - mean) * (values[i] - mean);
  }
  return NormalParameters{mean, std::sqrt(squares / (count - 1))};
}

std::vector<double> normal_density(std::span<const double> grid, NormalParameters parameters, double scale) {
  std::vector<double> y;
  y.reserve(grid.size());
  if (!(parameters.std_dev > 0)) {
    y.assign(grid.size(), missing_value());
    return y;
  }
  const boost::math::normal_distribution<double> normal(parameters.mean, parameters.std_dev);
  for (double x : grid) y.push_back(scale * boost::math::pdf(normal, x));
  return y;
}

double silverman_bandwidth(std::span<const double> values, const RowWeights& weights) {
  Kept kept = kept_values(values, weights);
  const double n = kept.unit ? static_cast<double>(kept.values.size())
                             : std::accumulate(kept.frequencies.begin(), kept.frequencies.end(), 0.0);
  if (n < 2) return 1;
  std::vector<std::size_t> order(kept.values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return kept.values[a] < kept.values[b]; });
  Kept sorted;
  for (std::size_t i : order) {
    sorted.values.push_back(kept.values[i]);
    if (!kept.unit) {
      sorted.frequencies.push_back(kept.frequencies[i]);
      sorted.weights.push_back(kept.weights[i]);
    }
  }
  // The standard deviation by the summary engine's rules, over the sorted values.
  double sum = 0, weight = 0, squares = 0;
  for (std::size_t i = 0; i < sorted.values.size(); ++i) {
    const double g = kept.unit ? 1 : sorted.weights[i];
    sum += g * sorted.values[i];
    weight += g;
  }
  const double mean = sum / weight;
  for (std::size_t i = 0; i < sorted.values.size(); ++i) {
    const double g = kept.unit ? 1 : sorted.weights[i];
    squares += g * (sorted.values[i] - mean) * (sorted.values[i] - mean);
  }
  const double sd = weight > 0 ? std::sqrt(squares / (n - 1)) : 0;
  double spread = 0;
  if (!weights.weighted()) {
    spread = (sorted_quantile(sorted.values, sorted.frequencies, 0.75) -
              sorted_quantile(sorted.values, sorted.frequencies, 0.25)) /
             1.34;
  } else {
    // Weighted quartiles by the summary engine's rule, over the values of positive weight.
    std::vector<double> positive, positive_weights;
    for (std::size_t i = 0; i < sorted.values.size(); ++i)
      if (sorted.weights[i] > 0) {
        positive.push_back(sorted.values[i]);
        positive_weights.push_back(sorted.weights[i]);
      }
    if (!positive.empty())
      spread = (weighted_quantile(positive, positive_weights, 0.75) -
                weighted_quantile(positive, positive_weights, 0.25)) /
               1.34;
  }
  double sigma = sd;
  if (spread > 0 && (sigma <= 0 || spread < sigma)) sigma = spread;
  // All values equal: no scale in the data, so a unit bandwidth.
  if (!(sigma > 0)) return 1;
  return 0.9 * sigma * std::pow(n, -0.2);
}

std::vector<double> kernel_density(std::span<const double> values, std::span<const double> grid,
                                   double bandwidth, double scale, const RowWeights& weights) {
  const Kept kept = kept_values(values, weights);
  const double total = kept.unit ? static_cast<double>(kept.values.size())
                                 : std::accumulate(kept.weights.begin(), kept.weights.end(), 0.0);
  const bool none = kept.values.empty() || !(bandwidth > 0) || !(total > 0);
  std::vector<double> y(grid.size(), none ? missing_value() : 0.0);
  if (none) return y;
  const double norm = scale / (total * bandwidth * std::sqrt(2 * std::numbers::pi));
  for (std::size_t g = 0; g < grid.size(); ++g) {
    double sum = 0;
    for (std::size_t i = 0; i < kept.values.size(); ++i) {
      const double z = (grid[g] - kept.values[i]) / bandwidth;
      sum += kept.unit ? std::exp(-0.5 * z * z) : kept.weights[i] * std::exp(-0.5 * z * z);
    }
    y[g] = norm * sum;
  }
  return y;
}

ComputedTable curve_table(std::string_view prefix, std::string_view plot_name, std::span<const double> x,
                          std::span<const double> y) {
  ComputedTable table;
  table.columns.push_back({computed_column_name(prefix, plot_name, column_suffix::x), {x.begin(), x.end()}});
  table.columns.push_back({computed_column_name(prefix, plot_name, column_suffix::y), {y.begin(), y.end()}});
  return table;
}

}  // namespace emu
