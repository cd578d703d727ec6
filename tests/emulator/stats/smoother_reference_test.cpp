// Loess and penalized B-splines against their plain definitions: every local fit over all the
// points with a fresh weight vector, and the spline's normal equations solved as a dense
// system with its whole inverse. The fast forms (neighbours found in sorted order, banded
// matrices) must give the same curves, limits and chosen smoothness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <boost/math/distributions/students_t.hpp>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace {

// NaN without error degrees of freedom (an exact fit's rounding noise counts as none).
double t975(double df, double n) {
  // The negated comparison also sends a NaN df to the NaN result, so the quantile is never asked
  // for degrees of freedom outside its domain.
  if (!(df > 1e-8 * n)) return std::nan("");
  return boost::math::quantile(boost::math::students_t(df), 0.975);
}

// ---- Loess -------------------------------------------------------------------------------

std::vector<double> loess_row(const std::vector<double>& x, double x0, double span) {
  // Returns the coefficients that turn the responses into the local fit at x0: the fitted value is
  // dot(row, y). They depend on x, x0 and span alone, so the same row also yields the trace and
  // the variance. Clamping below needs at least two points.
  const size_t n = x.size();
  std::vector<double> distance(n);
  for (size_t i = 0; i < n; ++i) distance[i] = std::fabs(x[i] - x0);
  double reach;
  if (span >= 1) {
    // From a span of 1 on, every point is a candidate and the reach is stretched: at 1.5 the
    // farthest point sits at r = 2/3 and keeps weight, while at exactly 1 it sits on the edge and
    // gets none.
    reach = *std::max_element(distance.begin(), distance.end()) * span;
  } else {
    // The neighbour count is rounded down and never falls below two: 25 points at a span of 0.1
    // give 2.5, so 2.
    const size_t q = std::clamp<size_t>(static_cast<size_t>(std::floor(span * static_cast<double>(n))), 2, n);
    std::vector<double> sorted = distance;
    std::sort(sorted.begin(), sorted.end());
    // A sample point counts as its own neighbour at distance 0, and tied points each use up one of
    // the q places.
    reach = sorted[q - 1];
  }
  std::vector<double> w(n, 0.0);
  double total = 0;
  auto weigh = [&] {
    total = 0;
    for (size_t i = 0; i < n; ++i) {
      w[i] = 0;
      // The q nearest points all lie at x0 itself, so there is no distance to scale by; those
      // points share equal weight and all others get none.
      if (reach <= 0) {
        w[i] = distance[i] == 0 ? 1 : 0;
      } else if (distance[i] < reach) {
        // Tricube weight: halfway to the edge, r = 0.5 gives (1 - 0.125)^3, about 0.67. A point
        // exactly at the reach would get 0, which is why the comparison is strict.
        const double r = distance[i] / reach;
        w[i] = std::pow(1 - r * r * r, 3);
      }
      total += w[i];
    }
  };
  weigh();
  // With three points at each whole x, x0 = 2.5 and q = 3, the nearest six are all 0.5 away and
  // weigh nothing. The reach then becomes 1.5 and they sit at r = 1/3 with weight about 0.89.
  // Without this step the divisions by total would be 0/0.
  if (total == 0 && reach > 0) {
    // Every neighbour on the edge of the reach: it grows to the next larger distance.
    double next = std::numeric_limits<double>::infinity();
    for (double d : distance)
      if (d > reach) next = std::min(next, d);
    // When no point lies farther out, doubling puts all of them at r = 0.5 with equal, nonzero
    // weights.
    reach = std::isfinite(next) ? next : 2 * reach;
    weigh();
  }
  // Centring x on its weighted mean separates level and slope, so the row has a closed form and
  // needs no 2 by 2 solve.
  double mean = 0, sxx = 0;
  for (size_t i = 0; i < n; ++i) mean += w[i] * x[i] / total;
  for (size_t i = 0; i < n; ++i) sxx += w[i] * (x[i] - mean) * (x[i] - mean);
  // If the weighted points share practically one x, a slope is undetermined and the fit falls back
  // to their weighted mean. The threshold grows with the size of x and the total weight, so
  // rounding noise in sxx is not taken for spread.
  const bool linear = sxx > 1e-12 * (mean * mean + 1) * total;
  // The first term is the weighted mean of y, the second the slope times the distance of x0 from
  // the mean. The slope terms cancel over the points, so the row sums to 1 and a constant y is
  // reproduced.
  std::vector<double> row(n);
  for (size_t i = 0; i < n; ++i)
    row[i] = w[i] / total + (linear ? w[i] * (x0 - mean) * (x[i] - mean) / sxx : 0);
  return row;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

struct LoessStatistics {
  double rss = 0, trace = 0;
  // With M = (I - L)'(I - L): delta1 = tr M, delta2 = tr M^2.
  double delta1 = 0, delta2 = 0;
};

// Builds the whole smoother matrix L, one row per sample point, and reads every statistic off it.
// The triple loop below costs n^3, so this suits small samples only.
LoessStatistics loess_statistics(const std::vector<double>& x, const std::vector<double>& y, double span) {
  LoessStatistics s;
  const size_t n = x.size();
  std::vector<std::vector<double>> residual_operator;  // I - L, by rows
  for (size_t i = 0; i < n; ++i) {
    const std::vector<double> row = loess_row(x, x[i], span);
    const double residual = y[i] - dot(row, y);
    s.rss += residual * residual;
    // The fit at x[i] puts row[i] on its own response, which is the diagonal element of L.
    s.trace += row[i];
    residual_operator.push_back(row);
    for (double& v : residual_operator.back()) v = -v;
    residual_operator.back()[i] += 1;
  }
  for (size_t a = 0; a < n; ++a) {
    for (size_t b = 0; b < n; ++b) {
      double m = 0;
      // Element (a, b) of M is the product of columns a and b of I - L.
      for (size_t k = 0; k < n; ++k) m += residual_operator[k][a] * residual_operator[k][b];
      if (a == b) s.delta1 += m;
      // M is symmetric, so the trace of its square equals the sum of its squared elements and no
      // matrix product is needed.
      s.delta2 += m * m;
    }
  }
  return s;
}

double reference_span(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  // A span of 1 is the answer when no candidate passes the checks below.
  double best = 1, best_score = std::numeric_limits<double>::infinity();
  bool found = false;
  for (int step = 2; step <= 20; ++step) {
    // Candidates run from 0.10 to 1.00 in steps of 0.05. The test compares the chosen span for
    // exact equality, so the way this product is rounded matters.
    const double span = step * 0.05;
    // Spans reaching fewer than three points are skipped: with 25 points 0.10 gives 2 and is
    // passed over, and 0.15 gives 3.
    if (std::floor(span * n) < 3) continue;
    const LoessStatistics s = loess_statistics(x, y, span);
    // This is the denominator of the small-sample correction; at zero or below the penalty would
    // blow up or turn into a reward.
    const double room = n - s.trace - 2;
    if (!(room > 0)) continue;
    // Corrected Akaike criterion: the log of the mean squared residual plus a penalty that rises
    // with the trace of L.
    const double score = std::log(s.rss / n) + 1 + 2 * (s.trace + 1) / room;
    // The strict comparison keeps the smaller span on a tie.
    if (!found || score < best_score) {
      best = span;
      best_score = score;
      found = true;
    }
  }
  return best;
}

// The curve and its upper confidence limit at the grid points.
struct ReferenceCurve {
  std::vector<double> y, upper;
};

ReferenceCurve reference_loess(const std::vector<double>& x, const std::vector<double>& y, double span,
                               const std::vector<double>& grid) {
  const LoessStatistics s = loess_statistics(x, y, span);
  const double n = static_cast<double>(x.size());
  // sigma^2 = RSS / delta1; t with the look-up degrees of freedom delta1^2 / delta2.
  const double sigma = std::sqrt(s.rss / s.delta1);
  // The test comes before the division because an interpolating fit makes both deltas vanish. The
  // NaN then carries through to every upper limit, while the curve itself stays finite.
  const double t = s.delta1 > 1e-8 * n ? t975(s.delta1 * s.delta1 / s.delta2, n) : std::nan("");
  ReferenceCurve curve;
  for (double g : grid) {
    const std::vector<double> row = loess_row(x, g, span);
    curve.y.push_back(dot(row, y));
    // The fit is a linear combination of the responses, so its variance is sigma^2 times the sum
    // of the squared coefficients.
    curve.upper.push_back(curve.y.back() + t * sigma * std::sqrt(dot(row, row)));
  }
  return curve;
}

struct Sample {
  const char* name;
  std::vector<double> x, y;
};

std::vector<Sample> loess_samples() {
  Sample wobble{"SineWithWobble", {}, {}}, ties{"TiedX", {}, {}}, unordered{"UnorderedX", {}, {}};
  for (int i = 0; i < 40; ++i) {
    wobble.x.push_back(i * 0.15);
    wobble.y.push_back(std::sin(i * 0.15) + 0.1 * ((i * 7) % 5 - 2));
  }
  // Three points at each x: a span of 0.1 reaches only the point's own x.
  for (int i = 0; i < 30; ++i) {
    // Integer division makes the groups: i = 0, 1, 2 give x = 0 and i = 3, 4, 5 give x = 1.
    ties.x.push_back(i / 3);
    ties.y.push_back(0.5 * (i / 3) + 0.2 * ((i * 3) % 4));
  }
  for (int i = 0; i < 25; ++i) {
    // 11 and 25 share no factor, so the remainders visit 0 to 24 once each in scrambled order: 0,
    // 11.5, 22, 8.5 and so on, all distinct.
    unordered.x.push_back((i * 11) % 25 + 0.5 * (i % 2));
    unordered.y.push_back(std::cos(unordered.x.back() / 4) * 3 + 0.3 * ((i * 5) % 3));
  }
  return {wobble, ties, unordered};
}

TEST(LoessAgainstItsDefinition, CurvesLimitsAndSpans) {
  for (const Sample& sample : loess_samples()) {
    SCOPED_TRACE(sample.name);
    const double chosen = reference_span(sample.x, sample.y);
    EXPECT_EQ(emu::loess_aicc_span(sample.x, sample.y), chosen);
    // 0.1 drives the smallest neighbourhoods, including the zero reach of TiedX, and 1.5 drives
    // the stretched reach beyond all points.
    for (double span : {0.1, 0.3, chosen, 0.8, 1.5}) {
      SCOPED_TRACE(span);
      emu::LoessOptions options;
      options.span = span;
      options.fit.clm = true;
      const emu::FitCurve curve = emu::loess_curve(sample.x, sample.y, options);
      // The reference is evaluated on the grid the library returned, so the curves are compared at
      // identical x.
      const ReferenceCurve reference = reference_loess(sample.x, sample.y, span, curve.x);
      ASSERT_EQ(curve.y.size(), 201u);
      for (size_t g = 0; g < curve.x.size(); ++g) {
        EXPECT_NEAR(curve.y[g], reference.y[g], 1e-10) << g;
        // UnorderedX at a span of 0.1 has two neighbours, the second on the edge with no weight.
        // Each fit then equals its own response, no error degrees of freedom remain, and the
        // library must report the limit as missing.
        if (std::isfinite(reference.upper[g])) {
          EXPECT_NEAR(curve.clm_upper[g], reference.upper[g], 1e-9) << g;
        } else {
          EXPECT_TRUE(emu::is_missing(curve.clm_upper[g])) << g;
        }
      }
    }
  }
}

// Above the threshold the span search, the robustness iterations and the limits' statistics
// take the fits at the vertices of the k-d tree, interpolated: on a smooth curve the span is the
// exact search's and the curve and limits stay within a hair of the exact ones (the curve is
// the same without robustness iterations: it is an exact local fit at every point in both).
TEST(LoessInterpolated, FollowsTheExactSearch) {
  std::vector<double> x, y;
  for (int i = 0; i < 400; ++i) {
    // The jitter is at most 0.006 against a step of 0.02, so x stays strictly increasing but
    // unevenly spaced.
    x.push_back(i * 0.02 + 0.001 * ((i * 13) % 7));
    // Every 37th point is lifted by 3, an outlier that gives the robustness iterations something
    // to downweight.
    y.push_back(std::sin(x.back()) * 2 + 0.2 * (((i * 7) % 11) / 5.0 - 1) + (i % 37 == 5 ? 3 : 0));
  }
  struct Case {
    int degree, reweight;
  };
  for (const Case c : {Case{1, 0}, Case{2, 0}, Case{1, 2}, Case{2, 4}}) {
    SCOPED_TRACE(testing::Message() << "degree " << c.degree << ", " << c.reweight << " iterations");
    emu::LoessOptions exact, interpolated;
    exact.fit.clm = interpolated.fit.clm = true;
    exact.degree = interpolated.degree = c.degree;
    exact.reweight = interpolated.reweight = c.reweight;
    // Interpolation starts only above this count, so setting it to the sample size keeps this run
    // exact.
    exact.interpolate_above = x.size();
    // Guards the comparison itself: were the default threshold not below 400 points, both runs
    // would take the exact path and agree trivially.
    ASSERT_LT(interpolated.interpolate_above, x.size());
    const emu::FitCurve a = emu::loess_curve(x, y, exact);
    const emu::FitCurve b = emu::loess_curve(x, y, interpolated);
    EXPECT_EQ(a.smoothing, b.smoothing);
    EXPECT_NEAR(b.limits_df, a.limits_df, 0.01 * a.limits_df);
    if (c.reweight == 0) {
      EXPECT_EQ(a.y, b.y);
    }
    for (size_t g = 0; g < a.x.size(); ++g) {
      // Tolerances are measured against the distance from curve to limit, so they follow the
      // noise: a width of 0.2 allows the curve to differ by 0.01.
      const double width = a.clm_upper[g] - a.y[g];
      EXPECT_NEAR(b.y[g], a.y[g], 0.05 * width) << g;
      EXPECT_NEAR(b.clm_upper[g] - b.y[g], width, 0.01 * width) << g;
    }
  }
}

// ---- Penalized B-splines ---------------------------------------------------------------------

struct Dense {
  // A square matrix stored row by row, with all elements starting at zero.
  size_t n;
  std::vector<double> a;
  explicit Dense(size_t size) : n(size), a(size * size, 0.0) {}
  double& operator()(size_t i, size_t j) { return a[i * n + j]; }
  double operator()(size_t i, size_t j) const { return a[i * n + j]; }
};

// The inverse by Gauss-Jordan elimination with partial pivoting; nullopt when singular.
std::optional<Dense> inverse(Dense m) {
  const size_t n = m.n;
  Dense inv(n);
  // Starts as the identity and receives every row operation applied to m; once m has been reduced
  // to the identity, this holds the inverse.
  for (size_t i = 0; i < n; ++i) inv(i, i) = 1;
  for (size_t c = 0; c < n; ++c) {
    size_t pivot = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::fabs(m(r, c)) > std::fabs(m(pivot, c))) pivot = r;
    // Even the largest candidate is zero, so the column depends on the earlier ones. The negated
    // form also catches NaN.
    if (!(std::fabs(m(pivot, c)) > 0)) return std::nullopt;
    for (size_t k = 0; k < n; ++k) {
      std::swap(m(c, k), m(pivot, k));
      std::swap(inv(c, k), inv(pivot, k));
    }
    // Copied first, because the loop overwrites m(c, c) with 1 at k = c and later columns would
    // otherwise be divided by 1.
    const double d = m(c, c);
    for (size_t k = 0; k < n; ++k) {
      m(c, k) /= d;
      inv(c, k) /= d;
    }
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      // Saved for the same reason as the pivot: the loop clears m(r, c) when k reaches c.
      const double f = m(r, c);
      for (size_t k = 0; k < n; ++k) {
        m(r, k) -= f * m(c, k);
        inv(r, k) -= f * inv(c, k);
      }
    }
  }
  return inv;
}

// Every basis function at x by the Cox-de Boor recursion over all knots.
std::vector<double> basis_at(double x, double lo, double step, int degree, size_t size) {
  // The knots are evenly spaced and run past the data range on both sides, with t[degree] = lo.
  // For 10 interior knots and degree 3 there are 14 functions and 18 knots, and the upper end of
  // the range is t[14].
  std::vector<double> t(size + static_cast<size_t>(degree) + 1);
  for (size_t j = 0; j < t.size(); ++j) t[j] = lo + (static_cast<double>(j) - degree) * step;
  std::vector<double> b(t.size() - 1, 0.0);
  const double offset = std::clamp(std::floor((x - lo) / step), 0.0, static_cast<double>(size));
  // Degree 0 is an indicator of the interval holding x. At the upper end of that example the
  // offset is 11 and 11 + 3 = 14 would be one interval too far; the minimum puts it in interval
  // 13, the last one inside the range.
  b[std::min(static_cast<size_t>(offset) + static_cast<size_t>(degree), size - 1)] = 1;
  // Each pass raises the degree by one in place. Going upwards in j is essential, since b[j] needs
  // b[j + 1] still at the previous degree.
  for (size_t d = 1; d <= static_cast<size_t>(degree); ++d)
    for (size_t j = 0; j + d < b.size(); ++j)
      b[j] =
          (x - t[j]) / (t[j + d] - t[j]) * b[j] + (t[j + d + 1] - x) / (t[j + d + 1] - t[j + 1]) * b[j + 1];
  // Each pass finishes one function fewer, so the entries past size are leftovers of lower
  // degrees.
  b.resize(size);
  return b;
}

ReferenceCurve reference_spline(const std::vector<double>& x, const std::vector<double>& y, int knots,
                                int degree, std::optional<double> lambda, const std::vector<double>& grid) {
  const double lo = *std::min_element(x.begin(), x.end()), hi = *std::max_element(x.begin(), x.end());
  // The interior knots cut the range into knots + 1 equal pieces; x needs at least two distinct
  // values, or the step is zero.
  const double step = (hi - lo) / (knots + 1);
  const size_t m = static_cast<size_t>(knots + degree + 1), n = x.size();
  Dense btb(m), penalty(m);
  std::vector<double> bty(m, 0.0);
  std::vector<std::vector<double>> rows;
  for (size_t i = 0; i < n; ++i) {
    rows.push_back(basis_at(x[i], lo, step, degree, m));
    for (size_t r = 0; r < m; ++r) {
      bty[r] += rows[i][r] * y[i];
      for (size_t c = 0; c < m; ++c) btb(r, c) += rows[i][r] * rows[i][c];
    }
  }
  // Adds up D'D for second differences of neighbouring coefficients. Coefficients on a straight
  // line cost nothing, so a large lambda pulls the curve towards a line rather than towards zero.
  for (size_t k = 0; k + 2 < m; ++k) {
    const double d[3] = {1, -2, 1};
    for (size_t r = 0; r < 3; ++r)
      for (size_t c = 0; c < 3; ++c) penalty(k + r, c + k) += d[r] * d[c];
  }
  struct Fit {
    Dense inv{0};
    std::vector<double> beta;
    double rss = 0, trace = 0;
  };
  // Solves (B'B + l P) beta = B'y through the full inverse, which is kept because the trace and
  // the limits need it as well.
  auto solve = [&](double l) -> std::optional<Fit> {
    Dense a(m);
    for (size_t i = 0; i < m * m; ++i) a.a[i] = btb.a[i] + l * penalty.a[i];
    auto inv = inverse(a);
    if (!inv) return std::nullopt;
    Fit fit;
    fit.inv = *inv;
    fit.beta.assign(m, 0.0);
    for (size_t r = 0; r < m; ++r)
      for (size_t c = 0; c < m; ++c) fit.beta[r] += fit.inv(r, c) * bty[c];
    for (size_t i = 0; i < n; ++i) fit.rss += std::pow(y[i] - dot(rows[i], fit.beta), 2);
    // The trace of the smoother matrix B inv B' equals that of inv B'B, so the effective number of
    // parameters comes from m by m matrices alone.
    for (size_t r = 0; r < m; ++r)
      for (size_t c = 0; c < m; ++c) fit.trace += fit.inv(r, c) * btb(c, r);
    return fit;
  };
  std::optional<Fit> best;
  if (lambda) {
    best = solve(*lambda);
  } else {
    double bt = 0, pt = 0;
    for (size_t i = 0; i < m; ++i) {
      bt += btb(i, i);
      pt += penalty(i, i);
    }
    // The ratio of the traces puts both matrices on a common scale, so the search range does not
    // depend on the sample size. With fewer than three coefficients there is no penalty and the
    // base is 1.
    const double base = pt > 0 ? bt / pt : 1;
    double best_score = std::numeric_limits<double>::infinity();
    // 49 candidates, four per factor of ten, from a millionth to a million times the base.
    for (int s = -24; s <= 24; ++s) {
      auto fit = solve(base * std::pow(10.0, s / 4.0));
      // Skips singular systems and fits that use up practically all observations, where the
      // score's denominator would approach zero.
      if (!fit || !(static_cast<double>(n) - fit->trace > 1e-8 * static_cast<double>(n))) continue;
      // Generalized cross-validation: n RSS / (n - trace)^2.
      const double score =
          static_cast<double>(n) * fit->rss / std::pow(static_cast<double>(n) - fit->trace, 2);
      if (score < best_score) {
        best_score = score;
        best = fit;
      }
    }
  }
  const double df = static_cast<double>(n) - best->trace;
  const double sigma = std::sqrt(best->rss / df);
  ReferenceCurve curve;
  for (double g : grid) {
    const std::vector<double> b = basis_at(g, lo, step, degree, m);
    curve.y.push_back(dot(b, best->beta));
    double v = 0;
    // The quadratic form b' inv b is the variance factor of the fitted value at this grid point.
    for (size_t r = 0; r < m; ++r)
      for (size_t c = 0; c < m; ++c) v += b[r] * best->inv(r, c) * b[c];
    curve.upper.push_back(curve.y.back() + t975(df, static_cast<double>(n)) * sigma * std::sqrt(v));
  }
  return curve;
}

struct SplineCase {
  int knots, degree;
  // Empty means that the smoothness is chosen by the search, otherwise it is fixed at this value.
  std::optional<double> lambda;
};

TEST(PbsplineAgainstDenseSystem, CurvesAndLimits) {
  std::vector<double> x, y;
  for (int i = 0; i < 60; ++i) {
    // 17 and 60 share no factor, so x takes each of 0, 0.1, ..., 5.9 once, out of order.
    x.push_back((i * 17) % 60 * 0.1);
    y.push_back(std::sin(x.back()) + 0.1 * ((i * 7) % 5 - 2));
  }
  // The cases include the extremes: degree 0 is a step function, and no interior knots with degree
  // 3 leave a single cubic on four coefficients.
  const SplineCase cases[] = {{10, 3, std::nullopt}, {20, 3, 0.5},         {3, 0, std::nullopt}, {8, 1, 2.0},
                              {12, 5, std::nullopt}, {0, 3, std::nullopt}, {30, 2, 1e-3}};
  for (const SplineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.knots << " knots, degree " << c.degree);
    emu::PbsplineOptions options;
    options.interior_knots = c.knots;
    options.degree = c.degree;
    options.lambda = c.lambda;
    options.fit.clm = true;
    const emu::FitCurve curve = emu::pbspline_curve(x, y, options);
    const ReferenceCurve reference = reference_spline(x, y, c.knots, c.degree, c.lambda, curve.x);
    ASSERT_EQ(curve.y.size(), 201u);
    for (size_t g = 0; g < curve.x.size(); ++g) {
      EXPECT_NEAR(curve.y[g], reference.y[g], 1e-8) << g;
      // The limit depends on sigma, the degrees of freedom and the inverse, so a differently
      // chosen lambda would show here as well as in the curve.
      EXPECT_NEAR(curve.clm_upper[g], reference.upper[g], 1e-8) << g;
    }
  }
}

}  // namespace
