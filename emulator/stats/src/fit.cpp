// Fit curves: polynomial regression, loess and penalized B-splines.

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/math/distributions/students_t.hpp>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace emu {
namespace {

struct Points {
  std::vector<double> x;
  std::vector<double> y;
  double lo = 0;
  double hi = 0;
  std::size_t distinct_x = 0;
};

Points present_pairs(std::span<const double> x, std::span<const double> y) {
  Points points;
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (is_missing(x[i]) || is_missing(y[i])) continue;
    points.x.push_back(x[i]);
    points.y.push_back(y[i]);
  }
  if (points.x.empty()) return points;
  std::vector<double> sorted = points.x;
  std::sort(sorted.begin(), sorted.end());
  points.lo = sorted.front();
  points.hi = sorted.back();
  points.distinct_x = static_cast<std::size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
  return points;
}

// Dense symmetric matrix in row-major order.
struct Matrix {
  std::size_t n = 0;
  std::vector<double> a;
  explicit Matrix(std::size_t size) : n(size), a(size * size, 0.0) {}
  double& operator()(std::size_t i, std::size_t j) { return a[i * n + j]; }
  double operator()(std::size_t i, std::size_t j) const { return a[i * n + j]; }
};

// Cholesky factor L (A = L L'); nullopt when A is not positive definite.
std::optional<Matrix> cholesky(const Matrix& m) {
  Matrix l(m.n);
  for (std::size_t j = 0; j < m.n; ++j) {
    double diagonal = m(j, j);
    for (std::size_t k = 0; k < j; ++k) diagonal -= l(j, k) * l(j, k);
    if (!(diagonal > 0) || !std::isfinite(diagonal)) return std::nullopt;
    l(j, j) = std::sqrt(diagonal);
    for (std::size_t i = j + 1; i < m.n; ++i) {
      double value = m(i, j);
      for (std::size_t k = 0; k < j; ++k) value -= l(i, k) * l(j, k);
      l(i, j) = value / l(j, j);
    }
  }
  return l;
}

std::vector<double> cholesky_solve(const Matrix& l, std::vector<double> b) {
  const std::size_t n = l.n;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < i; ++k) b[i] -= l(i, k) * b[k];
    b[i] /= l(i, i);
  }
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t k = i + 1; k < n; ++k) b[i] -= l(k, i) * b[k];
    b[i] /= l(i, i);
  }
  return b;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

double two_sided_t(double alpha, double df) {
  return boost::math::quantile(boost::math::students_t(df), 1 - alpha / 2);
}

// Fills the limit vectors of a curve from standard errors of the mean at
// each grid point and the residual standard deviation.
void add_limits(FitCurve& curve, const std::vector<double>& mean_se, double sigma, double df,
                const FitOptions& options) {
  const bool defined = df > 0 && std::isfinite(sigma);
  const double t = defined ? two_sided_t(options.alpha, df) : 0;
  for (std::size_t g = 0; g < curve.x.size(); ++g) {
    const double y = curve.y[g];
    const bool ok = defined && !is_missing(y) && !is_missing(mean_se[g]);
    if (options.clm) {
      curve.clm_lower.push_back(ok ? y - t * mean_se[g] : missing_value());
      curve.clm_upper.push_back(ok ? y + t * mean_se[g] : missing_value());
    }
    if (options.cli) {
      const double se = ok ? std::sqrt(sigma * sigma + mean_se[g] * mean_se[g]) : 0;
      curve.cli_lower.push_back(ok ? y - t * se : missing_value());
      curve.cli_upper.push_back(ok ? y + t * se : missing_value());
    }
  }
}

std::vector<double> powers(double u, int degree) {
  std::vector<double> p(static_cast<std::size_t>(degree) + 1);
  double value = 1;
  for (double& entry : p) {
    entry = value;
    value *= u;
  }
  return p;
}

double binomial(int n, int k) {
  double result = 1;
  for (int i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return result;
}

}  // namespace

double PolynomialFit::predict(double x) const {
  return dot(powers((x - center) / scale, degree), centered_coefficients);
}

double PolynomialFit::leverage(double x) const {
  const std::vector<double> p = powers((x - center) / scale, degree);
  double sum = 0;
  for (std::size_t i = 0; i < p.size(); ++i) sum += p[i] * dot(centered_inverse[i], p);
  return sum;
}

std::optional<PolynomialFit> fit_polynomial(std::span<const double> x, std::span<const double> y,
                                            int degree) {
  if (degree < 1 || degree > 3) return std::nullopt;
  const Points points = present_pairs(x, y);
  const auto p = static_cast<std::size_t>(degree) + 1;
  if (points.distinct_x < p) return std::nullopt;

  PolynomialFit fit;
  fit.degree = degree;
  fit.n = points.x.size();
  double sum = 0;
  for (double v : points.x) sum += v;
  fit.center = sum / static_cast<double>(fit.n);
  fit.scale = std::max(points.hi - fit.center, fit.center - points.lo);

  Matrix xtx(p);
  std::vector<double> xty(p, 0.0);
  for (std::size_t i = 0; i < fit.n; ++i) {
    const std::vector<double> row = powers((points.x[i] - fit.center) / fit.scale, degree);
    for (std::size_t r = 0; r < p; ++r) {
      xty[r] += row[r] * points.y[i];
      for (std::size_t c = 0; c < p; ++c) xtx(r, c) += row[r] * row[c];
    }
  }
  const auto factor = cholesky(xtx);
  if (!factor) return std::nullopt;
  fit.centered_coefficients = cholesky_solve(*factor, xty);
  fit.centered_inverse.assign(p, std::vector<double>(p));
  for (std::size_t c = 0; c < p; ++c) {
    std::vector<double> unit(p, 0.0);
    unit[c] = 1;
    const std::vector<double> column = cholesky_solve(*factor, unit);
    for (std::size_t r = 0; r < p; ++r) fit.centered_inverse[r][c] = column[r];
  }

  // a_j = sum over k >= j of b_k scale^-k C(k, j) (-center)^(k - j)
  fit.coefficients.assign(p, 0.0);
  for (std::size_t k = 0; k < p; ++k) {
    for (std::size_t j = 0; j <= k; ++j) {
      fit.coefficients[j] += fit.centered_coefficients[k] * std::pow(fit.scale, -static_cast<double>(k)) *
                             binomial(static_cast<int>(k), static_cast<int>(j)) *
                             std::pow(-fit.center, static_cast<double>(k - j));
    }
  }

  double rss = 0;
  for (std::size_t i = 0; i < fit.n; ++i) {
    const double residual = points.y[i] - fit.predict(points.x[i]);
    rss += residual * residual;
  }
  fit.error_df = static_cast<double>(fit.n) - static_cast<double>(p);
  fit.mse = fit.error_df > 0 ? rss / fit.error_df : missing_value();
  return fit;
}

FitCurve regression_curve(std::span<const double> x, std::span<const double> y, int degree,
                          const FitOptions& options) {
  FitCurve curve;
  const auto fit = fit_polynomial(x, y, degree);
  if (!fit) return curve;
  const Points points = present_pairs(x, y);
  curve.x = grid_points(points.lo, points.hi, options.grid_points);
  std::vector<double> mean_se;
  for (double g : curve.x) {
    curve.y.push_back(fit->predict(g));
    mean_se.push_back(fit->error_df > 0 ? std::sqrt(fit->mse * fit->leverage(g)) : missing_value());
  }
  add_limits(curve, mean_se, fit->error_df > 0 ? std::sqrt(fit->mse) : missing_value(), fit->error_df,
             options);
  return curve;
}

namespace {

// Weights l with fitted value sum l_i y_i of the local linear fit at x0.
std::vector<double> loess_operator_row(const Points& points, double x0, double span) {
  const std::size_t n = points.x.size();
  std::vector<double> distance(n);
  for (std::size_t i = 0; i < n; ++i) distance[i] = std::fabs(points.x[i] - x0);
  double reach;
  if (span >= 1) {
    reach = *std::max_element(distance.begin(), distance.end()) * span;
  } else {
    const std::size_t q =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::floor(span * static_cast<double>(n))), 2, n);
    std::vector<double> sorted = distance;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(q - 1), sorted.end());
    reach = sorted[q - 1];
  }
  std::vector<double> w(n, 0.0);
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (reach <= 0) {
      w[i] = distance[i] == 0 ? 1 : 0;
    } else if (distance[i] < reach) {
      const double r = distance[i] / reach;
      const double inner = 1 - r * r * r;
      w[i] = inner * inner * inner;
    }
    total += w[i];
  }
  std::vector<double> row(n, 0.0);
  if (!(total > 0)) return row;
  double mean = 0;
  for (std::size_t i = 0; i < n; ++i) mean += w[i] * points.x[i];
  mean /= total;
  double sxx = 0;
  for (std::size_t i = 0; i < n; ++i) sxx += w[i] * (points.x[i] - mean) * (points.x[i] - mean);
  // A neighbourhood with a single x value allows only a local mean.
  const bool linear = sxx > 1e-12 * (mean * mean + 1) * total;
  for (std::size_t i = 0; i < n; ++i) {
    row[i] = w[i] / total;
    if (linear) row[i] += w[i] * (x0 - mean) * (points.x[i] - mean) / sxx;
  }
  return row;
}

}  // namespace

namespace {

// Hurvich, Simonoff and Tsai: log(RSS / n) + 1 + 2 (tr L + 1) / (n - tr L - 2).
std::optional<double> aicc_of_span(const Points& points, double span) {
  const std::size_t n = points.x.size();
  double rss = 0, trace = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<double> row = loess_operator_row(points, points.x[i], span);
    const double residual = points.y[i] - dot(row, points.y);
    rss += residual * residual;
    trace += row[i];
  }
  const double room = static_cast<double>(n) - trace - 2;
  if (!(room > 0)) return std::nullopt;
  return std::log(rss / static_cast<double>(n)) + 1 + 2 * (trace + 1) / room;
}

std::optional<double> choose_span(const Points& points) {
  std::optional<double> best_span;
  double best_score = std::numeric_limits<double>::infinity();
  for (int step = 2; step <= 20; ++step) {
    const double span = step * 0.05;
    // Fewer than three neighbours leave a single point with weight.
    if (std::floor(span * static_cast<double>(points.x.size())) < 3) continue;
    const auto score = aicc_of_span(points, span);
    if (!score) continue;
    // An exact fit scores minus infinity at every span: keep the first.
    if (!best_span || *score < best_score) {
      best_span = span;
      best_score = *score;
    }
  }
  return best_span ? best_span : std::optional<double>(1.0);
}

}  // namespace

std::optional<double> loess_aicc_span(std::span<const double> x, std::span<const double> y) {
  const Points points = present_pairs(x, y);
  if (points.distinct_x < 2) return std::nullopt;
  return choose_span(points);
}

FitCurve loess_curve(std::span<const double> x, std::span<const double> y, const LoessOptions& options) {
  FitCurve curve;
  const Points points = present_pairs(x, y);
  if (points.distinct_x < 2) return curve;
  const double span = options.span ? *options.span : *choose_span(points);
  if (!(span > 0)) return curve;
  const std::size_t n = points.x.size();
  const bool limits = options.fit.clm || options.fit.cli;

  double sigma = missing_value();
  double df = 0;
  if (limits) {
    // Residual variance with Cleveland's delta1 = n - 2 tr(L) + tr(L'L)
    // as its divisor and as the degrees of freedom of t.
    double rss = 0, trace = 0, trace_ltl = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::vector<double> row = loess_operator_row(points, points.x[i], span);
      const double residual = points.y[i] - dot(row, points.y);
      rss += residual * residual;
      trace += row[i];
      trace_ltl += dot(row, row);
    }
    df = static_cast<double>(n) - 2 * trace + trace_ltl;
    if (df > 1e-9) sigma = std::sqrt(rss / df);
  }

  curve.x = grid_points(points.lo, points.hi, options.fit.grid_points);
  std::vector<double> mean_se;
  for (double g : curve.x) {
    const std::vector<double> row = loess_operator_row(points, g, span);
    curve.y.push_back(dot(row, points.y));
    mean_se.push_back(is_missing(sigma) ? missing_value() : sigma * std::sqrt(dot(row, row)));
  }
  if (limits) add_limits(curve, mean_se, sigma, df > 1e-9 ? df : 0, options.fit);
  return curve;
}

namespace {

constexpr int kSplineDegree = 3;

// Cubic B-spline basis on equally spaced knots over [lo, hi].
struct SplineBasis {
  double lo = 0;
  double step = 1;
  std::size_t size = 0;  // interior knots + degree + 1

  std::vector<double> knots() const {
    std::vector<double> t(size + kSplineDegree + 1);
    for (std::size_t j = 0; j < t.size(); ++j) {
      t[j] = lo + (static_cast<double>(j) - kSplineDegree) * step;
    }
    return t;
  }

  // Values of all basis functions at x (Cox-de Boor recursion).
  std::vector<double> at(double x) const {
    const std::vector<double> t = knots();
    const std::size_t span_count = t.size() - 1;
    std::vector<double> b(span_count, 0.0);
    // The interval holding x; the right end belongs to the last interval.
    auto cell = static_cast<std::size_t>(std::floor((x - lo) / step)) + kSplineDegree;
    cell = std::clamp<std::size_t>(cell, kSplineDegree, size - 1);
    b[cell] = 1;
    for (int d = 1; d <= kSplineDegree; ++d) {
      for (std::size_t j = 0; j + d < span_count; ++j) {
        double value = 0;
        if (b[j] != 0) value += (x - t[j]) / (t[j + d] - t[j]) * b[j];
        if (b[j + 1] != 0) value += (t[j + d + 1] - x) / (t[j + d + 1] - t[j + 1]) * b[j + 1];
        b[j] = value;
      }
    }
    b.resize(size);
    return b;
  }
};

}  // namespace

FitCurve pbspline_curve(std::span<const double> x, std::span<const double> y,
                        const PbsplineOptions& options) {
  FitCurve curve;
  const Points points = present_pairs(x, y);
  if (points.distinct_x < 2 || options.interior_knots < 0) return curve;
  const std::size_t n = points.x.size();

  SplineBasis basis;
  basis.lo = points.lo;
  basis.step = (points.hi - points.lo) / (options.interior_knots + 1);
  basis.size = static_cast<std::size_t>(options.interior_knots) + kSplineDegree + 1;
  const std::size_t m = basis.size;

  Matrix btb(m);
  std::vector<double> bty(m, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<double> b = basis.at(points.x[i]);
    for (std::size_t r = 0; r < m; ++r) {
      if (b[r] == 0) continue;
      bty[r] += b[r] * points.y[i];
      for (std::size_t c = 0; c < m; ++c) btb(r, c) += b[r] * b[c];
    }
  }
  // Second-order difference penalty P = D'D.
  Matrix penalty(m);
  for (std::size_t k = 0; k + 2 < m; ++k) {
    const double d[3] = {1, -2, 1};
    for (std::size_t r = 0; r < 3; ++r) {
      for (std::size_t c = 0; c < 3; ++c) penalty(k + r, k + c) += d[r] * d[c];
    }
  }

  struct Solution {
    Matrix factor{0};
    std::vector<double> coefficients;
    double rss = 0;
    double trace = 0;
  };
  auto solve = [&](double lambda) -> std::optional<Solution> {
    Matrix a(m);
    for (std::size_t i = 0; i < m * m; ++i) a.a[i] = btb.a[i] + lambda * penalty.a[i];
    auto factor = cholesky(a);
    if (!factor) return std::nullopt;
    Solution s;
    s.coefficients = cholesky_solve(*factor, bty);
    for (std::size_t i = 0; i < n; ++i) {
      const double residual = points.y[i] - dot(basis.at(points.x[i]), s.coefficients);
      s.rss += residual * residual;
    }
    for (std::size_t c = 0; c < m; ++c) {
      std::vector<double> column(m);
      for (std::size_t r = 0; r < m; ++r) column[r] = btb(r, c);
      s.trace += cholesky_solve(*factor, column)[c];
    }
    s.factor = std::move(*factor);
    return s;
  };

  std::optional<Solution> best;
  if (options.lambda) {
    best = solve(*options.lambda);
  } else {
    // Generalized cross-validation n RSS / (n - tr H)^2 over a log grid,
    // relative to the sizes of B'B and P.
    double btb_trace = 0, penalty_trace = 0;
    for (std::size_t i = 0; i < m; ++i) {
      btb_trace += btb(i, i);
      penalty_trace += penalty(i, i);
    }
    const double base = penalty_trace > 0 ? btb_trace / penalty_trace : 1;
    double best_score = std::numeric_limits<double>::infinity();
    for (int step = -24; step <= 24; ++step) {
      auto s = solve(base * std::pow(10.0, step / 4.0));
      if (!s) continue;
      const double room = static_cast<double>(n) - s->trace;
      if (!(room > 1e-9)) continue;
      const double score = static_cast<double>(n) * s->rss / (room * room);
      if (score < best_score) {
        best_score = score;
        best = std::move(s);
      }
    }
  }
  if (!best) return curve;

  const double df = static_cast<double>(n) - best->trace;
  const double sigma = df > 1e-9 ? std::sqrt(best->rss / df) : missing_value();
  curve.x = grid_points(points.lo, points.hi, options.fit.grid_points);
  std::vector<double> mean_se;
  for (double g : curve.x) {
    const std::vector<double> b = basis.at(g);
    curve.y.push_back(dot(b, best->coefficients));
    // Bayesian variance sigma^2 b'(B'B + lambda P)^-1 b.
    mean_se.push_back(is_missing(sigma) ? missing_value()
                                        : sigma * std::sqrt(dot(b, cholesky_solve(best->factor, b))));
  }
  if (options.fit.clm || options.fit.cli) add_limits(curve, mean_se, sigma, df > 1e-9 ? df : 0, options.fit);
  return curve;
}

ComputedTable fit_table(std::string_view prefix, std::string_view plot_name, const FitCurve& curve) {
  ComputedTable table = curve_table(prefix, plot_name, curve.x, curve.y);
  auto add = [&](std::string_view suffix, const std::vector<double>& values) {
    if (!values.empty()) table.columns.push_back({computed_column_name(prefix, plot_name, suffix), values});
  };
  add(column_suffix::clm_lower, curve.clm_lower);
  add(column_suffix::clm_upper, curve.clm_upper);
  add(column_suffix::cli_lower, curve.cli_lower);
  add(column_suffix::cli_upper, curve.cli_upper);
  return table;
}

}  // namespace emu
