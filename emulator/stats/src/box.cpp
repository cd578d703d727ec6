// Box statistics and the percentile definitions.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "spread_internal.h"

namespace emu {
namespace {

// x_k of the values repeated by their frequencies, k from 1 to n, x_0 read as x_1 and x_n+1 as
// x_n; `through` holds the cumulative frequencies (empty: each value once).
double order_statistic(std::span<const double> sorted, const std::vector<double>& through, double k) {
  if (through.empty()) {
    const double at = std::clamp(k, 1.0, static_cast<double>(sorted.size()));
    return sorted[static_cast<std::size_t>(at) - 1];
  }
  const double at = std::clamp(k, 1.0, through.back());
  const auto it = std::lower_bound(through.begin(), through.end(), at);
  return sorted[static_cast<std::size_t>(it - through.begin())];
}

// The percentile by definition 5's weighted form: the smallest value whose cumulative weight
// reaches `percent` of the total, or the mean of it and the next when it equals that exactly.
// Taken in percent, so that a whole percentage of a whole total is met exactly.
double weighted_percent(std::span<const double> sorted, std::span<const double> weights, double percent) {
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  return weighted_value_reaching(sorted, weights, percent * total / 100);
}

}  // namespace

double percentile(std::span<const double> sorted, std::span<const double> frequencies, double percent,
                  int definition) {
  if (sorted.empty()) return missing_value();
  std::vector<double> through;
  if (!frequencies.empty()) {
    through.resize(frequencies.size());
    std::partial_sum(frequencies.begin(), frequencies.end(), through.begin());
  }
  const double n = through.empty() ? static_cast<double>(sorted.size()) : through.back();
  auto x = [&](double k) { return order_statistic(sorted, through, k); };
  // n p with p a percentage: a whole n p is met exactly (n times 10 percent of 30 is 3).
  const double np = (definition == 4 ? n + 1 : n) * percent / 100;
  const double j = std::floor(np);
  const double g = np - j;
  switch (definition) {
    case 1:
    case 4: return g == 0 ? x(j) : (1 - g) * x(j) + g * x(j + 1);
    case 2:
      if (g == 0.5) return std::fmod(j, 2) == 0 ? x(j) : x(j + 1);
      return x(std::floor(np + 0.5));
    case 3: return g == 0 ? x(j) : x(j + 1);
    default: return g == 0 ? x(j) / 2 + x(j + 1) / 2 : x(j + 1);
  }
}

double box_quantile(std::span<const double> sorted, double p) {
  return percentile(sorted, {}, 100 * p, kDefaultPercentileDefinition);
}

std::optional<BoxStatistics> box_statistics(std::span<const double> values, const RowWeights& weights,
                                            const BoxOptions& options) {
  // The values with their frequencies and weights f*w, ascending; rows of weight 0 add nothing
  // to a box, but count in N (README.md, "Rows of weight 0").
  std::vector<std::size_t> order;
  bool every_weight_one = true;
  double unweighing = 0;  // the frequencies of the rows of weight 0
  for (std::size_t i = 0; i < values.size(); ++i) {
    double f = 1, w = 1;
    if (is_missing(values[i]) || !weights.of_row(i, f, w)) continue;
    if (!(f * w > 0)) {
      unweighing += f;
      continue;
    }
    order.push_back(i);
    every_weight_one = every_weight_one && w == 1;
  }
  if (order.empty()) return std::nullopt;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  // Weights of 1 are no weights: the values count whole times, as often as their frequencies.
  const bool weighted = !every_weight_one;
  const bool unit = weights.frequencies.empty() && !weighted;
  // Each value's f*w scaled (WeightScale) for the quantiles, and its own w for the spread.
  std::vector<double> sorted, frequency, weight, own_weight;
  sorted.reserve(order.size());
  const WeightScale scale = weight_scale(weights, values.size());
  for (std::size_t i : order) {
    sorted.push_back(values[i]);
    double f = 1, w = 1;
    (void)weights.of_row(i, f, w);
    if (!unit) frequency.push_back(f);
    weight.push_back(scale.of(f, w));
    own_weight.push_back(w);
  }
  BoxStatistics box;
  const int definition = std::clamp(options.percentile_definition, 1, kPercentileDefinitions);
  if (weighted && definition != kDefaultPercentileDefinition) box.note = kWeightedPercentileNote;
  auto at = [&](double percent) {
    return weighted ? weighted_percent(sorted, weight, percent)
                    : percentile(sorted, frequency, percent, definition);
  };
  box.q1 = at(25);
  box.median = at(50);
  box.q3 = at(75);
  double low_fence = 0, high_fence = 0;
  if (options.whisker_percent) {
    const double percent = std::clamp(*options.whisker_percent, 0.0, kMostWhiskerPercent);
    low_fence = at(percent);
    high_fence = at(100 - percent);
  } else if (options.extreme) {
    low_fence = sorted.front();
    high_fence = sorted.back();
  } else {
    // Halves first, so that quartiles near the ends of the double range give a finite reach.
    const double reach = 3 * (box.q3 / 2 - box.q1 / 2);
    low_fence = box.q1 - reach;
    high_fence = box.q3 + reach;
  }
  box.min = box.q3;
  box.max = box.q1;
  for (const double v : sorted) {
    if (v >= low_fence) box.min = std::min(box.min, v);
    if (v <= high_fence) box.max = std::max(box.max, v);
    if (v < low_fence || v > high_fence) box.outliers.push_back(v);
  }
  // Whiskers at percentiles end there, whether or not a value lies on them.
  if (options.whisker_percent) {
    box.min = low_fence;
    box.max = high_fence;
  }
  // The mean and the STD as a density takes them.
  const spread::Spread spread = spread::of([&](auto&& add) {
    for (std::size_t i = 0; i < sorted.size(); ++i) add(sorted[i], unit ? 1.0 : frequency[i], own_weight[i]);
    if (unweighing > 0) add(0.0, unweighing, 0.0);
  });
  box.mean = spread.mean;
  box.sum_weights = spread.weight;
  box.n = spread.count;
  box.data_min = sorted.front();
  box.data_max = sorted.back();
  box.std_dev = spread.std_dev;
  return box;
}

}  // namespace emu
