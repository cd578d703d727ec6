// What the fit curves share: the pairs a fit uses with their frequencies and weights, the
// error degrees of freedom and the limits drawn around a curve.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "emu/stats/computed.h"

namespace emu::fit_detail {

struct Points {
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> f;  // frequency of each pair: a whole number, at least 1
  std::vector<double> w;  // its own weight, above 0
  std::vector<double> g;  // its frequency times its weight, scaled by `scale` (0 where that underflows)
  WeightScale scale;      // what is in the weights' units (sigma^2, a given Smooth=) scales so
  double n = 0;           // N: the sum of the frequencies, the observation count of the limits
  bool unit = true;       // every frequency and weight is 1
  // Range and distinct values of the x values of positive weight: those shape the curve.
  double lo = 0;
  double hi = 0;
  std::size_t distinct_x = 0;
};

// The pairs without a missing value that the weights keep, in the order given. A pair of
// weight 0 tells a fit nothing: it is left out as one of missing weight is, so it counts
// neither in N nor in the error degrees of freedom.
Points present_pairs(std::span<const double> x, std::span<const double> y, const RowWeights& weights);

// Error degrees of freedom below a small fraction of the observation count are rounding
// noise of an exact fit: there are none.
double error_degrees(double df, double n);

// Fills the limit vectors of a curve from standard errors of the mean at each grid point
// and the residual standard deviation. A limit that cannot be computed (no error degrees of
// freedom, a quantile or a width beyond the double range) is missing.
void add_limits(FitCurve& curve, const std::vector<double>& mean_se, double sigma, double df,
                const FitOptions& options);

}  // namespace emu::fit_detail
