#include "template/data/shared_bins.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/text_util.h"

namespace {

// The share of the range by which the bins reach past each end, as the automatic bins do,
// so that rounding never leaves the smallest or the largest value outside.
constexpr double kRangeSlack = 1.053671212772351e-8;

}  // namespace

SharedHistogramBins tpl_shared_histogram_bins(double observations, double low, double high,
                                              int32_t given_count, std::optional<double> given_start) {
  double start_width[2] = {0, 0};
  if (given_count <= 0) {
    const int32_t count = util_histogram_bins(observations, low, high, start_width);
    return {count, start_width[0], start_width[1]};
  }
  const double lo = std::min(low, high);
  const double hi = std::max(low, high);
  const auto n = static_cast<double>(given_count);
  if (given_start && std::isfinite(*given_start)) {
    // The last bin ends n - 1/2 widths above the first midpoint; divided before subtracted,
    // as below. Values below a start above the low end are the histogram's own choice.
    const double s = *given_start;
    const double width = (hi / (n - 0.5) - s / (n - 0.5)) * (1 + 2 * kRangeSlack);
    if (width > 0 && std::isfinite(width) && s + width > s) return {given_count, s, width};
  }
  // Divided before subtracted: the ends of the double range do not overflow.
  const double share = hi / n - lo / n;
  const double width = share * (1 + 2 * kRangeSlack);
  // The first midpoint: half a width above the low end less the slack, added in one step.
  const double start = lo + share * (0.5 + kRangeSlack * (1 - n));
  if (width > 0 && std::isfinite(width) && std::isfinite(start) && lo + width > lo)
    return {given_count, start, width};
  // A range too narrow to divide: the first bin is centred on the value, as the single
  // automatic bin is.
  (void)util_histogram_bins(0, lo, hi, start_width);
  return {given_count, start_width[0], start_width[1]};
}

bool tpl_histogram_count_given(std::span<const HistogramBinAsk> asks, int32_t count) {
  return std::any_of(asks.begin(), asks.end(), [count](const HistogramBinAsk& ask) { return ask.count == count; });
}

namespace {

// The width that carries `count` bins from the first midpoint `start` past `high`; 0 when
// there is none to carry (a start at or above the largest value, or no whole bin).
double width_from(double start, double high, int32_t count) {
  const double halves = static_cast<double>(count) - 0.5;
  if (!(halves > 0) || !(high > start)) return 0;
  const double width = (high / halves - start / halves) * (1 + 2 * kRangeSlack);
  return std::isfinite(width) ? width : 0;
}

// The bins of `width` from the first midpoint `start` that reach past `high`; 0 when they
// cannot be counted.
int32_t count_from(double start, double width, double high) {
  if (!(width > 0)) return 0;
  const double bins = std::ceil(high / width - start / width + 0.5);
  if (!std::isfinite(bins) || bins > std::numeric_limits<int32_t>::max()) return 0;
  return bins < 1 ? 1 : static_cast<int32_t>(bins);
}

}  // namespace

SharedHistogramBins tpl_shared_histogram_bins(double observations, double low, double high,
                                              std::span<const HistogramBinAsk> asks) {
  int32_t smallest = 0;
  for (const HistogramBinAsk& ask : asks)
    if (ask.count && *ask.count >= 1 && (smallest == 0 || *ask.count < smallest)) smallest = *ask.count;
  SharedHistogramBins bins = tpl_shared_histogram_bins(observations, low, high, smallest);
  const double lo = std::min(low, high);
  const double hi = std::max(low, high);
  const SharedHistogramBins laid = bins;

  // The shared start serves every width that comes with it.
  double narrowest = bins.width;
  for (const HistogramBinAsk& ask : asks)
    if (!ask.start && ask.width && *ask.width > 0 && *ask.width < narrowest) narrowest = *ask.width;
  if (narrowest < bins.width) {
    const double start = lo + narrowest * (0.5 - kRangeSlack);
    if (std::isfinite(start) && start < bins.start) bins.start = start;
  }
  // A count of its own takes the shared width from its start past the largest value (from
  // the laid start any count of at least the smallest one does).
  for (const HistogramBinAsk& ask : asks) {
    if (!ask.count || ask.width || (!ask.start && bins.start == laid.start)) continue;
    bins.width = std::max(bins.width, width_from(ask.start.value_or(bins.start), hi, *ask.count));
  }
  // The shared count: enough bins for each start and width it comes with.
  for (const HistogramBinAsk& ask : asks) {
    if (ask.count) continue;
    const double start = ask.start.value_or(bins.start);
    const double width = ask.width.value_or(bins.width);
    if (start == laid.start && width == laid.width) continue;
    bins.count = std::max(bins.count, count_from(start, width, hi));
  }
  return bins;
}
