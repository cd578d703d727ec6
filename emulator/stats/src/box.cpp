#include <algorithm>
#include <cmath>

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

std::optional<BoxStatistics> box_statistics(std::span<const double> values) {
  std::vector<double> sorted;
  sorted.reserve(values.size());
  for (double v : values)
    if (!is_missing(v)) sorted.push_back(v);
  if (sorted.empty()) return std::nullopt;
  std::sort(sorted.begin(), sorted.end());
  BoxStatistics box;
  box.q1 = box_quantile(sorted, 0.25);
  box.median = box_quantile(sorted, 0.5);
  box.q3 = box_quantile(sorted, 0.75);
  // Halves first, so that quartiles near the ends of the double range give a finite reach.
  const double reach = 3 * (box.q3 / 2 - box.q1 / 2);
  const double low_fence = box.q1 - reach, high_fence = box.q3 + reach;
  box.min = box.q3;
  box.max = box.q1;
  const double n = static_cast<double>(sorted.size());
  double sum = 0, scaled_sum = 0;  // the second for sums beyond the double range
  for (double v : sorted) {
    sum += v;
    scaled_sum += v / n;
    if (v >= low_fence) box.min = std::min(box.min, v);
    if (v <= high_fence) box.max = std::max(box.max, v);
    if (v < low_fence || v > high_fence) box.outliers.push_back(v);
  }
  box.mean = std::isfinite(sum) ? sum / n : scaled_sum;
  return box;
}

}  // namespace emu
