// Sums of the summary passes that may leave the double range although what is drawn from
// them fits: percent totals, stacked heights and limits computed from a mean and a spread.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace range_safe {

inline constexpr double kLargest = std::numeric_limits<double>::max();

// a + b held at the largest double of its sign: an axis reaches as far as numbers do.
inline double held_sum(double a, double b) { return std::clamp(a + b, -kLargest, kLargest); }

// mean + k * spread without an overflow on the way; infinite only when the result itself
// is beyond the double range.
inline double mean_plus(double mean, double k, double spread) {
  const double plain = mean + k * spread;
  if (std::isfinite(plain) || !std::isfinite(mean) || !std::isfinite(k) || !std::isfinite(spread))
    return plain;
  int em = 0, ek = 0, es = 0;
  const double mm = std::frexp(mean, &em), mk = std::frexp(k, &ek), ms = std::frexp(spread, &es);
  const int top = std::max(em, ek + es);
  return std::ldexp(std::ldexp(mm, em - top) + std::ldexp(mk * ms, ek + es - top), top);
}

// A total of non-negative finite values kept as sum * 2^exponent: the exponent rises by 64
// whenever the sum would leave the double range, so the total of any values is kept to the
// precision of a double. Ordinary totals keep exponent 0 and are summed plainly.
class ScaledTotal {
 public:
  void add(double value) {
    const double next = sum_ + std::ldexp(value, -exponent_);
    if (std::isfinite(next)) {
      sum_ = next;
      return;
    }
    exponent_ += kStep;
    sum_ = std::ldexp(sum_, -kStep) + std::ldexp(value, -exponent_);
  }
  double sum() const { return sum_; }
  int exponent() const { return exponent_; }
  // value / total, computed on the scaled sum.
  double share(double value) const { return sum_ == 0 ? 0 : std::ldexp(value, -exponent_) / sum_; }

 private:
  static constexpr int kStep = 64;
  double sum_ = 0;
  int exponent_ = 0;
};

}  // namespace range_safe
