#include "histogram_bin_rule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kNegligibleRange = 5.268356063861755e-9;
constexpr double kCubeRootSlack = 8.881784197001256e-16;
constexpr double kBinCountCap = 214748364;
constexpr double kRangeSlack = 1.053671212772351e-8;
constexpr double kEpsilonCap = 2.3148148148148148e-6;
constexpr std::array<double, 11> kNiceSteps = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};

int32_t one_bin(double lo, double out[2]) {
  out[0] = lo;
  out[1] = lo == 0 ? 1 : std::fabs(lo);
  return 1;
}

// The integer below `value` when `value` lies within eps of it, else `value`.
double snap_to_integer(double value, double eps) {
  double whole = std::floor(value + eps);
  return whole + 2 * eps >= value + eps ? whole : value;
}

// The same for a bin width, which must stay above 0: a width below eps (only with a
// huge observation count) keeps its value.
double snap_width(double width, double eps) {
  double snapped = snap_to_integer(width, eps);
  return snapped > 0 ? snapped : width;
}

}  // namespace

int32_t util_histogram_bins(double n, double first, double second, double out[2]) {
  double lo = std::min(first, second);
  double hi = std::max(first, second);
  double range = hi - lo;
  if (!(n > 0) || !(range > (std::fabs(lo) + std::fabs(hi)) * kNegligibleRange)) return one_bin(lo, out);

  double c = std::cbrt(2 * n);
  double k = c > kBinCountCap ? kBinCountCap : std::ceil(c - kCubeRootSlack);
  k = std::max(k, 2.0);  // fewer than one observation would otherwise divide by k - 1 = 0

  double d = kRangeSlack * range;
  double m = range / (2 * k) - d;
  double w = (range - 2 * m) / (k - 1);
  double eps = std::min(d, kEpsilonCap);
  if (w == 0 || !std::isfinite(w)) return one_bin(lo, out);

  double o = w;
  while (o > 10) o /= 10;
  while (o <= 1) o *= 10;
  double t = kNiceSteps[0];
  for (double step : kNiceSteps) {
    if (step <= o + 0.0001) t = step;
  }
  double width = snap_width(w * t / o, eps);

  double h = width / 2;
  // Values a few subnormal steps apart: half a bin rounds to 0, and the steps below would
  // divide by it. Such a range is too small for the doubles, as a negligible one is.
  if (!(h > 0)) return one_bin(lo, out);
  double start = snap_to_integer(std::floor((lo + d + h) / h) * h, eps);
  double c_steps = std::ceil((hi + d - h) / h);
  auto span_steps = static_cast<int64_t>(std::floor((d - start + c_steps * h) / h));
  if (span_steps % 2 != 0 && start - lo > (hi + d) - c_steps * h) start -= h;

  out[0] = start;
  out[1] = width;
  return static_cast<int32_t>(std::clamp<int64_t>((span_steps + 3) / 2, 1, INT32_MAX));
}
