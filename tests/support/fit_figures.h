// Fits of a small data set with rows of weight 0, drawn end to end by both procedures (the
// panel procedure with every row in the one panel cell p = u), and the figures numpy gives for
// them: the ends of each curve (x = 1 and x = 12) with their confidence limits, computed on the
// rows repeated by their frequencies with the rows of weight 0 left out (as in
// tests/emulator/stats/fit_options_test.cpp). The rows at 2.5 and 5.5 weigh 0 and lie far off
// the curve; the row at 7 is an outlier; the weights v leave three rows.
#pragma once

#include <limits>

#include "tests/support/published_tables.h"

namespace vutest::fits {

inline constexpr const char* kData =
    "x,y,z,f,w,v,p\n"
    "1,3.1,3.48,1,1,1,u\n2,4.0,4.0,2,0.5,0,u\n2.5,9.0,4.27,1,0,0,u\n3,4.4,4.49,1,2,0,u\n4,5.9,5.01,3,1,0,u\n"
    "5,6.1,5.48,1,1,0,u\n5.5,-2.0,5.75,1,0,0,u\n6,6.6,6.02,2,1.5,1,u\n7,14.0,6.49,1,1,0,u\n8,6.0,7.01,1,1,0,"
    "u\n"
    "9,5.1,7.48,1,0.75,0,u\n10,4.9,8.0,2,1,0,u\n11,3.2,8.52,1,1,0,u\n12,2.0,8.99,1,2,1,u\n";

inline constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

struct CurveEnds {
  const char* statement;              // the plot statement of both procedures
  const char* prefix;                 // its computed columns
  double fit_lo, lower_lo, upper_lo;  // at x = 1: the fitted value and its confidence limits
  double fit_hi, lower_hi, upper_hi;  // at x = 12
};

inline constexpr CurveEnds kCurveEnds[] = {
    {"reg x=x y=y / weight=w degree=2 clm", "REGRESSION_REG", 1.8506488991067969, -2.1494970196308323,
     5.850794817844426, 1.8100848583565643, -1.3743380634698754, 4.994507780183004},
    // Local parabolas on 80 % of the rows, two robustness iterations.
    {"loess x=x y=y / weight=w degree=2 reweight=2 smooth=0.8 clm", "LOESS_LOESS", 3.0029419089742664,
     2.279639804179826, 3.726244013768707, 1.9847680719740466, 1.462211190717415, 2.507324953230678},
    // lambda 13.02 chosen by cross-validation over the rows.
    {"pbspline x=x y=y / freq=f weight=w nknots=10 clm", "PBSPLINE_PBSPLINE", 3.1535392315653605,
     0.31181947390862286, 5.995258989222098, 2.3722629959351513, 0.03226200230578913, 4.712263989564514},
    // A parabola through the three rows that weigh: no error degree of freedom, no limits.
    {"reg x=x y=y / weight=v degree=2 clm", "REGRESSION_REG", 3.1, kMissing, kMissing, 2.0, kMissing,
     kMissing},
};

// Checks the ends of the curve in a published table (the curve's rows first) against the
// figures: missing limits where the figures have none.
void check_curve_ends(const PublishedTable& table, const CurveEnds& figures);

}  // namespace vutest::fits
