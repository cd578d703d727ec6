// Student's t quantiles for confidence and prediction limits.
#pragma once

#include <cmath>

#include <boost/math/distributions/students_t.hpp>

#include "emu/stats/missing.h"

namespace emu {

// Errors of the distribution become values (NaN, infinity) instead of exceptions: a limit
// whose quantile cannot be computed is missing, and no library complaint reaches the log.
using QuietPolicy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::denorm_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::indeterminate_result_error<boost::math::policies::ignore_error>>;

// The quantile of t with `df` degrees of freedom at `probability`; missing when there are no
// degrees of freedom or the quantile is beyond the double range (a small fraction of a degree
// of freedom puts it there).
inline double t_quantile(double probability, double df) {
  if (!(df > 0) || std::isnan(df) || !(probability > 0 && probability < 1)) return missing_value();
  const boost::math::students_t_distribution<double, QuietPolicy> distribution(df);
  const double t = boost::math::quantile(distribution, probability);
  return std::isfinite(t) ? t : missing_value();
}

}  // namespace emu
