// Histogram bins and counts.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "bins_internal.h"
#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "option_words_internal.h"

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

// The same for a width, which stays above 0: the rule's width for a huge observation count lies
// below eps and keeps its value.
double snap_width(double width, double eps) {
  const double snapped = snap_down(width, eps);
  return snapped > 0 ? snapped : width;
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
  if (!(w > 0) || !std::isfinite(w)) return single_bin(lo);

  double o = w;
  while (o > 10) o /= 10;
  while (o <= 1) o *= 10;
  double t = kNiceSteps.front();
  for (double step : kNiceSteps) {
    if (step <= o + 0.0001) t = step;
  }
  const double width = snap_width(w * t / o, eps);

  const double h = width / 2;
  double start = snap_down(std::floor((lo + d + h) / h) * h, eps);
  const double cc = std::ceil((hi + d - h) / h);
  const double half_widths = std::floor((d - start + cc * h) / h);
  // Values so large or so close together that the arithmetic above overflows or runs out of
  // precision have no bins of this rule (the caller then lays others).
  if (!(width > 0) || !std::isfinite(start) || !(half_widths >= 0 && half_widths < 4.0e18))
    return single_bin(lo);
  const auto dd = static_cast<std::int64_t>(half_widths);
  if (dd % 2 != 0 && start - lo > (hi + d) - cc * h) start -= h;
  return {(dd + 3) / 2, start, width};
}

namespace {

// The widths outside the outer edges within which a value still counts in the outer bin: the
// values that the binning rule's padding of the range (kRangePad of it) leaves just outside.
double outer_slack(double bins) { return std::max(kBinEdgeSlack, kRangePad * bins); }

std::string count_text(double count) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", count);
  return text;
}

// The values a histogram counts with their frequencies and weights, read where they are (a
// copy would be as large as the data): missing values are skipped, as are the rows the
// weights leave out. Values are handed out scaled by 2^exponent; `scale` scales f*w for the
// total.
struct Counted {
  std::span<const double> values;
  const RowWeights& weights;
  int exponent = 0;
  WeightScale scale{};

  // Visits (x, f, w) in turn: w the row's own weight (1 without WEIGHT=), so that a row weighs
  // when w > 0 however small its scaled f*w.
  template <typename Visit>
  void each(const Visit& visit) const {
    for (std::size_t i = 0; i < values.size(); ++i) {
      double f = 1, w = 1;
      if (is_missing(values[i]) || !weights.of_row(i, f, w)) continue;
      visit(std::ldexp(values[i], exponent), f, w);
    }
  }
};

// Counts the values into the bins (in the scaled units) and fills the histogram in the
// values' own units; the reason when the bins cannot do that, leaving `result` unchanged.
// `weighing_total`: the frequencies of the rows that weigh, all of which the bins must hold.
// Each bar's count is its sum of f*w scaled by the bar's own scale (in `bar_scales`, one per
// bar; none when the weights need no scale), so that a bar of weights far below another's
// (a weight of 1 beside weights of 1e308) holds its own count.
std::optional<std::string> place_in_bins(const Counted& used, const BinSpec& bins, int exponent,
                                         std::int64_t most_bins, BinBoundary boundary, double weighing_total,
                                         Histogram& result, std::vector<WeightScale>& bar_scales) {
  const double left = bins.start - bins.width / 2;
  if (!(bins.width > 0) || !std::isfinite(bins.width) || !std::isfinite(left) || bins.count < 1)
    return "no bins can be formed for these values";
  if (bins.count > most_bins)
    return "it would need " + count_text(static_cast<double>(bins.count)) + " bins, more than the " +
           count_text(static_cast<double>(most_bins)) + " the renderer draws";

  const auto n = static_cast<std::size_t>(bins.count);
  std::vector<double> counts(n, 0);
  double counted = 0;
  const double slack = outer_slack(static_cast<double>(n));
  const double last = static_cast<double>(n - 1);
  // Visits (bar, f, w) of each row that weighs and lies in a bar; a row of weight 0 adds
  // nothing, in the bins or beyond them.
  auto each_in_bar = [&](const auto& visit) {
    used.each([&](double x, double f, double w) {
      if (!(w > 0)) return;
      const double index = bins::index_of((x - left) / bins.width, last, boundary, slack);
      if (index >= 0) visit(static_cast<std::size_t>(index), f, w);
    });
  };
  std::vector<WeightScale> scales;
  if (used.scale.exponent != 0) {
    std::vector<int> heaviest(n, std::numeric_limits<int>::min());
    each_in_bar([&](std::size_t bar, double f, double w) {
      if (std::isfinite(f) && std::isfinite(w))
        heaviest[bar] = std::max(heaviest[bar], weight_exponent(f, w));
    });
    for (const int e : heaviest)
      scales.push_back(e == std::numeric_limits<int>::min() ? WeightScale{} : weight_scale_of_largest(e));
  }
  each_in_bar([&](std::size_t bar, double f, double w) {
    counts[bar] += (scales.empty() ? used.scale : scales[bar]).of(f, w);
    counted += f;
  });
  // The frequencies are added in the same order as for their total: equal when all are in.
  if (counted != weighing_total)
    return "its bins hold " + count_text(counted) + " of the " + count_text(weighing_total) + " values";

  // Midpoints and width in the values' own units must still be numbers told apart.
  constexpr const char* kUnrepresentable = "its bins cannot be represented as numbers";
  const double width = std::ldexp(bins.width, -exponent);
  if (!(width > 0) || !std::isfinite(width)) return kUnrepresentable;
  std::vector<double> midpoints;
  for (std::size_t i = 0; i < n; ++i) {
    midpoints.push_back(std::ldexp(bins.start + static_cast<double>(i) * bins.width, -exponent));
    if (!std::isfinite(midpoints.back()) || (i > 0 && !(midpoints[i] > midpoints[i - 1])))
      return kUnrepresentable;
  }
  result.bins = {bins.count, midpoints.front(), width};
  result.midpoints = std::move(midpoints);
  result.counts = std::move(counts);
  bar_scales = std::move(scales);
  return std::nullopt;
}

}  // namespace

namespace bins {

BinSpec derive(const BinRequest& request, const BinSpec& automatic, double lo, double hi, int scale) {
  // One distinct value fills one bar whatever count is asked for: its bins are derived as if
  // none were (a plot's bins shared by its groups excepted).
  const bool one_value = lo == hi && !request.shared;
  const bool counted = request.count && !one_value;
  const std::int64_t count = counted ? *request.count : 0;
  const bool upper = request.boundary == BinBoundary::Upper;
  const std::optional<double> width =
      request.width && *request.width > 0 ? std::optional(std::ldexp(*request.width, scale)) : std::nullopt;
  // The rule's bins as it gives them: their count is given, and values on their outer edges lie in
  // the outer bars.
  if (!request.start && !width && count == 0) return automatic;
  BinSpec bins;
  if (width) {
    bins.width = *width;
  } else if (count > 0 && request.start) {
    // Bins laid from the given start (the first bin's midpoint) wide enough to reach both the
    // smallest and the largest value.
    const double start = std::ldexp(*request.start, scale);
    const double asked = static_cast<double>(count);
    bins.width = std::max((hi - start) / (asked - 0.5), 2 * (start - lo));
    if (!(bins.width > 0) || !std::isfinite(bins.width)) bins.width = automatic.width;
  } else if (count > 0 && hi > lo) {
    bins.width = (hi - lo) / static_cast<double>(count);
  } else {
    bins.width = automatic.width;
  }
  if (count > 0) {
    // A count fixes both ends: bins from the smallest value's edge that reach the largest.
    bins.count = count;
    bins.start = request.start ? std::ldexp(*request.start, scale) : lo + bins.width / 2;
    return bins;
  }
  // A count derived from a width. The smallest value's bin, the value on its lower edge (under
  // BOUNDARY=UPPER its upper), or the bins from the given start.
  if (request.start)
    bins.start = std::ldexp(*request.start, scale);
  else
    bins.start = upper ? lo - bins.width / 2 : lo + bins.width / 2;
  // Bins up to the one the largest value falls in by BOUNDARY= (on an edge under LOWER, the bin
  // above it), a decimal edge that binary rounding puts a hair off the value included.
  const double reach = (hi - (bins.start - bins.width / 2)) / bins.width;
  const double edge = std::nearbyint(reach);
  double needed = bins::on_edge(reach, edge) ? (upper ? edge : edge + 1) : std::ceil(reach);
  // One value on bins given whole: the bins up to the bar their count puts it in, which is its
  // bar among other values too (on their top edge, the last bin's).
  if (one_value && request.count && request.start && width) {
    const auto given = static_cast<double>(*request.count);
    if (reach <= given + outer_slack(given)) needed = std::min(needed, given);
  }
  // A count past the limit is refused by the caller; it must not wrap around here.
  bins.count = needed >= 1 ? static_cast<std::int64_t>(std::min(needed, 9.0e18)) : 1;
  return bins;
}

}  // namespace bins

Histogram compute_histogram(std::span<const double> values, const RowWeights& weights,
                            const BinRequest& request, HistogramScale scale) {
  Histogram result;
  Counted used{values, weights, 0, weight_scale(weights, values.size())};
  // N counts every row as often as its frequency says; the automatic bins count the values, each
  // row once, the rows of weight 0 among them; the range and the bins' hold are those of the rows
  // that weigh (README.md, "Rows of weight 0").
  double largest = 0, frequency_total = 0, weighing_total = 0, counted_values = 0;
  bool weighs = false;
  used.each([&](double x, double f, double w) {
    result.total += used.scale.of(f, w);
    frequency_total += f;
    counted_values += 1;
    if (!(w > 0)) return;
    weighing_total += f;
    largest = std::max(largest, std::fabs(x));
    weighs = true;
  });
  if (!weighs) {
    if (frequency_total > 0) result.problem = std::string(kAllOfWeight0);
    result.observations = frequency_total;
    return result;
  }

  double lo = std::numeric_limits<double>::max();
  double hi = std::numeric_limits<double>::lowest();
  used.each([&](double x, double, double w) {
    if (!(w > 0)) return;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  });
  // The rule takes the values in their own units, as the procedures' copy of it does, so that
  // they draw the same bins, and values of any size get the bins of their ordinary peers.
  const BinSpec own = automatic_bins(counted_values, lo, hi);
  const bool automatic = !request.count && !request.start && !request.width;
  std::vector<WeightScale> bar_scales;
  std::optional<std::string> problem;
  if (automatic)
    problem =
        place_in_bins(used, own, 0, request.most_bins, request.boundary, weighing_total, result, bar_scales);
  // Values near the ends of the double range are otherwise binned scaled by a power of two, where
  // the bin arithmetic neither overflows nor loses the values' precision.
  if (!automatic || problem) {
    const int exponent = range_scale_exponent(largest);
    used.exponent = exponent;
    const double scaled_lo = std::ldexp(lo, exponent), scaled_hi = std::ldexp(hi, exponent);
    const auto place = [&](const BinRequest& asked, const BinSpec& rule) {
      return place_in_bins(used, bins::derive(asked, rule, scaled_lo, scaled_hi, exponent), exponent,
                           request.most_bins, request.boundary, weighing_total, result, bar_scales);
    };
    if (!automatic) {
      // What the request leaves to the rule (a width beside a start) is the rule's in the values'
      // own units.
      problem = place(request, {own.count, std::ldexp(own.start, exponent), std::ldexp(own.width, exponent)});
    } else {
      // Where the rule's bins do not hold the values (a range past the largest double, or the
      // rule's roundings among subnormal numbers), it takes them scaled; then, where its rounded
      // edges still reach past what a double holds, the same number of bins is laid evenly over
      // the values' range.
      const BinSpec scaled = automatic_bins(counted_values, scaled_lo, scaled_hi);
      problem = place(request, scaled);
      if (problem) {
        BinRequest even = request;
        even.count = scaled.count;
        problem = place(even, scaled);
      }
    }
  }
  if (!problem && !(result.total > 0)) problem = std::string(kAllOfWeight0);
  if (problem) {
    result = Histogram{{}, {}, {}, {}, used.scale.back(result.total), frequency_total, std::move(*problem)};
    return result;
  }
  result.observations = frequency_total;
  // Heights relative to the total are taken of the scaled sums, each bar's at its own scale
  // against the total's; the counts are scaled back.
  for (std::size_t i = 0; i < result.counts.size(); ++i) {
    double& count = result.counts[i];
    const WeightScale& bar = bar_scales.empty() ? used.scale : bar_scales[i];
    const int apart = used.scale.exponent - bar.exponent;
    switch (scale) {
      case HistogramScale::Count: break;
      case HistogramScale::Percent:
        result.heights.push_back(std::ldexp(100 * count / result.total, apart));
        break;
      case HistogramScale::Proportion:
        result.heights.push_back(std::ldexp(count / result.total, apart));
        break;
    }
    count = bar.back(count);
    if (std::isinf(count)) {
      result.beyond_range = true;
      count = missing_value();
    }
    if (scale == HistogramScale::Count) result.heights.push_back(count);
  }
  result.total = used.scale.back(result.total);
  return result;
}

std::optional<BinBoundary> bin_boundary(std::string_view word) {
  constexpr std::array<std::pair<std::string_view, BinBoundary>, 2> kWords = {
      {{"lower", BinBoundary::Lower}, {"upper", BinBoundary::Upper}}};
  return option_words::find(kWords, word);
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
