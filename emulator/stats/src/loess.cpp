// Loess: local linear fits with tricube weights over the nearest points, the span chosen by
// AICc when not given.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "fit_internal.h"

namespace emu {
namespace {

using fit_detail::Points;

// The pairs in ascending order of x (ties in the order given), with their frequencies and
// weights: the nearest points of any x are a run of them.
struct Sorted {
  std::vector<double> x, y, f, g;
  double n = 0;  // N: the sum of the frequencies
};

Sorted sorted_points(const Points& points) {
  std::vector<std::size_t> order(points.x.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return points.x[a] < points.x[b]; });
  Sorted sorted;
  sorted.n = points.n;
  for (auto* v : {&sorted.x, &sorted.y, &sorted.f, &sorted.g}) v->reserve(order.size());
  for (std::size_t i : order) {
    sorted.x.push_back(points.x[i]);
    sorted.y.push_back(points.y[i]);
    sorted.f.push_back(points.f[i]);
    sorted.g.push_back(points.g[i]);
  }
  return sorted;
}

double tricube(double distance, double reach) {
  if (reach <= 0) return distance == 0 ? 1 : 0;
  if (!(distance < reach)) return 0;
  const double r = distance / reach;
  const double inner = 1 - r * r * r;
  return inner * inner * inner;
}

// The local linear fit at x0: the points within its reach are sorted[begin, end); each
// weighs t_j = g_j tricube(|x_j - x0| / reach). The fitted value there is sum l_j y_j with
// l_j = t_j (1 / total + (x0 - mean)(x_j - mean) / sxx), the second term only when the
// neighbourhood holds more than one x value; the fit's slope is sum t_j (x_j - mean) y_j / sxx.
struct LocalFit {
  std::size_t begin = 0, end = 0;
  double x0 = 0;
  double reach = 0;  // 0: only the points at x0 weigh, 1 each
  double total = 0;  // sum t_j
  double mean = 0;   // sum t_j x_j / total
  double sxx = 0;    // sum t_j (x_j - mean)^2
  bool linear = false;
  double inverse_total = 0;  // 1 / total
  double tilt = 0;           // (x0 - mean) / sxx, 0 for a local mean
  double inverse_sxx = 0;    // 1 / sxx, 0 for a local mean

  bool defined() const { return total > 0; }
  // t_j / g_j, the weight of a point apart from its own frequency and weight.
  double kernel(const Sorted& s, std::size_t j) const { return tricube(std::fabs(s.x[j] - x0), reach); }
  // l_j / t_j and the slope's t_j share.
  double level(double x) const { return inverse_total + tilt * (x - mean); }
  double slope(double x) const { return (x - mean) * inverse_sxx; }
};

// The reach of the nearest floor(span N) observations (at least 2; each point counts as often
// as its frequency), or, for a span of 1 or more, the largest distance times the span. The
// weights t_j go to t[begin, end) (t as long as the points, made once by the caller).
LocalFit local_fit(const Sorted& s, double x0, double span, std::vector<double>& t) {
  LocalFit fit;
  fit.x0 = x0;
  const std::size_t n = s.x.size();
  if (span >= 1) {
    fit.reach = std::max(x0 - s.x.front(), s.x.back() - x0) * span;
    fit.end = n;
  } else {
    const double q = std::clamp(std::floor(span * s.n), 2.0, s.n);
    // Take the nearer of the two points beside the run until it holds q observations.
    std::size_t left = static_cast<std::size_t>(std::lower_bound(s.x.begin(), s.x.end(), x0) - s.x.begin());
    std::size_t right = left;
    double taken = 0;
    while (taken < q && (left > 0 || right < n)) {
      if (right == n || (left > 0 && x0 - s.x[left - 1] <= s.x[right] - x0)) {
        --left;
        taken += s.f[left];
        fit.reach = x0 - s.x[left];
      } else {
        taken += s.f[right];
        fit.reach = s.x[right] - x0;
        ++right;
      }
    }
    fit.begin = left;
    fit.end = right;
  }
  if (fit.reach <= 0) {
    // Every point at x0 weighs, however many there are.
    fit.begin = static_cast<std::size_t>(std::lower_bound(s.x.begin(), s.x.end(), x0) - s.x.begin());
    fit.end = static_cast<std::size_t>(std::upper_bound(s.x.begin(), s.x.end(), x0) - s.x.begin());
  }
  auto sum_weights = [&] {
    fit.total = fit.mean = 0;
    for (std::size_t j = fit.begin; j < fit.end; ++j) {
      t[j] = s.g[j] * fit.kernel(s, j);
      fit.total += t[j];
      fit.mean += t[j] * s.x[j];
    }
  };
  sum_weights();
  // Points that weigh only on the edge of the reach (ties at its distance) and none within:
  // the reach grows to the next larger distance (twice itself when no point lies farther),
  // so that those points weigh.
  bool on_edge = false;
  for (std::size_t j = fit.begin; j < fit.end && !fit.defined() && fit.reach > 0; ++j)
    on_edge = on_edge || (s.g[j] > 0 && std::fabs(s.x[j] - x0) == fit.reach);
  if (on_edge) {
    while (fit.begin > 0 && x0 - s.x[fit.begin - 1] <= fit.reach) --fit.begin;
    while (fit.end < n && s.x[fit.end] - x0 <= fit.reach) ++fit.end;
    const double next = std::min(fit.begin > 0 ? x0 - s.x[fit.begin - 1] : std::numeric_limits<double>::infinity(),
                                 fit.end < n ? s.x[fit.end] - x0 : std::numeric_limits<double>::infinity());
    fit.reach = std::isfinite(next) ? next : 2 * fit.reach;
    sum_weights();
  }
  if (!fit.defined()) return fit;
  fit.mean /= fit.total;
  for (std::size_t j = fit.begin; j < fit.end; ++j) {
    const double d = s.x[j] - fit.mean;
    fit.sxx += t[j] * d * d;
  }
  // A neighbourhood with a single x value allows only a local mean.
  fit.linear = fit.sxx > 1e-12 * (fit.mean * fit.mean + 1) * fit.total;
  fit.inverse_total = 1 / fit.total;
  if (fit.linear) {
    fit.tilt = (x0 - fit.mean) / fit.sxx;
    fit.inverse_sxx = 1 / fit.sxx;
  }
  return fit;
}

// The fitted value and slope of a local fit, and sum l_j^2 / g_j: the variance of the fitted
// value in units of the residual variance.
struct LocalValue {
  double value = 0;
  double slope = 0;
  double variance = 0;
};

// `t` holds the fit's weights (local_fit).
LocalValue evaluate(const Sorted& s, const LocalFit& fit, const std::vector<double>& t) {
  LocalValue out;
  if (!fit.defined()) return {missing_value(), missing_value(), missing_value()};
  for (std::size_t j = fit.begin; j < fit.end; ++j) {
    if (t[j] == 0) continue;
    const double l = t[j] * fit.level(s.x[j]);
    out.value += l * s.y[j];
    out.slope += t[j] * fit.slope(s.x[j]) * s.y[j];
    out.variance += l * l / s.g[j];
  }
  return out;
}

// What the span search and the limits need of the smoother's operator L over the points:
// the weighted residual sum of squares, tr L and tr L'L in the metric of the weights (both
// as the points repeated by their frequencies would give them).
struct OperatorStatistics {
  double rss = 0;
  double trace = 0;
  double trace_ltl = 0;
};

// Exact: a local fit at every point.
OperatorStatistics exact_statistics(const Sorted& s, double span, bool with_ltl) {
  OperatorStatistics stats;
  std::vector<double> t(s.x.size());
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    if (s.g[i] == 0) continue;  // adds nothing (and its neighbours may all weigh nothing)
    const LocalFit fit = local_fit(s, s.x[i], span, t);
    double value = 0, variance = 0;
    for (std::size_t j = fit.begin; j < fit.end; ++j) {
      if (t[j] == 0) continue;
      const double l = t[j] * fit.level(s.x[j]);
      value += l * s.y[j];
      if (with_ltl) variance += l * l / s.g[j];
    }
    const double residual = s.y[i] - value;
    stats.rss += s.g[i] * residual * residual;
    stats.trace += s.g[i] * fit.level(s.x[i]);  // the point's own l_i: its kernel is 1
    stats.trace_ltl += s.g[i] * variance;
  }
  return stats;
}

// Cells of a k-d tree over the sorted x values: a run of points is split between the two
// distinct values nearest its middle until it holds at most `most` points or a single value.
// Vertices are the smallest and the largest x and the midpoints of the splits.
void split_cells(const Sorted& s, std::size_t a, std::size_t b, std::size_t most, std::vector<double>& vertices,
                 std::vector<std::size_t>& starts) {
  if (b - a > most) {
    const std::size_t middle = a + (b - a) / 2;
    for (std::size_t step = 0; step < b - a; ++step) {
      for (const std::size_t j : {middle - std::min(step, middle - a), middle + step}) {
        if (j <= a || j >= b || !(s.x[j - 1] < s.x[j])) continue;
        split_cells(s, a, j, most, vertices, starts);
        vertices.push_back(s.x[j - 1] / 2 + s.x[j] / 2);
        split_cells(s, j, b, most, vertices, starts);
        return;
      }
    }
  }
  starts.push_back(a);
}

// Cubic Hermite weights of the value and slope at the two ends of a cell of width h, at the
// fraction t of it.
struct Hermite {
  double c[4];  // value left, slope left, value right, slope right
  Hermite(double t, double h) {
    const double t2 = t * t, t3 = t2 * t;
    c[0] = 2 * t3 - 3 * t2 + 1;
    c[1] = (t3 - 2 * t2 + t) * h;
    c[2] = -2 * t3 + 3 * t2;
    c[3] = (t3 - t2) * h;
  }
};

// Interpolated: local fits at the vertices of the k-d tree with cells of at most 0.2 span n
// points, the fitted value between two vertices the cubic through their values and slopes.
// The statistics are those of this interpolating operator; a point of a cell whose vertex
// has no fit (a vertex no point weighs) takes its own exact local fit.
OperatorStatistics interpolated_statistics(const Sorted& s, double span, bool with_ltl) {
  constexpr double kCellFraction = 0.2;
  const std::size_t n = s.x.size();
  const auto most = static_cast<std::size_t>(
      std::max(1.0, std::floor(static_cast<double>(n) * std::min(span, 1.0 / kCellFraction) * kCellFraction)));
  std::vector<double> vertices{s.x.front()};
  std::vector<std::size_t> starts;
  split_cells(s, 0, n, most, vertices, starts);
  vertices.push_back(s.x.back());
  starts.push_back(n);

  std::vector<LocalFit> fits;
  std::vector<LocalValue> values;
  std::vector<double> t(n);
  fits.reserve(vertices.size());
  values.reserve(vertices.size());
  for (double v : vertices) {
    fits.push_back(local_fit(s, v, span, t));
    values.push_back(evaluate(s, fits.back(), t));
  }

  OperatorStatistics stats;
  for (std::size_t cell = 0; cell + 1 < vertices.size(); ++cell) {
    const LocalFit& left = fits[cell];
    const LocalFit& right = fits[cell + 1];
    const bool interpolated = left.defined() && right.defined();
    const double h = vertices[cell + 1] - vertices[cell];
    // The Gram matrix, in the metric sum r_a(j) r_b(j) / g_j, of the four operator rows the
    // cell's points combine: value and slope at each end.
    double gram[4][4] = {};
    if (interpolated && with_ltl) {
      const std::size_t from = std::min(left.begin, right.begin), to = std::max(left.end, right.end);
      for (std::size_t j = from; j < to; ++j) {
        if (s.g[j] == 0) continue;
        const double kl = left.kernel(s, j), kr = right.kernel(s, j);
        if (kl == 0 && kr == 0) continue;
        const double r[4] = {kl * left.level(s.x[j]), kl * left.slope(s.x[j]), kr * right.level(s.x[j]),
                             kr * right.slope(s.x[j])};
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b) gram[a][b] += s.g[j] * r[a] * r[b];
      }
    }
    for (std::size_t i = starts[cell]; i < starts[cell + 1]; ++i) {
      if (s.g[i] == 0) continue;
      double value = 0, own = 0, variance = 0;
      if (interpolated) {
        const Hermite w(h > 0 ? (s.x[i] - vertices[cell]) / h : 0, h);
        value = w.c[0] * values[cell].value + w.c[1] * values[cell].slope + w.c[2] * values[cell + 1].value +
                w.c[3] * values[cell + 1].slope;
        const double kl = left.kernel(s, i), kr = right.kernel(s, i);
        own = w.c[0] * kl * left.level(s.x[i]) + w.c[1] * kl * left.slope(s.x[i]) +
              w.c[2] * kr * right.level(s.x[i]) + w.c[3] * kr * right.slope(s.x[i]);
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b) variance += w.c[a] * gram[a][b] * w.c[b];
      } else {
        const LocalFit fit = local_fit(s, s.x[i], span, t);
        const LocalValue exact = evaluate(s, fit, t);
        value = exact.value;
        own = fit.level(s.x[i]);
        variance = exact.variance;
      }
      const double residual = s.y[i] - value;
      stats.rss += s.g[i] * residual * residual;
      stats.trace += s.g[i] * own;
      stats.trace_ltl += s.g[i] * variance;
    }
  }
  return stats;
}

OperatorStatistics operator_statistics(const Sorted& s, double span, bool with_ltl, std::size_t interpolate_above) {
  return s.x.size() > interpolate_above ? interpolated_statistics(s, span, with_ltl)
                                              : exact_statistics(s, span, with_ltl);
}

// Hurvich, Simonoff and Tsai: log(RSS / n) + 1 + 2 (tr L + 1) / (n - tr L - 2).
std::optional<double> aicc_of_span(const Sorted& s, double span, std::size_t interpolate_above) {
  const OperatorStatistics stats = operator_statistics(s, span, false, interpolate_above);
  const double room = s.n - stats.trace - 2;
  if (!(room > 0) || std::isnan(stats.rss)) return std::nullopt;
  return std::log(stats.rss / s.n) + 1 + 2 * (stats.trace + 1) / room;
}

double choose_span(const Sorted& s, std::size_t interpolate_above) {
  std::optional<double> best_span;
  double best_score = std::numeric_limits<double>::infinity();
  for (int step = 2; step <= 20; ++step) {
    const double span = step * 0.05;
    // Fewer than three neighbours leave a single point with weight.
    if (std::floor(span * s.n) < 3) continue;
    const auto score = aicc_of_span(s, span, interpolate_above);
    if (!score) continue;
    // An exact fit scores minus infinity at every span: keep the first.
    if (!best_span || *score < best_score) {
      best_span = span;
      best_score = *score;
    }
  }
  return best_span ? *best_span : 1.0;
}

}  // namespace

std::optional<double> loess_aicc_span(std::span<const double> x, std::span<const double> y,
                                      const RowWeights& weights) {
  const Points points = fit_detail::present_pairs(x, y, weights, true);
  if (points.distinct_x < 2) return std::nullopt;
  return choose_span(sorted_points(points), kLoessInterpolationRows);
}

FitCurve loess_curve(std::span<const double> x, std::span<const double> y, const LoessOptions& options,
                     const RowWeights& weights) {
  FitCurve curve;
  const Points points = fit_detail::present_pairs(x, y, weights, true);
  if (points.distinct_x < 2) return curve;
  const Sorted s = sorted_points(points);
  const double span = options.span ? *options.span : choose_span(s, options.interpolate_above);
  if (!(span > 0)) return curve;
  const bool limits = options.fit.clm || options.fit.cli;

  double sigma = missing_value();
  double df = 0;
  if (limits) {
    // Residual variance with Cleveland's delta1 = n - 2 tr(L) + tr(L'L)
    // as its divisor and as the degrees of freedom of t.
    const OperatorStatistics stats = operator_statistics(s, span, true, options.interpolate_above);
    df = fit_detail::error_degrees(s.n - 2 * stats.trace + stats.trace_ltl, s.n);
    if (df > 0) sigma = std::sqrt(stats.rss / df);
  }

  // The curve is an exact local fit at each of its points.
  curve.x = grid_points(points.lo, points.hi, options.fit.grid_points);
  std::vector<double> mean_se;
  std::vector<double> t(s.x.size());
  for (double g : curve.x) {
    const LocalValue local = evaluate(s, local_fit(s, g, span, t), t);
    curve.y.push_back(local.value);
    mean_se.push_back(is_missing(sigma) || is_missing(local.variance) ? missing_value()
                                                                      : sigma * std::sqrt(local.variance));
  }
  if (limits) fit_detail::add_limits(curve, mean_se, sigma, df, options.fit);
  return curve;
}

}  // namespace emu
