#pragma once

// Scaling by powers of two: how the summary engine and every computation of the renderer take
// values and weights near the ends of the double range. A quantity is taken as it is while the
// power of two that would bring its largest magnitude to about 1 lies within a plain band;
// beyond it, it is taken scaled by that power and its results are scaled back. Scaling by a
// power of two is exact, so a computation made scaled gives the bits it gives plainly wherever
// neither form overflows, underflows or loses precision among subnormal numbers.

#include <cmath>

namespace emu {

// The binary exponent e of a finite x other than 0: |x| = m 2^e with 1/2 <= m < 1.
inline int binary_exponent(double x) {
  int e = 0;
  (void)std::frexp(x, &e);
  return e;
}

// What a quantity's scale is: how far from 1 it may lie unscaled, and where the scale brings
// its largest magnitude.
struct PowerRule {
  int plain;  // taken as it is while the power lies within -plain ... plain
  int top;    // the power brings the largest to [2^(top - 1), 2^top)
  bool even;  // the power is even (one less when odd), so that a root scales back exactly
};

// The power of two 2^k that brings a largest magnitude of binary exponent `largest` to the
// rule's top, at any size.
constexpr int power_to_top(int largest, PowerRule rule) {
  const int power = rule.top - largest;
  return rule.even && power % 2 != 0 ? power - 1 : power;
}

// That power, or 0 while it lies within the rule's plain band.
constexpr int scale_power(int largest, PowerRule rule) {
  const int power = rule.top - largest;
  return power < -rule.plain || power > rule.plain ? power_to_top(largest, rule) : 0;
}

// The same of a largest magnitude itself; 0 for 0 and for one beyond the doubles.
inline int power_to_top_of(double largest, PowerRule rule) {
  return largest > 0 && std::isfinite(largest) ? power_to_top(binary_exponent(largest), rule) : 0;
}
inline int scale_power_of(double largest, PowerRule rule) {
  return largest > 0 && std::isfinite(largest) ? scale_power(binary_exponent(largest), rule) : 0;
}

// The bands, each as wide as the products its computation forms allow. They are not made one:
// moving a band changes the bits of data whose largest lies between the two, through rows far
// smaller than the largest that one form keeps normal numbers and the other takes below them.
//
// The summary engine's values and weights alike: w x^2 within 2^-768 ... 2^768 and its sums stay
// normal numbers (the renderer's weights' band would take the square of x 1 + 2^-52 weighing
// 2^-800 beside x 1 weighing 2^200 below the smallest double, and its STD 2^-452 with it).
inline constexpr PowerRule kSummaryValues{256, 0, false};
inline constexpr PowerRule kSummaryWeights{256, 0, true};
// The renderer's values: their squares times f*w within its band stay finite over 2^60 rows;
// brought to [1, 2) (the engine's top would take a heat-map cell's response of 2^-574, beside
// 2^500 in another cell, to 0).
inline constexpr PowerRule kComputedValues{450, 1, false};
// The renderer's products f*w (the engine's band would overflow g x^2 of values near 2^450).
inline constexpr PowerRule kComputedWeights{64, 0, true};

// The power of two that brings the renderer's values whose largest magnitude is `largest` to
// about 1 when they lie beyond their band; 0 for every other value.
inline int range_scale_exponent(double largest) { return scale_power_of(largest, kComputedValues); }

// The binary exponent of f*w (f*w = m 2^e, 1/2 <= m < 1), found without forming the product.
inline int weight_exponent(double f, double w) {
  int ef = 0, ew = 0, em = 0;
  const double mf = std::frexp(f, &ef), mw = std::frexp(w, &ew);
  (void)std::frexp(mf * mw, &em);
  return ef + ew + em;
}

// Sums of products f*w far from 1 (two weights of 1e308, frequencies of 1e300) overflow, or lose
// their precision, where what is computed of them fits a double. The renderer's computations take
// the products scaled by the power of two 2^exponent of kComputedWeights (`weight_scale`):
// exact, so that every other weight gives the same bits as plain sums, and what is relative to
// the total weight (a mean, a percentage, a curve's shape) is the same whatever the weights'
// size. What is in the weights' own units (a count, a total weight) is scaled back, and is
// infinite when it lies beyond the range of numbers.
struct WeightScale {
  int exponent = 0;  // even, so that the square root of a weighted sum scales back exactly
  // f*w*2^exponent, without overflow on the way.
  double of(double f, double w) const {
    if (exponent == 0) return f * w;
    int ef = 0, ew = 0;
    const double mf = std::frexp(f, &ef), mw = std::frexp(w, &ew);
    return std::ldexp(mf * mw, ef + ew + exponent);
  }
  // A sum of scaled products in the weights' own units, and the root of one.
  double back(double scaled) const { return std::ldexp(scaled, -exponent); }
  double back_root(double scaled_root) const { return std::ldexp(scaled_root, -exponent / 2); }
};

// The scale of products whose largest has the binary exponent `largest`: of some of the rows (a
// histogram's bar), or of products of f*w with other factors (weighted squares).
constexpr WeightScale weight_scale_of_largest(int largest) {
  return WeightScale{scale_power(largest, kComputedWeights)};
}

}  // namespace emu
