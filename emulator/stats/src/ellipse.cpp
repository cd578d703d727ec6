// The prediction and confidence ellipses of X and Y.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "emu/stats/computed.h"
#include "spread_internal.h"

namespace emu {

std::optional<Ellipse> ellipse_of(std::span<const double> x, std::span<const double> y,
                                  const RowWeights& weights, double alpha, bool of_mean) {
  // The pairs with both values that the weights keep, each with its frequency and weight w, and
  // N, the frequencies' sum; the largest magnitudes and f*w of the pairs that weigh.
  std::vector<double> xs, ys, fs, ws;
  double n = 0, largest_x = 0, largest_y = 0;
  int heaviest = std::numeric_limits<int>::min();
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    double f = 1, w = 1;
    if (std::isnan(x[i]) || std::isnan(y[i]) || !weights.of_row(i, f, w)) continue;
    n += f;
    if (!(w > 0)) continue;
    xs.push_back(x[i]);
    ys.push_back(y[i]);
    fs.push_back(f);
    ws.push_back(w);
    largest_x = std::max(largest_x, std::fabs(x[i]));
    largest_y = std::max(largest_y, std::fabs(y[i]));
    if (std::isfinite(f) && std::isfinite(w)) heaviest = std::max(heaviest, weight_exponent(f, w));
  }
  // Frequencies whose count N is beyond the range of numbers.
  if (std::isinf(n)) return Ellipse{.beyond_range = true};
  // Values near the ends of the double range taken scaled by a power of two each, and f*w by the
  // even power that brings the largest to about 1 (WeightScale): exact, so that the ellipse of
  // values x 2^j and y 2^k is the ellipse of x and y scaled so, and weights of any size weigh.
  const int scale_x = range_scale_exponent(largest_x), scale_y = range_scale_exponent(largest_y);
  for (double& v : xs) v = std::ldexp(v, scale_x);
  for (double& v : ys) v = std::ldexp(v, scale_y);
  const WeightScale scale =
      heaviest == std::numeric_limits<int>::min() ? WeightScale{} : weight_scale_of_largest(heaviest);
  std::vector<double> g;
  double total = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    g.push_back(scale.of(fs[i], ws[i]));
    total += g.back();
  }
  Ellipse e;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    e.mean_x += g[i] * xs[i] / total;
    e.mean_y += g[i] * ys[i] / total;
  }
  // The sums of squares and products about the means, 2^moments times their own units.
  std::array<double, 3> sums{};  // xx, yy, xy
  int moments = 0;
  if (scale.exponent == 0) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const double dx = xs[i] - e.mean_x, dy = ys[i] - e.mean_y;
      sums[0] += g[i] * dx * dx;
      sums[1] += g[i] * dy * dy;
      sums[2] += g[i] * dx * dy;
    }
  } else {
    // Weights far apart: a row's products taken at their own size (weights of 1 beside 1e308).
    moments = spread::scaled_products(
                  [&](auto&& add) {
                    for (std::size_t i = 0; i < xs.size(); ++i) {
                      const double dx = xs[i] - e.mean_x, dy = ys[i] - e.mean_y;
                      add(0, fs[i], ws[i], dx, dx);
                      add(1, fs[i], ws[i], dy, dy);
                      add(2, fs[i], ws[i], dx, dy);
                    }
                  },
                  sums)
                  .exponent;
  }
  const double sxx = sums[0] / (n - 1), syy = sums[1] / (n - 1), sxy = sums[2] / (n - 1);
  e.a = std::sqrt(sxx);
  e.b = e.a > 0 ? sxy / e.a : 0;
  e.c = std::sqrt(std::max(syy - e.b * e.b, 0.0));
  if (n < 3 || !(total > 0) || !(e.a > 0) || !(e.c > 0) || !std::isfinite(sxx + syy + sxy))
    return std::nullopt;
  // The factor is of the scaled moments (an even power: its root is exact) in the scaled values'
  // units; a in those of X, b and c in those of Y.
  e.mean_x = std::ldexp(e.mean_x, -scale_x);
  e.mean_y = std::ldexp(e.mean_y, -scale_y);
  e.a = std::ldexp(e.a, -moments / 2 - scale_x);
  e.b = std::ldexp(e.b, -moments / 2 - scale_y);
  e.c = std::ldexp(e.c, -moments / 2 - scale_y);
  e.beyond_range = std::isinf(e.a) || std::isinf(e.b) || std::isinf(e.c);
  // The F(2, n - 2) quantile in closed form (expm1: for frequencies in the millions and more
  // pow(alpha, -2 / m) rounds to 1); the mean's ellipse is sqrt(n + 1) times smaller.
  const double m = n - 2;
  const double f = m / 2 * std::expm1(-2 / m * std::log(alpha));
  const double spread = 2 * (n - 1) / (n * m) * f * (of_mean ? 1 : n + 1);
  // Frequencies whose products overflow: the same factor in other order.
  e.radius = std::sqrt(
      std::isfinite(n * m * (n + 1)) ? spread : 2 * ((n - 1) / m) * f * (of_mean ? 1 / n : (n + 1) / n));
  return e;
}

void ellipse_outline(const Ellipse& ellipse, std::size_t points, std::vector<double>& x,
                     std::vector<double>& y) {
  for (std::size_t i = 0; i < points; ++i) {
    const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(points - 1);
    x.push_back(ellipse.mean_x + ellipse.radius * ellipse.a * std::cos(t));
    y.push_back(ellipse.mean_y + ellipse.radius * (ellipse.b * std::cos(t) + ellipse.c * std::sin(t)));
  }
}

}  // namespace emu
