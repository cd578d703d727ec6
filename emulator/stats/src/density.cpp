// Normal and kernel density curves.

#include <algorithm>
#include <cmath>
#include <numbers>

#include <boost/math/distributions/normal.hpp>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace emu {
namespace {

std::vector<double> present_values(std::span<const double> values) {
  std::vector<double> kept;
  for (double v : values) {
    if (!is_missing(v)) kept.push_back(v);
  }
  return kept;
}

// Linear interpolation between order statistics (the common "type 7" rule).
double sorted_quantile(const std::vector<double>& sorted, double p) {
  const double position = p * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(position));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (position - static_cast<double>(below)) * (sorted[above] - sorted[below]);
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

std::optional<NormalParameters> estimate_normal(std::span<const double> values) {
  // Two passes over the values where they are: a copy would be as large as the data.
  std::size_t count = 0;
  double sum = 0;
  for (double v : values) {
    if (is_missing(v)) continue;
    sum += v;
    ++count;
  }
  if (count < 2) return std::nullopt;
  const double mean = sum / static_cast<double>(count);
  double squares = 0;
  for (double v : values)
    if (!is_missing(v)) squares += (v - mean) * (v - mean);
  return NormalParameters{mean, std::sqrt(squares / static_cast<double>(count - 1))};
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

double silverman_bandwidth(std::span<const double> values) {
  std::vector<double> kept = present_values(values);
  if (kept.size() < 2) return 1;
  std::sort(kept.begin(), kept.end());
  const auto sd = estimate_normal(kept);
  const double spread = (sorted_quantile(kept, 0.75) - sorted_quantile(kept, 0.25)) / 1.34;
  double sigma = sd ? sd->std_dev : 0;
  if (spread > 0 && (sigma <= 0 || spread < sigma)) sigma = spread;
  // All values equal: no scale in the data, so a unit bandwidth.
  if (!(sigma > 0)) return 1;
  return 0.9 * sigma * std::pow(static_cast<double>(kept.size()), -0.2);
}

std::vector<double> kernel_density(std::span<const double> values, std::span<const double> grid,
                                   double bandwidth, double scale) {
  const std::vector<double> kept = present_values(values);
  std::vector<double> y(grid.size(), kept.empty() || !(bandwidth > 0) ? missing_value() : 0.0);
  if (kept.empty() || !(bandwidth > 0)) return y;
  const double norm =
      scale / (static_cast<double>(kept.size()) * bandwidth * std::sqrt(2 * std::numbers::pi));
  for (std::size_t g = 0; g < grid.size(); ++g) {
    double sum = 0;
    for (double v : kept) {
      const double z = (grid[g] - v) / bandwidth;
      sum += std::exp(-0.5 * z * z);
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
