#include "template/data/shared_bins.h"

#include <algorithm>
#include <cmath>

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
