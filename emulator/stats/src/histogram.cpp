// Histogram bins and counts.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace emu {
namespace {

BinSpec single_bin(double lo) { return {1, lo, lo == 0 ? 1.0 : std::fabs(lo)}; }

// Widths are multiples of these steps times a power of ten.
constexpr std::array<double, 11> kNiceSteps = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};

constexpr double kFlatRange = 5.268356063861755e-9;
constexpr double kCubeRootSlack = 8.881784197001256e-16;
constexpr double kRangePad = 1.053671212772351e-8;
constexpr double kIntegralSlack = 2.3148148148148148e-6;
constexpr double kMostBins = 214748364;

// A value within eps of the integer below it counts as that integer.
double snap_down(double value, double eps) {
  const double below = std::floor(value + eps);
  return below + 2 * eps >= value + eps ? below : value;
}

}  // namespace

BinSpec automatic_bins(double observation_count, double a, double b) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  if (!(observation_count > 0) || !(hi - lo > (std::fabs(lo) + std::fabs(hi)) * kFlatRange))
    return single_bin(lo);

  const double c = std::cbrt(2 * observation_count);
  // Fewer than one observation would give one bin and divide by zero below.
  const double k = std::max(2.0, c > kMostBins ? kMostBins : std::ceil(c - kCubeRootSlack));
  const double range = hi - lo;
  const double d = kRangePad * range;
  const double m = range / (2 * k) - d;
  const double w = (range - 2 * m) / (k - 1);
  const double eps = std::min(d, kIntegralSlack);
  if (w == 0) return single_bin(lo);

  double o = w;
  while (o > 10) o /= 10;
  while (o <= 1) o *= 10;
  double t = kNiceSteps.front();
  for (double step : kNiceSteps) {
    if (step <= o + 0.0001) t = step;
  }
  const double width = snap_down(w * t / o, eps);

  const double h = width / 2;
  const double aligned = std::floor((lo + d + h) / h) * h;
  double start = snap_down(aligned, eps);
  const double cc = std::ceil((hi + d - h) / h);
  const auto dd = static_cast<std::int64_t>(std::floor((d - start + cc * h) / h));
  if (dd % 2 != 0 && start - lo > (hi + d) - cc * h) start -= h;
  return {(dd + 3) / 2, start, width};
}

Histogram compute_histogram(std::span<const double> values, std::span<const double> frequencies,
                            const BinRequest& request, HistogramScale scale) {
  Histogram result;
  std::vector<std::pair<double, double>> used;  // value, frequency
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (is_missing(values[i])) continue;
    double f = 1;
    if (!frequencies.empty()) {
      f = i < frequencies.size() ? frequencies[i] : missing_value();
      if (is_missing(f) || !(f > 0)) continue;
    }
    used.emplace_back(values[i], f);
    result.total += f;
  }
  if (used.empty()) return result;

  double lo = std::numeric_limits<double>::max();
  double hi = std::numeric_limits<double>::lowest();
  for (const auto& [x, f] : used) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  const BinSpec automatic = automatic_bins(static_cast<double>(used.size()), lo, hi);
  BinSpec bins;
  if (request.width && *request.width > 0) {
    bins.width = *request.width;
  } else if (request.count && *request.count > 0 && hi > lo) {
    bins.width = (hi - lo) / static_cast<double>(*request.count);
  } else {
    bins.width = automatic.width;
  }
  if (request.start) {
    bins.start = *request.start;
  } else if (request.count || request.width) {
    bins.start = lo + bins.width / 2;
  } else {
    bins.start = automatic.start;
  }
  if (request.count && *request.count > 0) {
    bins.count = *request.count;
  } else if (!request.width && !request.start) {
    bins.count = automatic.count;
  } else {
    const double left = bins.start - bins.width / 2;
    bins.count = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((hi - left) / bins.width)));
    // The largest value belongs to the last bin even on its right edge.
    if (left + static_cast<double>(bins.count) * bins.width < hi) ++bins.count;
  }
  result.bins = bins;

  const auto n = static_cast<std::size_t>(bins.count);
  result.counts.assign(n, 0);
  const double left = bins.start - bins.width / 2;
  // Values within a hair of an edge belong to the bin above it, so that
  // decimal data on exact edges are not lost to rounding.
  constexpr double kEdgeSlack = 1e-9;
  for (const auto& [x, f] : used) {
    const double position = (x - left) / bins.width;
    double index = std::floor(position + kEdgeSlack);
    if (index == static_cast<double>(n) && position <= static_cast<double>(n) + kEdgeSlack) index -= 1;
    if (index < 0 || index >= static_cast<double>(n)) continue;
    result.counts[static_cast<std::size_t>(index)] += f;
  }
  for (std::size_t i = 0; i < n; ++i) {
    result.midpoints.push_back(bins.start + static_cast<double>(i) * bins.width);
    const double count = result.counts[i];
    switch (scale) {
      case HistogramScale::Count: result.heights.push_back(count); break;
      case HistogramScale::Percent: result.heights.push_back(100 * count / result.total); break;
      case HistogramScale::Proportion: result.heights.push_back(count / result.total); break;
    }
  }
  return result;
}

ComputedTable histogram_table(std::string_view plot_name, const Histogram& histogram) {
  ComputedTable table;
  table.columns.push_back(
      {computed_column_name(column_prefix::histogram, plot_name, column_suffix::x), histogram.midpoints});
  table.columns.push_back(
      {computed_column_name(column_prefix::histogram, plot_name, column_suffix::y), histogram.heights});
  table.columns.push_back(
      {computed_column_name(column_prefix::histogram, plot_name, column_suffix::count), histogram.counts});
  return table;
}

}  // namespace emu
