// The statistics of the loess smoother's operator: N, the weighted residual sum of squares and
// the traces behind the look-up degrees of freedom of the limits, computed over matrices held
// by their rows' ranges.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "loess_internal.h"

namespace emu::loess_detail {

OperatorStatistics search_statistics(const Sorted& s, const Operator& op) {
  OperatorStatistics stats;
  const std::vector<double> fitted = fitted_values(s, op);
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    if (!s.weighs(i)) continue;
    stats.n += s.f[i];
    const double residual = s.y[i] - fitted[i];
    stats.rss += s.weight(i, s.scale) * residual * residual;
    const Operator::Mix& mix = op.pairs[i];
    for (std::uint32_t k = 0; k < mix.count; ++k) stats.trace += mix.weight[k] * op.share(s, mix.row[k], i);
  }
  return stats;
}

namespace {

// A square matrix whose row r holds values only in the columns first[r] ... end(r) - 1.
struct RangeRows {
  std::vector<std::size_t> first;
  std::vector<std::vector<double>> values;
  explicit RangeRows(std::size_t n) : first(n, 0), values(n) {}
  double& at(std::size_t r, std::size_t c) { return values[r][c - first[r]]; }
  double get(std::size_t r, std::size_t c) const {
    return c >= first[r] && c - first[r] < values[r].size() ? values[r][c - first[r]] : 0;
  }
  std::size_t end(std::size_t r) const { return first[r] + values[r].size(); }
};

// Gathers the entries of a RangeRows in two passes: the first (`shape`) widens each row's
// range to the columns it will hold, the second (`add`) adds the values.
class RangeBuilder {
 public:
  explicit RangeBuilder(std::size_t n)
      : lo_(n, std::numeric_limits<std::size_t>::max()), hi_(n, 0), matrix_(n) {}
  void widen(std::size_t r, std::size_t c) {
    lo_[r] = std::min(lo_[r], c);
    hi_[r] = std::max(hi_[r], c);
  }
  void shape() {
    for (std::size_t r = 0; r < lo_.size(); ++r) {
      if (lo_[r] > hi_[r]) continue;
      matrix_.first[r] = lo_[r];
      matrix_.values[r].assign(hi_[r] - lo_[r] + 1, 0.0);
    }
  }
  void add(std::size_t r, std::size_t c, double value) { matrix_.at(r, c) += value; }
  RangeRows take() { return std::move(matrix_); }

 private:
  std::vector<std::size_t> lo_, hi_;
  RangeRows matrix_;
};

// tr(A B).
double trace_of_product(const RangeRows& a, const RangeRows& b) {
  double sum = 0;
  for (std::size_t r = 0; r < a.first.size(); ++r)
    for (std::size_t c = a.first[r]; c < a.end(r); ++c) sum += a.get(r, c) * b.get(c, r);
  return sum;
}

// A B: row r of the product is the sum of B's rows c weighted by A(r, c).
RangeRows product(const RangeRows& a, const RangeRows& b) {
  RangeBuilder out(a.first.size());
  for (const bool filling : {false, true}) {
    for (std::size_t r = 0; r < a.first.size(); ++r) {
      for (std::size_t c = a.first[r]; c < a.end(r); ++c) {
        const double factor = a.get(r, c);
        if (factor == 0) continue;
        for (std::size_t d = b.first[c]; d < b.end(c); ++d) {
          if (filling) {
            out.add(r, d, factor * b.get(c, d));
          } else {
            out.widen(r, d);
          }
        }
      }
    }
    if (!filling) out.shape();
  }
  return out.take();
}

}  // namespace

// The statistics of the limits. With U = G^1/2 H (H the pairs' combinations of operator rows)
// and W' = R G^-1/2 (R the operator rows), C = U W', and every trace needed is one of the
// small matrices Gu = U'U = H'GH, Gw = W'W = R G^-1 R' and P = W'U = R H:
// tr C = tr P, tr C'C = tr(Gu Gw), tr C^2 = tr(P P), tr CC'C = tr(Gw Gu P),
// tr (C'C)^2 = tr(Gu Gw Gu Gw), and tr S^2 = 2 tr C^2 + 2 tr C'C - 4 tr CC'C + tr (C'C)^2.
// Each operator row r has the scale 2^e_r of its local fit's weights; the matrices are taken as
// D^-1 Gu D^-1, D Gw D and D P D^-1 with D = diag(2^(-e_r / 2)), whose traces above are the
// same: an entry of rows r and q weighs g at the scale 2^((e_r + e_q) / 2), so weights far apart
// (weights of 1 beside weights of 1e400, each in fits of their own) stay within the doubles.
// An operator row meets only the operator rows whose neighbourhoods meet its own, so the
// matrices are held by their rows' ranges and the cost grows with the pairs, not their square.
OperatorStatistics limit_statistics(const Sorted& s, const Operator& op) {
  OperatorStatistics stats = search_statistics(s, op);
  const std::size_t k = op.rows.size(), n = s.x.size();
  // The operator rows that give each pair that weighs a share, with the share: pair j's are
  // entries offsets[j] ... offsets[j + 1] - 1.
  std::vector<std::size_t> offsets(n + 1, 0);
  for (std::size_t r = 0; r < k; ++r) {
    const LocalFit& fit = op.fit_of(r);
    for (std::size_t j = fit.begin; j < fit.end; ++j) offsets[j + 1] += s.weighs(j) ? 1 : 0;
  }
  std::partial_sum(offsets.begin(), offsets.end(), offsets.begin());
  std::vector<std::uint32_t> covering(offsets.back());
  std::vector<double> shares(offsets.back());
  std::vector<std::size_t> next(offsets.begin(), offsets.end() - 1);
  for (std::size_t r = 0; r < k; ++r) {
    const LocalFit& fit = op.fit_of(r);
    for (std::size_t j = fit.begin; j < fit.end; ++j) {
      if (!s.weighs(j)) continue;
      covering[next[j]] = static_cast<std::uint32_t>(r);
      shares[next[j]++] = op.share(s, r, j);
    }
  }

  // The scale exponent of operator row r, and pair j's g at the scale between rows r and q.
  auto power = [&](std::size_t r) { return op.fit_of(r).scale.exponent; };
  auto weight_between = [&](std::size_t j, std::size_t r, std::size_t q) {
    return s.weight(j, WeightScale{(power(r) + power(q)) / 2});
  };
  RangeBuilder gw(k), gu(k), p(k);
  for (const bool filling : {false, true}) {
    for (std::size_t j = 0; j < n; ++j) {
      if (!s.weighs(j)) continue;
      const Operator::Mix& mix = op.pairs[j];
      for (std::size_t a = offsets[j]; a < offsets[j + 1]; ++a) {
        for (std::size_t b = offsets[j]; b < offsets[j + 1]; ++b) {
          if (filling) {
            // A share of a pair too light to weigh at that scale is 0: it adds nothing.
            const double g = weight_between(j, covering[a], covering[b]);
            if (g > 0) gw.add(covering[a], covering[b], shares[a] * shares[b] / g);
          } else {
            gw.widen(covering[a], covering[b]);
          }
        }
        for (std::uint32_t b = 0; b < mix.count; ++b) {
          if (filling) {
            p.add(covering[a], mix.row[b],
                  std::ldexp(shares[a] * mix.weight[b], (power(mix.row[b]) - power(covering[a])) / 2));
          } else {
            p.widen(covering[a], mix.row[b]);
          }
        }
      }
      for (std::uint32_t a = 0; a < mix.count; ++a) {
        for (std::uint32_t b = 0; b < mix.count; ++b) {
          if (filling) {
            gu.add(mix.row[a], mix.row[b],
                   weight_between(j, mix.row[a], mix.row[b]) * mix.weight[a] * mix.weight[b]);
          } else {
            gu.widen(mix.row[a], mix.row[b]);
          }
        }
      }
    }
    if (!filling) {
      gw.shape();
      gu.shape();
      p.shape();
    }
  }
  const RangeRows gram_w = gw.take(), gram_u = gu.take(), rh = p.take();

  double trace = 0;
  for (std::size_t r = 0; r < k; ++r) trace += rh.get(r, r);
  const double trace_ctc = trace_of_product(gram_u, gram_w);
  const double trace_cc = trace_of_product(rh, rh);
  const double trace_cctc = trace_of_product(gram_w, product(gram_u, rh));
  const RangeRows uw = product(gram_u, gram_w);
  const double trace_ctc2 = trace_of_product(uw, uw);
  const double trace_s = 2 * trace - trace_ctc;
  const double trace_s2 = 2 * trace_cc + 2 * trace_ctc - 4 * trace_cctc + trace_ctc2;
  stats.delta1 = stats.n - 2 * trace + trace_ctc;
  stats.delta2 = stats.n - 2 * trace_s + trace_s2;
  return stats;
}

}  // namespace emu::loess_detail
