#pragma once

// The one spread of weighted values: a density's standard deviation (its normal curve and its
// kernel's bandwidth) and a box table's STD.

#include <cmath>
#include <limits>

namespace emu::spread {

struct Spread {
  double count = 0;   // N = sum f
  double weight = 0;  // W = sum g
  double mean = 0;    // sum g*x / W
  // sqrt((N / (N - 1)) S / W), S = sum g*(x - mean)^2: the weights taken relative to their sum,
  // so that weights all multiplied by one constant give the same spread. Exactly 0 when the
  // values that weigh are all one value, whatever the rounding of their mean; missing when N is 1
  // or less or W is not above 0.
  double std_dev = std::numeric_limits<double>::quiet_NaN();
};

// The spread of the values `each` hands over: `each(add)` calls add(x, f, g) for every value
// taken (f its frequency, g = f*w its weight; a value of g = 0 counts in N only), in the same
// order each time, and is called once or twice.
template <typename EachValue>
Spread of(EachValue&& each) {
  Spread spread;
  double sum = 0;
  double first = 0;
  bool weighs = false, varies = false;
  each([&](double x, double f, double g) {
    spread.count += f;
    if (g > 0) {
      spread.weight += g;
      sum += g * x;
      if (!weighs) first = x;
      varies = varies || (weighs && x != first);
      weighs = true;
    }
  });
  if (!(spread.weight > 0)) return spread;
  if (std::isfinite(sum)) {
    spread.mean = sum / spread.weight;
  } else {
    // Values so large that their weighted sum overflows: each taken relative to W first.
    double scaled = 0;
    each([&](double x, double, double g) {
      if (g > 0) scaled += g * (x / spread.weight);
    });
    spread.mean = scaled;
  }
  if (!(spread.count > 1)) return spread;
  // Equal values have no spread: their mean may round away from them (three times 0.1 is
  // 0.30000000000000004), and its rounding noise would make a spike of a curve.
  if (!varies) {
    spread.std_dev = 0;
    return spread;
  }
  double squares = 0;
  each([&](double x, double, double g) {
    if (g > 0) squares += g * (x - spread.mean) * (x - spread.mean);
  });
  // N / W is 1 exactly without weights, where this is S / (N - 1) to the bit.
  spread.std_dev = std::sqrt(squares * (spread.count / spread.weight) / (spread.count - 1));
  return spread;
}

}  // namespace emu::spread
