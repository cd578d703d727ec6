// Fit curves: polynomial regression, loess and penalized B-splines.

#include <algorithm>
#include <cmath>
#include <limits>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "emu/stats/student_t.h"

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

// Error degrees of freedom below this fraction of the observation count are rounding
// noise of an exact fit (a smoother's trace a hair below n): there are none.
constexpr double kNoiseDegrees = 1e-8;

double error_degrees(double df, std::size_t n) {
  return df > kNoiseDegrees * static_cast<double>(n) ? df : 0;
}

// Fills the limit vectors of a curve from standard errors of the mean at each grid point
// and the residual standard deviation. A limit that cannot be computed (no error degrees of
// freedom, a quantile or a width beyond the double range) is missing.
void add_limits(FitCurve& curve, const std::vector<double>& mean_se, double sigma, double df,
                const FitOptions& options) {
  const double t = std::isfinite(sigma) ? t_quantile(1 - options.alpha / 2, df) : missing_value();
  const bool defined = !is_missing(t);
  if (!defined && (options.clm || options.cli)) curve.limits_problem = kNoErrorDegreesProblem;
  auto limit = [&curve](double y, double half_width, double sign) {
    const double value = y + sign * half_width;
    if (std::isfinite(value)) return value;
    curve.limits_problem = kLimitsOutOfRangeProblem;
    return missing_value();
  };
  for (std::size_t g = 0; g < curve.x.size(); ++g) {
    const double y = curve.y[g];
    const bool ok = defined && !is_missing(y) && !is_missing(mean_se[g]);
    if (options.clm) {
      curve.clm_lower.push_back(ok ? limit(y, t * mean_se[g], -1) : missing_value());
      curve.clm_upper.push_back(ok ? limit(y, t * mean_se[g], 1) : missing_value());
    }
    if (options.cli) {
      const double se = ok ? std::hypot(sigma, mean_se[g]) : 0;
      curve.cli_lower.push_back(ok ? limit(y, t * se, -1) : missing_value());
      curve.cli_upper.push_back(ok ? limit(y, t * se, 1) : missing_value());
    }
  }
}

double binomial(int n, int k) {
  double result = 1;
  for (int i = 1; i <= k; ++i) result = result * (n - k + i) / i;
  return result;
}

// A polynomial of the basis whose squared norm over the data falls below this fraction of
// the norm it had before it was made orthogonal to the lower ones is rounding noise: the
// distinct x values cannot tell that degree from the lower ones.
constexpr double kDependentNorm = 1e-20;

}  // namespace

std::vector<double> PolynomialFit::basis_at(double x) const {
  const double u = (x - center) / scale;
  std::vector<double> p(basis_coefficients.size());
  if (p.empty()) return p;
  p[0] = 1;
  if (p.size() > 1) p[1] = u - alpha[0];
  for (std::size_t k = 1; k + 1 < p.size(); ++k) p[k + 1] = (u - alpha[k]) * p[k] - beta[k] * p[k - 1];
  return p;
}

double PolynomialFit::predict(double x) const { return dot(basis_at(x), basis_coefficients); }

double PolynomialFit::leverage(double x) const {
  const std::vector<double> p = basis_at(x);
  double sum = 0;
  for (std::size_t k = 0; k < p.size(); ++k) sum += p[k] * p[k] / norms[k];
  return sum;
}

std::optional<PolynomialFit> fit_polynomial(std::span<const double> x, std::span<const double> y,
                                            int degree) {
  if (degree < 1 || degree > kMostPolynomialDegree) return std::nullopt;
  const Points points = present_pairs(x, y);
  if (points.distinct_x < 2) return std::nullopt;
  const std::size_t n = points.x.size();

  PolynomialFit fit;
  fit.degree = degree;
  fit.n = n;
  fit.lo = points.lo;
  fit.hi = points.hi;
  // Halves keep the centre and the half range of any two doubles finite.
  fit.center = points.lo / 2 + points.hi / 2;
  fit.scale = points.hi / 2 - points.lo / 2;
  std::vector<double> u(n);
  for (std::size_t i = 0; i < n; ++i) u[i] = (points.x[i] - fit.center) / fit.scale;

  // Polynomials orthogonal over the points (Stieltjes): each is u times the last, made
  // orthogonal to the last two, twice over so that rounding leaves no trace of them. The
  // least-squares coefficient of each is taken from the residual of the ones before, so the
  // fit never forms the ill-conditioned normal equations of the powers.
  std::vector<double> previous(n, 0.0), current(n, 1.0), next(n);
  std::vector<double> residual = points.y;
  double previous_norm = 0;
  double current_norm = static_cast<double>(n);
  auto take_coefficient = [&](const std::vector<double>& p, double norm) {
    const double c = dot(residual, p) / norm;
    for (std::size_t i = 0; i < n; ++i) residual[i] -= c * p[i];
    fit.basis_coefficients.push_back(c);
    fit.norms.push_back(norm);
  };
  take_coefficient(current, current_norm);
  for (int k = 1; k <= degree; ++k) {
    for (std::size_t i = 0; i < n; ++i) next[i] = u[i] * current[i];
    const double before = dot(next, next);
    double a = 0, b = 0;
    for (int sweep = 0; sweep < 2; ++sweep) {
      const double da = dot(next, current) / current_norm;
      for (std::size_t i = 0; i < n; ++i) next[i] -= da * current[i];
      a += da;
      if (k >= 2) {
        const double db = dot(next, previous) / previous_norm;
        for (std::size_t i = 0; i < n; ++i) next[i] -= db * previous[i];
        b += db;
      }
    }
    const double norm = dot(next, next);
    if (!(norm > kDependentNorm * before)) break;
    fit.alpha.push_back(a);
    fit.beta.push_back(b);
    take_coefficient(next, norm);
    std::swap(previous, current);
    std::swap(current, next);
    previous_norm = current_norm;
    current_norm = norm;
  }
  fit.fitted_degree = static_cast<int>(fit.basis_coefficients.size()) - 1;

  // Coefficients in powers of u, from the recurrence, then in powers of x:
  // a_j = sum over k >= j of q_k scale^-k C(k, j) (-center)^(k - j).
  const std::size_t p = fit.basis_coefficients.size();
  std::vector<double> in_u(p, 0.0);
  std::vector<double> lower, here{1.0};
  for (std::size_t k = 0; k < p; ++k) {
    for (std::size_t j = 0; j < here.size(); ++j) in_u[j] += fit.basis_coefficients[k] * here[j];
    if (k + 1 == p) break;
    std::vector<double> higher(here.size() + 1, 0.0);
    for (std::size_t j = 0; j < here.size(); ++j) {
      higher[j + 1] += here[j];
      higher[j] -= fit.alpha[k] * here[j];
      if (j < lower.size()) higher[j] -= fit.beta[k] * lower[j];
    }
    lower = std::move(here);
    here = std::move(higher);
  }
  fit.coefficients.assign(p, 0.0);
  for (std::size_t k = 0; k < p; ++k) {
    for (std::size_t j = 0; j <= k; ++j) {
      fit.coefficients[j] += in_u[k] * std::pow(fit.scale, -static_cast<double>(k)) *
                             binomial(static_cast<int>(k), static_cast<int>(j)) *
                             std::pow(-fit.center, static_cast<double>(k - j));
    }
  }

  fit.error_df = static_cast<double>(n) - static_cast<double>(p);
  fit.mse = fit.error_df > 0 ? dot(residual, residual) / fit.error_df : missing_value();
  return fit;
}

FitCurve regression_curve(std::span<const double> x, std::span<const double> y, int degree,
                          const FitOptions& options) {
  FitCurve curve;
  const auto fit = fit_polynomial(x, y, degree);
  if (!fit) return curve;
  curve.fitted_degree = fit->fitted_degree;
  curve.x = grid_points(fit->lo, fit->hi, options.grid_points);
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
    df = error_degrees(static_cast<double>(n) - 2 * trace + trace_ltl, n);
    if (df > 0) sigma = std::sqrt(rss / df);
  }

  curve.x = grid_points(points.lo, points.hi, options.fit.grid_points);
  std::vector<double> mean_se;
  for (double g : curve.x) {
    const std::vector<double> row = loess_operator_row(points, g, span);
    curve.y.push_back(dot(row, points.y));
    mean_se.push_back(is_missing(sigma) ? missing_value() : sigma * std::sqrt(dot(row, row)));
  }
  if (limits) add_limits(curve, mean_se, sigma, df, options.fit);
  return curve;
}

namespace {

// B-spline basis of a degree on equally spaced knots over [lo, hi].
struct SplineBasis {
  double lo = 0;
  double step = 1;
  int degree = 3;
  std::size_t size = 0;  // interior knots + degree + 1

  std::vector<double> knots() const {
    std::vector<double> t(size + static_cast<std::size_t>(degree) + 1);
    for (std::size_t j = 0; j < t.size(); ++j) {
      t[j] = lo + (static_cast<double>(j) - degree) * step;
    }
    return t;
  }

  // Values of all basis functions at x (Cox-de Boor recursion).
  std::vector<double> at(double x) const {
    const std::vector<double> t = knots();
    const std::size_t span_count = t.size() - 1;
    std::vector<double> b(span_count, 0.0);
    // The interval holding x; the right end belongs to the last interval.
    const auto first = static_cast<std::size_t>(degree);
    const double offset = std::clamp(std::floor((x - lo) / step), 0.0, static_cast<double>(size));
    const std::size_t cell = std::min(static_cast<std::size_t>(offset) + first, size - 1);
    b[cell] = 1;
    for (std::size_t d = 1; d <= first; ++d) {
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
  if (points.distinct_x < 2 || options.interior_knots < 0 || options.degree < 0) return curve;
  const std::size_t n = points.x.size();

  SplineBasis basis;
  basis.lo = points.lo;
  basis.step = (points.hi - points.lo) / (options.interior_knots + 1);
  basis.degree = options.degree;
  basis.size =
      static_cast<std::size_t>(options.interior_knots) + static_cast<std::size_t>(options.degree) + 1;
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
      const double room = error_degrees(static_cast<double>(n) - s->trace, n);
      if (!(room > 0)) continue;
      const double score = static_cast<double>(n) * s->rss / (room * room);
      if (score < best_score) {
        best_score = score;
        best = std::move(s);
      }
    }
    // Points that every smoothness fits exactly (two x values, or no more x values than
    // the penalty leaves unpenalized) give no score: the middle of the grid serves.
    if (!best) best = solve(base);
  }
  if (!best) return curve;

  const double df = error_degrees(static_cast<double>(n) - best->trace, n);
  const double sigma = df > 0 ? std::sqrt(best->rss / df) : missing_value();
  curve.x = grid_points(points.lo, points.hi, options.fit.grid_points);
  std::vector<double> mean_se;
  for (double g : curve.x) {
    const std::vector<double> b = basis.at(g);
    curve.y.push_back(dot(b, best->coefficients));
    // Bayesian variance sigma^2 b'(B'B + lambda P)^-1 b.
    mean_se.push_back(is_missing(sigma) ? missing_value()
                                        : sigma * std::sqrt(dot(b, cholesky_solve(best->factor, b))));
  }
  if (options.fit.clm || options.fit.cli) add_limits(curve, mean_se, sigma, df, options.fit);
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
