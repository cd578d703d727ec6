// The prediction and confidence ellipses of X and Y.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "emu/stats/computed.h"

namespace emu {

std::optional<Ellipse> ellipse_of(std::span<const double> x, std::span<const double> y,
                                  const RowWeights& weights, double alpha, bool of_mean) {
  // Frequency times weight of each pair (scaled, WeightScale), and N, the frequencies' sum.
  std::vector<double> xs, ys, g;
  double n = 0, total = 0;
  const WeightScale scale = weight_scale(weights, std::min(x.size(), y.size()));
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    double f = 1, w = 1;
    if (std::isnan(x[i]) || std::isnan(y[i]) || !weights.of_row(i, f, w)) continue;
    xs.push_back(x[i]);
    ys.push_back(y[i]);
    g.push_back(scale.of(f, w));
    n += f;
    total += g.back();
  }
  // Frequencies whose count N is beyond the range of numbers.
  if (std::isinf(n)) return Ellipse{.beyond_range = true};
  Ellipse e;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    e.mean_x += g[i] * xs[i] / total;
    e.mean_y += g[i] * ys[i] / total;
  }
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    sxx += g[i] * (xs[i] - e.mean_x) * (xs[i] - e.mean_x) / (n - 1);
    syy += g[i] * (ys[i] - e.mean_y) * (ys[i] - e.mean_y) / (n - 1);
    sxy += g[i] * (xs[i] - e.mean_x) * (ys[i] - e.mean_y) / (n - 1);
  }
  e.a = std::sqrt(sxx);
  e.b = e.a > 0 ? sxy / e.a : 0;
  e.c = std::sqrt(std::max(syy - e.b * e.b, 0.0));
  if (n < 3 || !(total > 0) || !(e.a > 0) || !(e.c > 0) || !std::isfinite(sxx + syy + sxy))
    return std::nullopt;
  // The factor is of the scaled weights: 2^(exponent / 2) times that of the weights.
  e.a = scale.back_root(e.a);
  e.b = scale.back_root(e.b);
  e.c = scale.back_root(e.c);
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
