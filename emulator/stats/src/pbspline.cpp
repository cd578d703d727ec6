// Penalized B-splines (P-splines): B-splines on equally spaced knots with a second-order
// difference penalty, solved in banded form.

#include <algorithm>
#include <cmath>
#include <limits>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "fit_internal.h"

namespace emu {
namespace {

using fit_detail::Points;

// B-spline basis of a degree on equally spaced knots over [lo, hi]: at any x only the
// degree + 1 functions first(x) ... first(x) + degree are not zero.
struct SplineBasis {
  double lo = 0;
  double step = 1;
  int degree = 3;
  std::size_t size = 0;  // interior knots + degree + 1

  double knot(std::size_t j) const { return lo + (static_cast<double>(j) - degree) * step; }

  // The first function that is not zero at x; the right end belongs to the last interval.
  std::size_t first(double x) const {
    const double offset = std::clamp(std::floor((x - lo) / step), 0.0, static_cast<double>(size));
    return std::min(static_cast<std::size_t>(offset), size - 1 - static_cast<std::size_t>(degree));
  }

  // The values of functions first(x) ... first(x) + degree at x into `b` (de Boor's
  // recursion over the knots around x).
  void at(double x, std::size_t first_function, double* b) const {
    const std::size_t cell = first_function + static_cast<std::size_t>(degree);  // knot[cell] <= x
    b[0] = 1;
    for (int d = 1; d <= degree; ++d) {
      double saved = 0;
      for (int r = 0; r < d; ++r) {
        const double right = knot(cell + static_cast<std::size_t>(r) + 1) - x;
        const double left = x - knot(cell + static_cast<std::size_t>(r + 1) - static_cast<std::size_t>(d));
        const double term = b[r] / (right + left);
        b[r] = saved + right * term;
        saved = left * term;
      }
      b[d] = saved;
    }
  }
};

// A symmetric band matrix: element (i, i + k) for k = 0 ... width, kept as the row i.
struct BandMatrix {
  std::size_t n = 0;
  std::size_t width = 0;
  std::vector<double> a;  // n * (width + 1)
  BandMatrix(std::size_t size, std::size_t band) : n(size), width(band), a(size * (band + 1), 0.0) {}
  double& at(std::size_t i, std::size_t k) { return a[i * (width + 1) + k]; }
  double at(std::size_t i, std::size_t k) const { return a[i * (width + 1) + k]; }
  // Element (i, j) for |i - j| <= width.
  double operator()(std::size_t i, std::size_t j) const { return i <= j ? at(i, j - i) : at(j, i - j); }
};

// Cholesky factor L of a band matrix (A = L L'), kept as its transpose: at(i, k) is L(i + k, i).
// nullopt when A is not positive definite.
std::optional<BandMatrix> band_cholesky(const BandMatrix& m) {
  BandMatrix l(m.n, m.width);
  for (std::size_t j = 0; j < m.n; ++j) {
    const std::size_t from = j > m.width ? j - m.width : 0;
    double diagonal = m.at(j, 0);
    for (std::size_t k = from; k < j; ++k) diagonal -= l.at(k, j - k) * l.at(k, j - k);
    if (!(diagonal > 0) || !std::isfinite(diagonal)) return std::nullopt;
    l.at(j, 0) = std::sqrt(diagonal);
    for (std::size_t i = j + 1; i < m.n && i <= j + m.width; ++i) {
      double value = m.at(j, i - j);
      for (std::size_t k = i > m.width ? i - m.width : 0; k < j; ++k)
        value -= l.at(k, i - k) * l.at(k, j - k);
      l.at(j, i - j) = value / l.at(j, j - j);
    }
  }
  return l;
}

std::vector<double> band_solve(const BandMatrix& l, std::vector<double> b) {
  const std::size_t n = l.n, w = l.width;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = i > w ? i - w : 0; k < i; ++k) b[i] -= l.at(k, i - k) * b[k];
    b[i] /= l.at(i, 0);
  }
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t k = i + 1; k < n && k <= i + w; ++k) b[i] -= l.at(i, k - i) * b[k];
    b[i] /= l.at(i, 0);
  }
  return b;
}

// The elements of A^-1 within the band, from the Cholesky factor (the recursion of Takahashi
// and of Hutchinson and de Hoog): for i <= j,
// Z(i, j) = (delta_ij / L(i, i) - sum over k = i + 1 ... i + width of L(k, i) Z(k, j)) / L(i, i).
BandMatrix band_inverse(const BandMatrix& l) {
  const std::size_t n = l.n, w = l.width;
  BandMatrix z(n, w);
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = std::min(n - 1, i + w) + 1; j-- > i;) {
      double value = i == j ? 1 / l.at(i, 0) : 0;
      for (std::size_t k = i + 1; k < n && k <= i + w; ++k) value -= l.at(i, k - i) * z(k, j);
      z.at(i, j - i) = value / l.at(i, 0);
    }
  }
  return z;
}

// One solution of the penalized equations for a smoothness lambda.
struct Solution {
  BandMatrix factor{0, 0};
  BandMatrix inverse{0, 0};  // (B'GB + lambda P)^-1 within the band
  std::vector<double> coefficients;
  double rss = 0;
  double trace = 0;
};

// A P-spline fit in the order of its phases: the basis at the points and the normal
// equations B'GB and B'Gy, the difference penalty P and the middle of the smoothness search,
// the smoothness (given, or chosen by generalized cross-validation), then the curve on its
// grid with its limits.
class PsplineFit {
 public:
  PsplineFit(const Points& points, const PbsplineOptions& options, FitCurve& curve)
      : points_(points),
        options_(options),
        curve_(curve),
        n_(points.x.size()),
        basis_(basis_of(points, options)),
        m_(basis_.size),
        pieces_(static_cast<std::size_t>(options.degree) + 1),
        // The second-order difference penalty P = D'D couples each coefficient with two on
        // each side, B'GB with degree on each side.
        width_(std::min(m_ - 1, std::max<std::size_t>(pieces_ - 1, 2))),
        firsts_(n_),
        values_(n_ * pieces_),
        btb_(m_, width_),
        bty_(m_, 0.0),
        penalty_(m_, width_) {}

  void run() {
    normal_equations();
    difference_penalty();
    // A given Smooth= weighs against B'GB, of the scaled weights: scaled with them.
    lambda_ = options_.lambda ? std::ldexp(*options_.lambda, points_.scale.exponent) : 0;
    search_middle();
    const std::optional<Solution> best = options_.lambda ? given_smoothing() : chosen_smoothing();
    if (!best) {
      blame_smoothing();
      return;
    }
    curve_.smoothing = points_.scale.back(lambda_);
    write_curve(*best);
  }

 private:
  static SplineBasis basis_of(const Points& points, const PbsplineOptions& options) {
    SplineBasis basis;
    basis.lo = points.lo;
    basis.step = (points.hi - points.lo) / (options.interior_knots + 1);
    basis.degree = options.degree;
    basis.size =
        static_cast<std::size_t>(options.interior_knots) + static_cast<std::size_t>(options.degree) + 1;
    return basis;
  }

  // The basis values at each point, computed once, and B'GB and B'Gy from them.
  void normal_equations() {
    for (std::size_t i = 0; i < n_; ++i) {
      firsts_[i] = basis_.first(points_.x[i]);
      double* b = &values_[i * pieces_];
      basis_.at(points_.x[i], firsts_[i], b);
      const double g = points_.g[i];
      for (std::size_t r = 0; r < pieces_; ++r) {
        if (b[r] == 0) continue;
        bty_[firsts_[i] + r] += g * b[r] * points_.y[i];
        for (std::size_t c = r; c < pieces_; ++c) btb_.at(firsts_[i] + r, c - r) += g * b[r] * b[c];
      }
    }
  }

  // P = D'D of the second-order differences.
  void difference_penalty() {
    for (std::size_t k = 0; k + 2 < m_; ++k) {
      const double d[3] = {1, -2, 1};
      for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = r; c < 3; ++c) penalty_.at(k + r, c - r) += d[r] * d[c];
    }
  }

  // The middle of the search's range: relative to the sizes of B'GB and P.
  void search_middle() {
    double btb_trace = 0;
    for (std::size_t i = 0; i < m_; ++i) {
      btb_trace += btb_.at(i, 0);
      penalty_trace_ += penalty_.at(i, 0);
    }
    base_ = penalty_trace_ > 0 ? btb_trace / penalty_trace_ : 1;
  }

  double fitted(std::size_t i, const std::vector<double>& coefficients) const {
    double sum = 0;
    for (std::size_t r = 0; r < pieces_; ++r) sum += values_[i * pieces_ + r] * coefficients[firsts_[i] + r];
    return sum;
  }

  // The coefficients for `lambda`, their residual sum of squares and the trace of the hat
  // matrix; nullopt when the equations cannot be factored.
  std::optional<Solution> solve(double lambda) const {
    BandMatrix a(m_, width_);
    for (std::size_t i = 0; i < a.a.size(); ++i) a.a[i] = btb_.a[i] + lambda * penalty_.a[i];
    auto factor = band_cholesky(a);
    if (!factor) return std::nullopt;
    Solution s;
    s.coefficients = band_solve(*factor, bty_);
    for (std::size_t i = 0; i < n_; ++i) {
      const double residual = points_.y[i] - fitted(i, s.coefficients);
      s.rss += points_.g[i] * residual * residual;
    }
    // tr H = tr((B'GB + lambda P)^-1 B'GB), from the inverse's band.
    s.inverse = band_inverse(*factor);
    for (std::size_t i = 0; i < m_; ++i)
      for (std::size_t j = i > width_ ? i - width_ : 0; j < m_ && j <= i + width_; ++j)
        s.trace += s.inverse(i, j) * btb_(j, i);
    s.factor = std::move(*factor);
    return s;
  }

  // When the data determine a curve, only not with the smoothness given, the option is the cause.
  void blame_smoothing() {
    if (!options_.lambda || lambda_ == base_) return;
    const std::optional<Solution> moderate = solve(base_);
    if (moderate && std::all_of(moderate->coefficients.begin(), moderate->coefficients.end(),
                                [](double c) { return std::isfinite(c); }))
      curve_.curve_problem = smoothing_problem(points_.scale.back(lambda_), lambda_ > base_);
  }

  // The fit with the smoothness given.
  std::optional<Solution> given_smoothing() const {
    // A penalty this many times the data's weight leaves of the data only rounding noise: the
    // solution, when the factorization goes through at all, is noise too.
    if (penalty_trace_ > 0 && lambda_ > base_ / std::numeric_limits<double>::epsilon()) return std::nullopt;
    return solve(lambda_);
  }

  // Generalized cross-validation r RSS / (r - tr H)^2 over a log grid, relative to the sizes
  // of B'GB and P. It counts the rows r: frequencies and weights weigh the residuals in RSS,
  // but do not multiply the observations whose fit the criterion judges; counted in N, a
  // frequency would let the trace approach the rows without penalty, and the search run to
  // the least smoothness.
  std::optional<Solution> chosen_smoothing() {
    std::optional<Solution> best;
    const auto rows = static_cast<double>(n_);
    constexpr int kGridEnd = 24;  // quarter decades each way
    double best_score = std::numeric_limits<double>::infinity();
    int best_step = 0;
    double next_score = std::numeric_limits<double>::quiet_NaN();  // of the step after the least
    for (int step = -kGridEnd; step <= kGridEnd; ++step) {
      const double candidate = base_ * std::pow(10.0, step / 4.0);
      auto s = solve(candidate);
      if (!s) continue;
      const double room = fit_detail::error_degrees(rows - s->trace, rows);
      if (!(room > 0)) continue;
      const double score = rows * s->rss / (room * room);
      if (step == -kGridEnd + 1) next_score = score;
      if (score < best_score) {
        best_score = score;
        best = std::move(s);
        best_step = step;
        lambda_ = candidate;
      }
    }
    // The least smoothness the grid offers, still better than the next, may follow the data
    // more closely than they warrant: the user should know. (At the other end the penalty
    // already holds the curve to its limit, the least-squares line of the pieces: more
    // smoothness would not change it. Without a penalty, m < 3, every lambda is one fit.)
    if (best && best_step == -kGridEnd && penalty_trace_ > 0 && best_score < next_score)
      curve_.choice_note = kLeastSmoothingNote;
    // Points that every smoothness fits exactly (two x values, or no more x values than
    // the penalty leaves unpenalized) give no score: the middle of the grid serves.
    if (!best) {
      lambda_ = base_;
      best = solve(lambda_);
    }
    return best;
  }

  // The curve at the grid points, with the standard errors of its limits.
  void write_curve(const Solution& best) {
    const double df = fit_detail::error_degrees(points_.n - best.trace, points_.n);
    const double sigma = df > 0 ? std::sqrt(best.rss / df) : missing_value();
    if (options_.fit.clm || options_.fit.cli) curve_.limits_df = df;
    curve_.x = grid_points(points_.lo, points_.hi, options_.fit.grid_points);
    std::vector<double> mean_se;
    std::vector<double> b(pieces_);
    for (double g : curve_.x) {
      const std::size_t first = basis_.first(g);
      basis_.at(g, first, b.data());
      double value = 0, variance = 0;
      for (std::size_t r = 0; r < pieces_; ++r) {
        value += b[r] * best.coefficients[first + r];
        // Bayesian variance sigma^2 b'(B'GB + lambda P)^-1 b.
        for (std::size_t c = 0; c < pieces_; ++c)
          variance += b[r] * best.inverse(first + r, first + c) * b[c];
      }
      curve_.y.push_back(value);
      mean_se.push_back(is_missing(sigma) ? missing_value() : sigma * std::sqrt(variance));
    }
    if (std::all_of(curve_.y.begin(), curve_.y.end(), [](double value) { return is_missing(value); }))
      blame_smoothing();
    // A prediction limit adds sigma^2, that of an observation of weight 1 in the weights' own units.
    if (options_.fit.clm || options_.fit.cli)
      fit_detail::add_limits(curve_, mean_se, points_.scale.back_root(sigma), df, options_.fit);
  }

  const Points& points_;
  const PbsplineOptions& options_;
  FitCurve& curve_;
  const std::size_t n_;  // the points
  const SplineBasis basis_;
  const std::size_t m_;       // basis functions
  const std::size_t pieces_;  // functions not zero at any x
  const std::size_t width_;   // of the bands
  std::vector<std::size_t> firsts_;
  std::vector<double> values_;  // per point, its pieces' values
  BandMatrix btb_;
  std::vector<double> bty_;
  BandMatrix penalty_;
  double lambda_ = 0;
  double penalty_trace_ = 0;
  double base_ = 1;
};

}  // namespace

FitCurve pbspline_curve(std::span<const double> x, std::span<const double> y, const PbsplineOptions& options,
                        const RowWeights& weights) {
  FitCurve curve;
  const Points points = fit_detail::present_pairs(x, y, weights);
  if (points.distinct_x < 2 || options.interior_knots < 0 || options.degree < 0) return curve;
  PsplineFit(points, options, curve).run();
  return curve;
}

}  // namespace emu
