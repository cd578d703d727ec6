#include <algorithm>
#include <cmath>
#include <numeric>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace emu {

double box_quantile(std::span<const double> sorted, double p) {
  if (sorted.empty()) return missing_value();
  const double h = p * static_cast<double>(sorted.size());
  const auto whole = static_cast<std::size_t>(std::floor(h));
  if (static_cast<double>(whole) == h && whole >= 1 && whole < sorted.size())
    return sorted[whole - 1] / 2 + sorted[whole] / 2;
  return sorted[std::min(whole, sorted.size() - 1)];
}

std::optional<BoxStatistics> box_statistics(std::span<const double> values, const RowWeights& weights) {
  // The values with their weights f*w, ascending; rows of weight 0 add nothing to a box.
  std::vector<double> sorted, weight;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < values.size(); ++i) {
    double f = 1, w = 1;
    if (is_missing(values[i]) || !weights.of_row(i, f, w) || !(f * w > 0)) continue;
    order.push_back(i);
  }
  if (order.empty()) return std::nullopt;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  const bool unit = weights.frequencies.empty() && weights.weights.empty();
  sorted.reserve(order.size());
  for (std::size_t i : order) {
    sorted.push_back(values[i]);
    if (!unit) {
      double f = 1, w = 1;
      (void)weights.of_row(i, f, w);
      weight.push_back(f * w);
    }
  }
  BoxStatistics box;
  auto quantile = [&](double p) { return unit ? box_quantile(sorted, p) : weighted_quantile(sorted, weight, p); };
  box.q1 = quantile(0.25);
  box.median = quantile(0.5);
  box.q3 = quantile(0.75);
  // Halves first, so that quartiles near the ends of the double range give a finite reach.
  const double reach = 3 * (box.q3 / 2 - box.q1 / 2);
  const double low_fence = box.q1 - reach, high_fence = box.q3 + reach;
  box.min = box.q3;
  box.max = box.q1;
  const double n = unit ? static_cast<double>(sorted.size()) : std::accumulate(weight.begin(), weight.end(), 0.0);
  double sum = 0, scaled_sum = 0;  // the second for sums beyond the double range
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const double v = sorted[i];
    const double g = unit ? 1 : weight[i];
    sum += g * v;
    scaled_sum += g * (v / n);
    if (v >= low_fence) box.min = std::min(box.min, v);
    if (v <= high_fence) box.max = std::max(box.max, v);
    if (v < low_fence || v > high_fence) box.outliers.push_back(v);
  }
  box.mean = std::isfinite(sum) ? sum / n : scaled_sum;
  return box;
}

}  // namespace emu
