// Loess: local linear or quadratic fits with tricube weights over the nearest points, the span
// chosen by AICc when not given, and Cleveland's robustness iterations when asked for.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "fit_internal.h"
#include "loess_internal.h"

namespace emu {
namespace loess_detail {
namespace {

using fit_detail::Points;

Sorted sorted_points(const Points& points) {
  std::vector<std::size_t> order(points.x.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return points.x[a] < points.x[b]; });
  Sorted sorted;
  sorted.slots = points.n;
  sorted.scale = points.scale;
  for (auto* v : {&sorted.x, &sorted.y, &sorted.f, &sorted.w}) v->reserve(order.size());
  for (std::size_t i : order) {
    sorted.x.push_back(points.x[i]);
    sorted.y.push_back(points.y[i]);
    sorted.f.push_back(points.f[i]);
    sorted.w.push_back(points.w[i]);
  }
  sorted.a.assign(order.size(), 1.0);
  return sorted;
}

// A quadratic term whose squared norm over the neighbourhood falls below this fraction of the
// norm it had before it was made orthogonal to the constant and the line is rounding noise:
// the neighbourhood's x values cannot tell a parabola from a line.
constexpr double kDependentNorm = 1e-20;

// The scale of a local fit's f*w: the weights' own where one scale serves them all, else the one
// that brings the largest t_j of the pairs within the fit's reach to about 1.
WeightScale local_scale(const Sorted& s, const LocalFit& fit) {
  if (s.scale.exponent == 0) return s.scale;
  int largest = std::numeric_limits<int>::min();
  for (std::size_t j = fit.begin; j < fit.end; ++j) {
    const double rest = s.a[j] * s.a[j] * fit.kernel(s, j);
    if (!(rest > 0) || !std::isfinite(s.f[j]) || !std::isfinite(s.w[j])) continue;
    largest = std::max(largest, weight_exponent(s.f[j], s.w[j]) + binary_exponent(rest));
  }
  return largest == std::numeric_limits<int>::min() ? s.scale : weight_scale_of_largest(largest);
}

// The reach of the nearest floor(span N) observations (at least 2; each point counts as often
// as its frequency), or, for a span of 1 or more, the largest distance times the span. The
// weights t_j go to t[begin, end) (t as long as the points, made once by the caller).
LocalFit local_fit(const Sorted& s, double x0, double span, int degree, std::vector<double>& t) {
  LocalFit fit;
  fit.x0 = x0;
  const std::size_t n = s.x.size();
  if (span >= 1) {
    fit.reach = std::max(x0 - s.x.front(), s.x.back() - x0) * span;
    fit.end = n;
  } else {
    const double q = std::clamp(std::floor(span * s.slots), 2.0, s.slots);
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
  double weighted_x = 0;
  auto sum_weights = [&] {
    fit.total = weighted_x = 0;
    fit.scale = local_scale(s, fit);
    for (std::size_t j = fit.begin; j < fit.end; ++j) {
      // A pair the kernel or the robustness leaves out weighs nothing, at any scale (at this
      // one its f*w may be beyond the doubles).
      const double kernel = fit.kernel(s, j);
      t[j] = s.weighs(j) && kernel > 0 ? s.weight(j, fit.scale) * kernel : 0;
      fit.total += t[j];
      weighted_x += t[j] * s.x[j];
    }
  };
  sum_weights();
  // Points that weigh only on the edge of the reach (ties at its distance) and none within:
  // the reach grows to the next larger distance (twice itself when no point lies farther),
  // so that those points weigh.
  bool on_edge = false;
  for (std::size_t j = fit.begin; j < fit.end && !fit.defined() && fit.reach > 0; ++j)
    on_edge = on_edge || (s.weighs(j) && std::fabs(s.x[j] - x0) == fit.reach);
  if (on_edge) {
    while (fit.begin > 0 && x0 - s.x[fit.begin - 1] <= fit.reach) --fit.begin;
    while (fit.end < n && s.x[fit.end] - x0 <= fit.reach) ++fit.end;
    const double next =
        std::min(fit.begin > 0 ? x0 - s.x[fit.begin - 1] : std::numeric_limits<double>::infinity(),
                 fit.end < n ? s.x[fit.end] - x0 : std::numeric_limits<double>::infinity());
    fit.reach = std::isfinite(next) ? next : 2 * fit.reach;
    sum_weights();
  }
  if (!fit.defined()) return fit;
  fit.centre = weighted_x / fit.total;
  double sxx = 0, s3 = 0, s4 = 0;
  for (std::size_t j = fit.begin; j < fit.end; ++j) {
    const double u = s.x[j] - fit.centre;
    const double tu2 = t[j] * u * u;
    sxx += tu2;
    s3 += tu2 * u;
    s4 += tu2 * u * u;
  }
  fit.c0 = 1 / fit.total;
  const double u0 = x0 - fit.centre;
  if (!(sxx > 1e-12 * (fit.centre * fit.centre + 1) * fit.total)) return fit;
  fit.c1 = u0 / sxx;
  fit.d1 = 1 / sxx;
  if (degree < 2) return fit;
  fit.a = s3 / sxx;
  fit.b = sxx / fit.total;
  double norm = 0;
  for (std::size_t j = fit.begin; j < fit.end; ++j) {
    const double p = fit.p2(s.x[j] - fit.centre);
    norm += t[j] * p * p;
  }
  if (!(norm > kDependentNorm * s4)) {
    fit.a = fit.b = 0;
    return fit;
  }
  fit.c2 = fit.p2(u0) / norm;
  fit.d2 = (2 * u0 - fit.a) / norm;
  return fit;
}

// The fitted value and slope of a local fit, and sum l_j^2 / g_j: the variance of the fitted
// value in units of the residual variance, of g at the fit's scale.
struct LocalValue {
  double value = 0;
  double slope = 0;
  double variance = 0;
  int scale = 0;  // the exponent of the fit's WeightScale
};

// `t` holds the fit's weights (local_fit).
LocalValue evaluate(const Sorted& s, const LocalFit& fit, const std::vector<double>& t) {
  LocalValue out;
  out.scale = fit.scale.exponent;
  if (!fit.defined()) return {missing_value(), missing_value(), missing_value(), out.scale};
  for (std::size_t j = fit.begin; j < fit.end; ++j) {
    if (t[j] == 0) continue;
    const double l = t[j] * fit.level(s.x[j]);
    out.value += l * s.y[j];
    out.slope += t[j] * fit.slope(s.x[j]) * s.y[j];
    out.variance += l * l / s.weight(j, fit.scale);
  }
  return out;
}

// Cells of a k-d tree over the sorted x values: a run of points is split between the two
// distinct values nearest its middle until it holds at most `most` points or a single value.
// Vertices are the smallest and the largest x and the midpoints of the splits.
void split_cells(const Sorted& s, std::size_t a, std::size_t b, std::size_t most,
                 std::vector<double>& vertices, std::vector<std::size_t>& starts) {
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
std::array<double, 4> hermite(double t, double h) {
  const double t2 = t * t, t3 = t2 * t;
  return {2 * t3 - 3 * t2 + 1, (t3 - 2 * t2 + t) * h, -2 * t3 + 3 * t2, (t3 - t2) * h};
}

std::uint32_t add_rows(Operator& op, const LocalFit& fit, bool with_slope) {
  const auto first = static_cast<std::uint32_t>(op.rows.size());
  op.fits.push_back(fit);
  op.rows.push_back({op.fits.size() - 1, false});
  if (with_slope) op.rows.push_back({op.fits.size() - 1, true});
  return first;
}

Operator exact_operator(const Sorted& s, double span, int degree) {
  Operator op;
  std::vector<double> t(s.x.size());
  op.pairs.resize(s.x.size());
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    const LocalFit fit = local_fit(s, s.x[i], span, degree, t);
    const std::uint32_t row = add_rows(op, fit, false);
    if (fit.defined()) op.pairs[i] = {1, {row}, {1}};
  }
  return op;
}

Operator interpolated_operator(const Sorted& s, double span, int degree) {
  constexpr double kCellFraction = 0.2;
  const std::size_t n = s.x.size();
  const auto most = static_cast<std::size_t>(std::max(
      1.0, std::floor(static_cast<double>(n) * std::min(span, 1.0 / kCellFraction) * kCellFraction)));
  std::vector<double> vertices{s.x.front()};
  std::vector<std::size_t> starts;
  split_cells(s, 0, n, most, vertices, starts);
  vertices.push_back(s.x.back());
  starts.push_back(n);

  Operator op;
  op.pairs.resize(n);
  std::vector<double> t(n);
  LocalFit left = local_fit(s, vertices.front(), span, degree, t);
  std::uint32_t left_rows = add_rows(op, left, true);
  for (std::size_t cell = 0; cell + 1 < vertices.size(); ++cell) {
    const LocalFit right = local_fit(s, vertices[cell + 1], span, degree, t);
    const double h = vertices[cell + 1] - vertices[cell];
    if (left.defined() && right.defined()) {
      const auto right_rows = static_cast<std::uint32_t>(op.rows.size());
      for (std::size_t i = starts[cell]; i < starts[cell + 1]; ++i)
        op.pairs[i] = {4,
                       {left_rows, left_rows + 1, right_rows, right_rows + 1},
                       hermite(h > 0 ? (s.x[i] - vertices[cell]) / h : 0, h)};
    } else {
      for (std::size_t i = starts[cell]; i < starts[cell + 1]; ++i) {
        const LocalFit own = local_fit(s, s.x[i], span, degree, t);
        const std::uint32_t row = add_rows(op, own, false);
        if (own.defined()) op.pairs[i] = {1, {row}, {1}};
      }
    }
    left = right;
    left_rows = add_rows(op, right, true);
  }
  return op;
}

Operator make_operator(const Sorted& s, double span, int degree, std::size_t interpolate_above) {
  return s.x.size() > interpolate_above ? interpolated_operator(s, span, degree)
                                        : exact_operator(s, span, degree);
}

}  // namespace

std::vector<double> fitted_values(const Sorted& s, const Operator& op) {
  std::vector<double> values(op.rows.size(), 0.0);
  for (std::size_t r = 0; r < op.rows.size(); ++r) {
    const LocalFit& fit = op.fit_of(r);
    for (std::size_t j = fit.begin; j < fit.end; ++j) values[r] += op.share(s, r, j) * s.y[j];
  }
  std::vector<double> fitted(s.x.size(), missing_value());
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    const Operator::Mix& mix = op.pairs[i];
    if (mix.count == 0) continue;
    double sum = 0;
    for (std::uint32_t k = 0; k < mix.count; ++k) sum += mix.weight[k] * values[mix.row[k]];
    fitted[i] = sum;
  }
  return fitted;
}

namespace {

// Hurvich, Simonoff and Tsai: log(RSS / n) + 1 + 2 (tr L + 1) / (n - tr L - 2).
std::optional<double> aicc_of_span(const Sorted& s, double span, int degree, std::size_t interpolate_above) {
  const OperatorStatistics stats = search_statistics(s, make_operator(s, span, degree, interpolate_above));
  const double room = stats.n - stats.trace - 2;
  if (!(room > 0) || std::isnan(stats.rss)) return std::nullopt;
  return std::log(stats.rss / stats.n) + 1 + 2 * (stats.trace + 1) / room;
}

double choose_span(const Sorted& s, int degree, std::size_t interpolate_above) {
  std::optional<double> best_span;
  double best_score = std::numeric_limits<double>::infinity();
  for (int step = 2; step <= 20; ++step) {
    const double span = step * 0.05;
    // Fewer than three neighbours leave a single point with weight.
    if (std::floor(span * s.slots) < 3) continue;
    const auto score = aicc_of_span(s, span, degree, interpolate_above);
    if (!score) continue;
    // An exact fit scores minus infinity at every span: keep the first.
    if (!best_span || *score < best_score) {
      best_span = span;
      best_score = *score;
    }
  }
  return best_span ? *best_span : 1.0;
}

// Cleveland's robustness iterations: from the residuals r_i of the fit, each pair's weight
// becomes its frequency times its weight times the bisquare B(r_i / 6 s) = a_i^2, s the median of
// |r_i| over the pairs repeated by their frequencies, B(u) = (1 - u^2)^2 for |u| < 1, else 0;
// the next fit takes these weights. The iterations stop early when the residuals are mostly
// exact (6 s at most 1e-7 of their mean size, or s at most 1e-10 of the largest |y|: rounding),
// which leaves nothing to weigh, or when the weights come back unchanged, which leaves nothing
// to change.
Sorted reweighted(const Sorted& s, double span, int degree, int iterations, std::size_t interpolate_above) {
  // Residuals below this fraction of the largest |y| are the rounding of an exact fit: their
  // sizes say nothing of outliers.
  constexpr double kRoundingResidual = 1e-10;
  double largest = 0;
  for (double v : s.y) largest = std::max(largest, std::fabs(v));
  Sorted current = s;
  for (int iteration = 0; iteration < iterations; ++iteration) {
    const std::vector<double> fitted =
        fitted_values(current, make_operator(current, span, degree, interpolate_above));
    std::vector<double> size(s.x.size());
    std::vector<std::size_t> order;
    double total = 0, count = 0;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      size[i] = std::fabs(s.y[i] - fitted[i]);
      if (std::isnan(size[i])) continue;
      order.push_back(i);
      total += s.f[i] * size[i];
      count += s.f[i];
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return size[a] < size[b]; });
    std::vector<double> sorted_sizes, frequencies;
    for (std::size_t i : order) {
      sorted_sizes.push_back(size[i]);
      frequencies.push_back(s.f[i]);
    }
    const double median = weighted_quantile(sorted_sizes, frequencies, 0.5);
    if (!(6 * median > 1e-7 * total / count) || !(median > kRoundingResidual * largest)) break;
    const double scale = 6 * median;
    std::vector<double> a(s.x.size(), 0.0);
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      const double u = size[i] / scale;
      if (u < 1) a[i] = 1 - u * u;
    }
    if (a == current.a) break;
    current.a = std::move(a);
  }
  return current;
}

}  // namespace
}  // namespace loess_detail

using fit_detail::Points;
using loess_detail::choose_span;
using loess_detail::evaluate;
using loess_detail::limit_statistics;
using loess_detail::local_fit;
using loess_detail::LocalValue;
using loess_detail::make_operator;
using loess_detail::OperatorStatistics;
using loess_detail::reweighted;
using loess_detail::Sorted;
using loess_detail::sorted_points;

std::optional<double> loess_aicc_span(std::span<const double> x, std::span<const double> y,
                                      const RowWeights& weights, int degree) {
  const Points points = fit_detail::present_pairs(x, y, weights);
  if (points.distinct_x < 2 || degree < 1 || degree > 2) return std::nullopt;
  return choose_span(sorted_points(points), degree, kLoessInterpolationRows);
}

FitCurve loess_curve(std::span<const double> x, std::span<const double> y, const LoessOptions& options,
                     const RowWeights& weights) {
  FitCurve curve;
  const Points points = fit_detail::present_pairs(x, y, weights);
  if (points.distinct_x < 2 || options.degree < 1 || options.degree > 2) return curve;
  const Sorted plain = sorted_points(points);
  const double span =
      options.span ? *options.span : choose_span(plain, options.degree, options.interpolate_above);
  if (!(span > 0)) return curve;
  curve.smoothing = span;
  const Sorted s = reweighted(plain, span, options.degree, options.reweight, options.interpolate_above);
  const bool limits = options.fit.clm || options.fit.cli;

  double sigma = missing_value();
  if (limits) {
    // Cleveland's residual variance RSS / delta1, and t with the look-up degrees of freedom
    // delta1^2 / delta2.
    const OperatorStatistics stats =
        limit_statistics(s, make_operator(s, span, options.degree, options.interpolate_above));
    const double delta1 = fit_detail::error_degrees(stats.delta1, stats.n);
    curve.limits_df = delta1 > 0 && stats.delta2 > 0
                          ? fit_detail::error_degrees(delta1 * delta1 / stats.delta2, stats.n)
                          : 0;
    if (curve.limits_df > 0) sigma = std::sqrt(stats.rss / delta1);
  }

  // The curve is an exact local fit at each of its points.
  curve.x = grid_points(points.lo, points.hi, options.fit.grid_points);
  std::vector<double> mean_se;
  std::vector<double> t(s.x.size());
  for (double g : curve.x) {
    const LocalValue local = evaluate(s, local_fit(s, g, span, options.degree, t), t);
    curve.y.push_back(local.value);
    // sigma is of g at the weights' scale, the variance at the local fit's: both even powers.
    mean_se.push_back(
        is_missing(sigma) || is_missing(local.variance)
            ? missing_value()
            : std::ldexp(sigma * std::sqrt(local.variance), (local.scale - s.scale.exponent) / 2));
  }
  // A prediction limit adds sigma^2, that of an observation of weight 1 in the weights' own units.
  if (limits)
    fit_detail::add_limits(curve, mean_se, points.scale.back_root(sigma), curve.limits_df, options.fit);
  return curve;
}

}  // namespace emu
