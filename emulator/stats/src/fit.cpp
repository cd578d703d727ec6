// Fit curves: polynomial regression and what the fits share.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "emu/stats/student_t.h"
#include "fit_internal.h"

namespace emu {
namespace fit_detail {

Points present_pairs(std::span<const double> x, std::span<const double> y, const RowWeights& weights) {
  Points points;
  points.unit = weights.frequencies.empty() && weights.weights.empty();
  const std::size_t n = std::min(x.size(), y.size());
  points.scale = weight_scale(weights, n);
  for (std::size_t i = 0; i < n; ++i) {
    double f = 1, w = 1;
    if (is_missing(x[i]) || is_missing(y[i]) || !weights.of_row(i, f, w) || !(f * w > 0)) continue;
    points.n += f;
    points.x.push_back(x[i]);
    points.y.push_back(y[i]);
    points.f.push_back(f);
    points.w.push_back(w);
    points.g.push_back(points.scale.of(f, w));
  }
  if (points.x.empty()) return points;
  std::vector<double> positive = points.x;
  std::sort(positive.begin(), positive.end());
  points.lo = positive.front();
  points.hi = positive.back();
  points.distinct_x =
      static_cast<std::size_t>(std::unique(positive.begin(), positive.end()) - positive.begin());
  return points;
}

// Error degrees of freedom below this fraction of the observation count are rounding
// noise of an exact fit (a smoother's trace a hair below n): there are none.
constexpr double kNoiseDegrees = 1e-8;

double error_degrees(double df, double n) { return df > kNoiseDegrees * n ? df : 0; }

void add_limits(FitCurve& curve, const std::vector<double>& mean_se, double sigma, double df,
                const FitOptions& options) {
  const double probability = 1 - options.alpha / 2;
  const double t = std::isfinite(sigma) ? t_quantile(probability, df) : missing_value();
  const bool defined = !is_missing(t);
  if (!defined && (options.clm || options.cli))
    curve.limits_problem = df > 0 && std::isfinite(sigma) && !(probability < 1)
                               ? alpha_problem(options.alpha)
                               : std::string(kNoErrorDegreesProblem);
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

}  // namespace fit_detail

namespace {

// The shortest text that reads back as the value, as the option was likely written.
std::string shortest_text(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string alpha_problem(double alpha) {
  return "its limits are missing: Alpha=" + shortest_text(alpha) +
         " is too small for the quantile of the limits to be computed";
}

std::string smoothing_problem(double lambda, bool too_large) {
  return "it has no values: the curve cannot be computed with Smooth=" + shortest_text(lambda) + "; a " +
         (too_large ? "smaller" : "larger") + " value draws it";
}

using fit_detail::Points;

namespace {

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

// sum g a b over the points: the inner product of the weighted fit (the plain one when every
// weight is 1, with the same roundings).
double weighted_dot(const std::vector<double>& a, const std::vector<double>& b, const Points& points) {
  if (points.unit) return dot(a, b);
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += points.g[i] * a[i] * b[i];
  return sum;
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

std::optional<PolynomialFit> fit_polynomial(std::span<const double> x, std::span<const double> y, int degree,
                                            const RowWeights& weights) {
  if (degree < 1 || degree > kMostPolynomialDegree) return std::nullopt;
  const Points points = fit_detail::present_pairs(x, y, weights);
  if (points.distinct_x < 2) return std::nullopt;
  const std::size_t n = points.x.size();

  PolynomialFit fit;
  fit.degree = degree;
  fit.n = n;
  fit.observations = points.n;
  fit.lo = points.lo;
  fit.hi = points.hi;
  // Halves keep the centre and the half range of any two doubles finite.
  fit.center = points.lo / 2 + points.hi / 2;
  fit.scale = points.hi / 2 - points.lo / 2;
  std::vector<double> u(n);
  for (std::size_t i = 0; i < n; ++i) u[i] = (points.x[i] - fit.center) / fit.scale;

  // Polynomials orthogonal over the points (Stieltjes), in the inner product that weighs each
  // point by its frequency times its weight: each is u times the last, made
  // orthogonal to the last two, twice over so that rounding leaves no trace of them. The
  // least-squares coefficient of each is taken from the residual of the ones before, so the
  // fit never forms the ill-conditioned normal equations of the powers.
  std::vector<double> previous(n, 0.0), current(n, 1.0), next(n);
  std::vector<double> residual = points.y;
  double previous_norm = 0;
  double current_norm = points.unit ? static_cast<double>(n) : weighted_dot(current, current, points);
  auto take_coefficient = [&](const std::vector<double>& p, double norm) {
    const double c = weighted_dot(residual, p, points) / norm;
    for (std::size_t i = 0; i < n; ++i) residual[i] -= c * p[i];
    fit.basis_coefficients.push_back(c);
    fit.norms.push_back(norm);
  };
  take_coefficient(current, current_norm);
  for (int k = 1; k <= degree; ++k) {
    for (std::size_t i = 0; i < n; ++i) next[i] = u[i] * current[i];
    const double before = weighted_dot(next, next, points);
    double a = 0, b = 0;
    for (int sweep = 0; sweep < 2; ++sweep) {
      const double da = weighted_dot(next, current, points) / current_norm;
      for (std::size_t i = 0; i < n; ++i) next[i] -= da * current[i];
      a += da;
      if (k >= 2) {
        const double db = weighted_dot(next, previous, points) / previous_norm;
        for (std::size_t i = 0; i < n; ++i) next[i] -= db * previous[i];
        b += db;
      }
    }
    const double norm = weighted_dot(next, next, points);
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

  // The observation count of the limits is the sum of the frequencies of the rows that weigh
  // (their count without frequencies).
  fit.error_df = points.n - static_cast<double>(p);
  fit.weight_scale = points.scale;
  fit.mse = fit.error_df > 0 ? weighted_dot(residual, residual, points) / fit.error_df : missing_value();
  return fit;
}

FitCurve regression_curve(std::span<const double> x, std::span<const double> y, int degree,
                          const FitOptions& options, const RowWeights& weights) {
  FitCurve curve;
  const auto fit = fit_polynomial(x, y, degree, weights);
  if (!fit) return curve;
  curve.fitted_degree = fit->fitted_degree;
  if (options.clm || options.cli) curve.limits_df = fit->error_df;
  curve.x = grid_points(fit->lo, fit->hi, options.grid_points);
  std::vector<double> mean_se;
  for (double g : curve.x) {
    curve.y.push_back(fit->predict(g));
    mean_se.push_back(fit->error_df > 0 ? std::sqrt(fit->mse * fit->leverage(g)) : missing_value());
  }
  // A prediction limit adds sigma^2, that of an observation of weight 1 in the weights' own units.
  fit_detail::add_limits(
      curve, mean_se, fit->error_df > 0 ? fit->weight_scale.back_root(std::sqrt(fit->mse)) : missing_value(),
      fit->error_df, options);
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
