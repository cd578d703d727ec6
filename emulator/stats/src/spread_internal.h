#pragma once

// The one spread of weighted values: a density's standard deviation (its normal curve and its
// kernel's bandwidth) and a box table's STD; and the weighted sums of products it and the
// ellipse's covariance take.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "emu/stats/computed.h"

namespace emu::spread {

// Sums of f*w*p*q over rows (p and q factors of the row: deviations), where the weights lie far
// beyond the double range and far apart (weights of 1e308 beside a weight of 1): each product is
// taken scaled by the one even power of two (a WeightScale) that brings the largest product to
// about 1, so that a row whose f*w is tiny beside the others still adds its own share, and
// none overflows. `each(add)` calls add(k, f, w, p, q) for each product of sum k (rows of w = 0
// and products of a factor 0 add nothing), in the same order both times it is called. The sums
// are in `sums`, 2^exponent times their own units; the scale is returned.
template <std::size_t Sums, typename EachProduct>
WeightScale scaled_products(EachProduct&& each, std::array<double, Sums>& sums) {
  bool any = false;
  int largest = 0;
  auto adds = [](double w, double p, double q) {
    return w > 0 && std::isfinite(w) && p != 0 && q != 0 && std::isfinite(p) && std::isfinite(q);
  };
  each([&](std::size_t, double f, double w, double p, double q) {
    if (!adds(w, p, q)) return;
    const int e = weight_exponent(f, w) + binary_exponent(p) + binary_exponent(q);
    largest = any ? std::max(largest, e) : e;
    any = true;
  });
  const WeightScale scale = weight_scale_of_largest(largest);
  sums.fill(0);
  each([&](std::size_t k, double f, double w, double p, double q) {
    if (!adds(w, p, q)) return;
    // As the plain product is taken, scaled exactly; a row whose f*w alone would overflow at
    // this scale (its factors tiny) by the factors' exponents.
    double product = scale.of(f, w) * p * q;
    if (!std::isfinite(product)) {
      const int ep = binary_exponent(p) - 1, eq = binary_exponent(q) - 1;
      const WeightScale row{scale.exponent + ep + eq};
      product = row.of(f, w) * std::scalbn(p, -ep) * std::scalbn(q, -eq);
    }
    sums[k] += product;
  });
  return scale;
}

struct Spread {
  double count = 0;   // N = sum f
  double weight = 0;  // W = sum f*w in the weights' own units: infinite beyond the range of numbers
  double mean = 0;    // sum f*w*x / W
  // sqrt((N / (N - 1)) S / W), S = sum f*w*(x - mean)^2: the weights taken relative to their sum,
  // so that weights all multiplied by one constant give the same spread. Exactly 0 when the
  // values that weigh are all one value, whatever the rounding of their mean; missing when N is 1
  // or less or W is not above 0; infinite when it lies beyond the range of numbers.
  double std_dev = std::numeric_limits<double>::quiet_NaN();
};

// The spread of the values `each` hands over: `each(add)` calls add(x, f, w) for every value
// taken (f its frequency, w its weight, 1 without WEIGHT=; a value of w = 0 counts in N only), in
// the same order each time, and is called up to four times. Values near the ends of the double
// range (range_scale_exponent) and weights far from 1 (WeightScale) are taken scaled by powers
// of two, which is exact: values x 2^k have the spread of x times 2^k, to the bit, wherever it
// fits a double.
template <typename EachValue>
Spread of(EachValue&& each) {
  Spread spread;
  double weight = 0, sum = 0, first = 0, largest = 0;
  int heaviest = std::numeric_limits<int>::min();
  bool weighs = false, varies = false;
  each([&](double x, double f, double w) {
    spread.count += f;
    if (!(w > 0)) return;
    weight += f * w;
    sum += f * w * x;
    largest = std::max(largest, std::fabs(x));
    if (std::isfinite(f) && std::isfinite(w)) heaviest = std::max(heaviest, weight_exponent(f, w));
    if (!weighs) first = x;
    varies = varies || (weighs && x != first);
    weighs = true;
  });
  if (!weighs) return spread;
  const WeightScale scale =
      heaviest == std::numeric_limits<int>::min() ? WeightScale{} : weight_scale_of_largest(heaviest);
  const int exponent = range_scale_exponent(largest);
  if (scale.exponent != 0 || exponent != 0) {
    weight = 0;
    sum = 0;
    each([&](double x, double f, double w) {
      if (!(w > 0)) return;
      const double g = scale.of(f, w);
      weight += g;
      sum += g * std::ldexp(x, exponent);
    });
  }
  spread.weight = scale.back(weight);
  const double mean = sum / weight;
  spread.mean = std::ldexp(mean, -exponent);
  if (!(spread.count > 1)) return spread;
  // Equal values have no spread: their mean may round away from them (three times 0.1 is
  // 0.30000000000000004), and its rounding noise would make a spike of a curve.
  if (!varies) {
    spread.std_dev = 0;
    return spread;
  }
  double squares = 0;
  int squares_exponent = 0;
  if (scale.exponent == 0) {
    each([&](double x, double f, double w) {
      if (!(w > 0)) return;
      const double deviation = std::ldexp(x, exponent) - mean;
      squares += f * w * deviation * deviation;
    });
  }
  // Values that vary have S above 0: a plain S below the normal numbers lost the squares of
  // light rows among the subnormals (values 2^-300 and 2^-300 (1 + 2^-52) weighing 1 and
  // 2^-400), which the products at their own scale keep. A normal S loses nothing of weight.
  if (scale.exponent != 0 || !(squares >= std::numeric_limits<double>::min())) {
    std::array<double, 1> sums{};
    squares_exponent = scaled_products(
                           [&](auto&& add) {
                             each([&](double x, double f, double w) {
                               const double deviation = std::ldexp(x, exponent) - mean;
                               add(0, f, w, deviation, deviation);
                             });
                           },
                           sums)
                           .exponent;
    squares = sums[0];
  }
  // N / W is 1 exactly without weights, where this is S / (N - 1) to the bit; frequencies near
  // the largest double take another order.
  double ratio = squares * (spread.count / weight) / (spread.count - 1);
  if (!std::isfinite(ratio)) ratio = squares / weight * (spread.count / (spread.count - 1));
  // S / W in their own units is ratio 2^(scale - squares' scale), both even.
  spread.std_dev = std::ldexp(std::sqrt(ratio), (scale.exponent - squares_exponent) / 2 - exponent);
  return spread;
}

}  // namespace emu::spread
