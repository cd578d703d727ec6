// What the loess smoother's two files share: the pairs sorted by x, a local fit, the smoother
// as a linear operator on the y values, and the statistics of that operator that the span
// search and the limits need (loess_statistics.cpp).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "emu/stats/computed.h"

namespace emu::loess_detail {

// The pairs in ascending order of x (ties in the order given), with their frequencies and
// weights: the nearest points of any x are a run of them. The weight a local fit gives a pair
// besides its kernel is g = f*w*a^2: its frequency times its weight, times its robustness
// weight a^2 once the iterations have begun (a = 1 before). A pair weighs while a > 0, however
// small its f*w beside the others'; one whose a has fallen to 0 still takes its places in the
// neighbourhoods, as an outlier does in Cleveland's iterations.
struct Sorted {
  std::vector<double> x, y, f, w, a;
  double slots = 0;   // the sum of the frequencies: the places a neighbourhood counts
  WeightScale scale;  // of f*w over all the pairs (WeightScale)

  bool weighs(std::size_t j) const { return a[j] > 0; }
  // g of pair j with f*w taken at `at`.
  double weight(std::size_t j, WeightScale at) const { return at.of(f[j], w[j]) * a[j] * a[j]; }
};

inline double tricube(double distance, double reach) {
  if (reach <= 0) return distance == 0 ? 1 : 0;
  if (!(distance < reach)) return 0;
  const double r = distance / reach;
  const double inner = 1 - r * r * r;
  return inner * inner * inner;
}

// The local fit at x0: the points within its reach are sorted[begin, end); each weighs
// t_j = g_j tricube(|x_j - x0| / reach), with f*w taken at the fit's own scale:
// where the weights are far apart (weights of 1 beside weights of 1e400), that of the largest t_j,
// so that a neighbourhood of small weights has its fit. The local polynomial is taken in u = x - centre (the
// weighted mean of the x values) in the polynomials P0 = 1, P1 = u, P2 = u^2 - a u - b,
// orthogonal in these weights (a = sum t u^3 / sum t u^2, b = sum t u^2 / sum t), so no normal
// equations are solved. The fitted value at x0 is sum l_j y_j with
// l_j = t_j sum_k P_k(u0) P_k(u_j) / |P_k|^2 and the local polynomial's slope there is
// sum t_j sum_k P_k'(u0) P_k(u_j) / |P_k|^2 y_j; `level` and `slope` are these sums over k.
// A neighbourhood with a single x value allows only the local mean, one whose x values cannot
// hold a parabola the local line.
struct LocalFit {
  std::size_t begin = 0, end = 0;
  double x0 = 0;
  double reach = 0;   // 0: only the points at x0 weigh, 1 each
  WeightScale scale;  // at which its t_j take f*w
  double total = 0;   // sum t_j
  double centre = 0;
  double a = 0, b = 0;
  double c0 = 0, c1 = 0, c2 = 0;  // P_k(u0) / |P_k|^2
  double d1 = 0, d2 = 0;          // P_k'(u0) / |P_k|^2

  bool defined() const { return total > 0; }
  // t_j / g_j, the weight of a point apart from its own frequency and weight.
  double kernel(const Sorted& s, std::size_t j) const { return tricube(std::fabs(s.x[j] - x0), reach); }
  double p2(double u) const { return (u - a) * u - b; }
  double level(double x) const {
    const double u = x - centre;
    return c0 + c1 * u + c2 * p2(u);
  }
  double slope(double x) const {
    const double u = x - centre;
    return d1 * u + d2 * p2(u);
  }
};

// The smoother as a linear operator on the y values: "operator rows", each the fitted value or
// the slope of one local fit, and for each pair the combination of operator rows that gives
// its fitted value. Exact: every pair its own local fit. Interpolated: the value and slope of
// the local fits at the vertices of a k-d tree with cells of at most 0.2 span n pairs, combined
// between two vertices by cubic Hermite weights; the pairs of a cell one of whose vertices has
// no fit (no point within its reach weighs) take their own local fits. Operator rows come in
// the order of their x, so the neighbourhoods' first and last points never go back.
struct Operator {
  struct Row {
    std::size_t fit = 0;
    bool slope = false;
  };
  struct Mix {
    std::uint32_t count = 0;  // 0: the pair has no fitted value
    std::array<std::uint32_t, 4> row{};
    std::array<double, 4> weight{};
  };
  std::vector<LocalFit> fits;
  std::vector<Row> rows;
  std::vector<Mix> pairs;

  const LocalFit& fit_of(std::size_t r) const { return fits[rows[r].fit]; }
  // Operator row r's coefficient of y_j.
  double share(const Sorted& s, std::size_t r, std::size_t j) const {
    const LocalFit& fit = fit_of(r);
    const double kernel = fit.kernel(s, j);
    if (!fit.defined() || !s.weighs(j) || kernel == 0) return 0;
    return s.weight(j, fit.scale) * kernel * (rows[r].slope ? fit.slope(s.x[j]) : fit.level(s.x[j]));
  }
};

// The fitted value at every pair (missing where there is none).
std::vector<double> fitted_values(const Sorted& s, const Operator& op);

// What the span search and the limits need of the smoother's operator L over the pairs that
// weigh: the weighted residual sum of squares, and, in the metric of the weights, with
// C = G^1/2 L G^-1/2 and S = C + C' - C'C, tr C, delta1 = N - 2 tr C + tr C'C and
// delta2 = N - 2 tr S + tr S^2 (as the pairs repeated by their frequencies give them).
struct OperatorStatistics {
  double n = 0;  // N
  double rss = 0;
  double trace = 0;
  double delta1 = 0, delta2 = 0;
};

// The statistics the span search needs: N, the residual sum of squares and tr C.
OperatorStatistics search_statistics(const Sorted& s, const Operator& op);
// All of them, for the limits.
OperatorStatistics limit_statistics(const Sorted& s, const Operator& op);

}  // namespace emu::loess_detail
