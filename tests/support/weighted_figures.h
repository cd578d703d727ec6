// A small data set with two groups, frequencies, weights and two panel cells, the figures that
// numpy gives for the plots the renderer computes from it, and the checks of a published
// table against them. Both procedures draw the same plots from these rows: the whole data in
// one graph cell, or per panel cell (p = u, v).
//
// The figures: weighted least squares by numpy.linalg.solve of X'GX b = X'Gy with G the
// frequencies times the weights, the standard error of a fitted value sqrt(MSE x0'(X'GX)^-1 x0)
// with MSE = sum g r^2 / (N - 2), N the frequencies' sum; loess with a span of 1 as the local
// weighted line with tricube weights times the weights (loess takes no frequency); box
// quartiles by the summary engine's rule for weighted values; numpy.average and the weighted
// variance (N / (N - 1)) sum g (y - mean)^2 / sum g for the normal densities; numpy.cov with
// fweights and the closed form of the F(2, n - 2) quantile for the ellipses; numpy.histogram
// and numpy.histogram2d with weights.
#pragma once

#include <string>

#include "tests/support/published_tables.h"

namespace vutest::weighted {

inline constexpr const char* kData =
    "x,y,g,f,w,p\n1,9.0,B,2,1.0,u\n2,7.2,B,1,2.0,v\n3,4.9,B,1,1.0,u\n4,3.1,B,3,0.5,v\n5,1.2,B,1,1.0,u\n"
    "6,0.4,B,2,1.0,v\n1,2.1,A,1,1.0,u\n2,3.9,A,3,0.5,v\n3,6.2,A,2,2.0,u\n4,7.8,A,1,1.5,v\n5,10.1,A,4,1.0,u\n"
    "6,12.2,A,1,0.25,v\n7,13.8,A,2,1.0,u\n8,16.1,A,1,3.0,v\n";

// The cell "" is the whole data.
struct Fit {
  const char* cell;
  const char* group;
  double lo, hi;         // the group's X range: the curve's ends
  double fit_lo, se_lo;  // REG ... / freq=f weight=w: fitted value and its standard error
  double fit_hi, se_hi;
  double df;                  // N - 2
  double loess_lo, loess_hi;  // LOESS ... / smooth=1 weight=w
};
inline constexpr Fit kFits[] = {
    {"", "A", 1.0, 8.0, 2.086857654431511, 0.07951287127918533, 16.010778871978516, 0.07246589920682252, 13.0,
     2.110394241291062, 16.046203581171856},
    {"", "B", 1.0, 6.0, 8.827941176470587, 0.20190686447076336, -0.04215686274509878, 0.21616285360163306,
     8.0, 9.092416072956349, 0.027280566689069544},
    {"u", "A", 1.0, 7.0, 2.2872340425531856, 0.06869031923076228, 13.910638297872344, 0.060007113333753345,
     7.0, 2.1327363367876835, 13.828925360630938},
    {"u", "B", 1.0, 5.0, 8.963636363636361, 0.081311562818174, 1.1272727272727288, 0.10909090909090889, 2.0,
     9.0, 1.1999999999999997},
    {"v", "A", 2.0, 8.0, 3.8319526627218985, 0.06625501679455255, 16.09112426035503, 0.0542114858041679, 4.0,
     3.8392650569636624, 16.108265346602607},
    {"v", "B", 2.0, 6.0, 7.009090909090908, 0.24022200475861477, 0.20909090909090722, 0.24022200475861477,
     4.0, 7.2, 0.40000000000000013},
};

// VBOX y / category=g freq=f weight=w (no value lies beyond a whisker).
struct Box {
  const char* cell;
  const char* category;
  double q1, median, mean, q3, min, max;
};
inline constexpr Box kBoxes[] = {
    {"", "B", 1.2, 4.9, 4.626315789473685, 7.2, 0.4, 9.0},
    {"", "A", 6.2, 10.1, 9.495652173913044, 13.8, 2.1, 16.1},
    {"u", "B", 3.0500000000000003, 6.95, 6.025, 9.0, 1.2, 9.0},
    {"u", "A", 6.2, 10.1, 8.627272727272727, 10.1, 2.1, 13.8},
    {"v", "B", 0.4, 3.1, 3.6090909090909093, 7.2, 0.4, 7.2},
    {"v", "A", 7.8, 12.2, 11.024000000000001, 16.1, 3.9, 16.1},
};

// DENSITY y / freq=f weight=w: the normal curve's mean and deviation over the Y range. The
// deviation takes the weights relative to their sum W: sqrt((N / (N - 1)) sum g (y - mean)^2 / W)
// (plain Python; N, W = 25, 26.75 for all rows, 13, 15 in u, 12, 11.75 in v).
struct Density {
  const char* cell;
  double mean, sd, lo, hi;
};
inline constexpr Density kDensities[] = {
    {"", 7.766355140186917, 4.704714112080396, 0.4, 16.1},
    {"u", 7.933333333333334, 3.7089631175582496, 1.2, 13.8},
    {"v", 7.553191489361702, 5.916119712060079, 0.4, 16.1},
};

// ELLIPSE x=x y=y / group=g freq=f: the outline's first point and X half way round.
struct Ellipse {
  const char* cell;
  const char* group;
  double x0, y0, x_half;
};
inline constexpr Ellipse kEllipses[] = {
    {"", "A", 10.622360100010118, 21.244860115493893, -1.955693433343452},
    {"", "B", 9.705488522543051, -6.693225358749084, -2.5054885225430508},
    {"u", "A", 11.297397951954704, 22.253772494970896, -2.186286840843592},
    {"u", "B", 18.663229875244614, -25.640236710138307, -13.663229875244614},
    {"v", "A", 15.385359414030415, 31.235494969091324, -7.385359414030415},
    {"v", "B", 11.108977449044563, -8.216765997405359, -2.4423107823778976},
};

// HISTOGRAM x / group=g freq=f weight=w: each group's counts add up to its frequency times
// weight.
struct HistogramTotal {
  const char* cell;
  const char* group;
  double total;
};
inline constexpr HistogramTotal kHistogramTotals[] = {
    {"", "B", 9.5}, {"", "A", 17.25}, {"u", "B", 4.0}, {"u", "A", 11.0}, {"v", "B", 5.5}, {"v", "A", 6.25},
};

// Checks of one published table (of the cell `cell`) against the figures; `prefix` is the
// computed columns' start, e.g. "REGRESSION_REG".
void check_fits(const PublishedTable& table, const std::string& prefix, const std::string& cell, bool loess);
void check_boxes(const PublishedTable& table, const std::string& prefix, const std::string& cell);
void check_density(const PublishedTable& table, const std::string& prefix, const std::string& cell);
void check_ellipses(const PublishedTable& table, const std::string& prefix, const std::string& cell);
void check_histogram_totals(const PublishedTable& table, const std::string& prefix, const std::string& cell);

}  // namespace vutest::weighted
