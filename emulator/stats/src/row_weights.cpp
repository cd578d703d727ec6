// Frequencies and weights of the rows a computed plot uses, and quantiles of weighted values.

#include <algorithm>
#include <cmath>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace emu {

// False leaves the row out, and the outputs may then be only partly set, so read them only on
// true. An empty span gives every row 1, while a row past the end of a non-empty span is refused.
bool RowWeights::of_row(std::size_t i, double& frequency, double& weight) const {
  frequency = 1;
  weight = 1;
  if (!frequencies.empty()) {
    if (i >= frequencies.size() || is_missing(frequencies[i])) return false;
    // Truncated before the test: 2.7 counts as 2, but 0.9 becomes 0 and is refused.
    frequency = std::trunc(frequencies[i]);
    if (!(frequency >= 1)) return false;
  }
  if (!weights.empty()) {
    // A weight of 0 passes, unlike a frequency below 1.
    if (i >= weights.size() || is_missing(weights[i]) || weights[i] < 0) return false;
    weight = weights[i];
  }
  return true;
}

WeightScale weight_scale(const RowWeights& weights, std::size_t rows) {
  WeightScale scale;
  if (weights.frequencies.empty() && weights.weights.empty()) return scale;
  bool any = false;
  int largest = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    double f = 1, w = 1;
    if (!weights.of_row(i, f, w) || !(w > 0) || !std::isfinite(f) || !std::isfinite(w)) continue;
    const int e = weight_exponent(f, w);
    // The first exponent replaces the initial 0, which would otherwise win over exponents that are
    // all negative.
    largest = any ? std::max(largest, e) : e;
    any = true;
  }
  return any ? weight_scale_of_largest(largest) : scale;
}

void FrequencyTally::add(double frequency) {
  ++rows;
  double f = 1, w = 1;
  // Asking of_row itself, through a span of one, keeps the tally in step with the rows it refuses.
  if (!RowWeights{std::span(&frequency, 1), {}}.of_row(0, f, w))
    ++(is_missing(frequency) ? missing : below_one);
  else if (f != frequency)
    ++fractional;
}

void WeightTally::add(double weight) {
  ++rows;
  double f = 1, w = 1;
  if (!RowWeights{{}, std::span(&weight, 1)}.of_row(0, f, w))
    ++(is_missing(weight) ? missing : negative);
  else if (w == 0)
    ++zero;
}

// Needs ascending values and a weight for each. Weights 1, 1, 2 with target 2 reach it exactly at
// the second value, giving the mean of the second and third.
double weighted_value_reaching(std::span<const double> sorted, std::span<const double> weights,
                               double target) {
  if (sorted.empty()) return missing_value();
  double cumulative = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    cumulative += weights[i];
    if (cumulative < target) continue;
    // Halves first: the mean of two values near the ends of the double range stays finite.
    if (cumulative == target && i + 1 < sorted.size()) return sorted[i] / 2 + sorted[i + 1] / 2;
    return sorted[i];
  }
  // Rounding can leave the running sum just short of the target.
  return sorted.back();
}

double weighted_quantile(std::span<const double> sorted, std::span<const double> weights, double p) {
  double total = 0;
  for (double w : weights) total += w;
  return weighted_value_reaching(sorted, weights, p * total);
}

}  // namespace emu
