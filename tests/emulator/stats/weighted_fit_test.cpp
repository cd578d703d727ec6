// Frequencies and weights in the renderer's fits, against figures computed apart with numpy on
// the small data set below: weighted least squares (numpy.linalg.solve of X'GX b = X'Gy, G the
// frequencies times the weights); and which rows the frequencies and weights leave out.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <boost/math/distributions/students_t.hpp>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace {

// Stands in the frequency list of the next test, where a missing frequency must drop its row just
// as 0.9 and -1 do.
const double M = emu::missing_value();

// Row by row: 2.9 is cut to 2; 0.9 is cut to 0 and drops the row, as do 0, -1 and the missing
// value. A weight of 0 keeps the row (frequency 3, weight 0), while the weight -0.5 drops it
// although its frequency is 1.
TEST(RowWeights, FrequenciesAreCutAndBadRowsLeftOut) {
  const std::vector<double> freq = {1, 2.9, 0.9, 0, -1, M, 3, 1};
  const std::vector<double> weight = {1, 0.5, 1, 1, 1, 1, 0, -0.5};
  const emu::RowWeights weights{freq, weight};
  struct Row {
    bool kept;
    double frequency, weight;
  };
  // Entry i goes with freq[i] and weight[i], so the three lists must keep one length and one
  // order.
  const Row expected[] = {{true, 1, 1},  {true, 2, 0.5}, {false, 0, 0}, {false, 0, 0},
                          {false, 0, 0}, {false, 0, 0},  {true, 3, 0},  {false, 0, 0}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    double f = 0, w = 0;
    ASSERT_EQ(weights.of_row(i, f, w), expected[i].kept);
    // The zeros in the table for a dropped row are only fillers: what of_row leaves in f and w is
    // not checked there.
    if (!expected[i].kept) continue;
    EXPECT_EQ(f, expected[i].frequency);
    EXPECT_EQ(w, expected[i].weight);
  }
  double f = 0, w = 0;
  EXPECT_FALSE(weights.of_row(8, f, w)) << "a row past the frequencies given";
  // With neither list given no index is past the end, and row 8 counts once with weight 1.
  EXPECT_TRUE(emu::RowWeights{}.of_row(8, f, w));
  EXPECT_EQ(f * w, 1);
}

// x 1 ... 8 and y near 2x with frequencies and weights; N is 15 with the frequencies, 8 without.
const std::vector<double> kX = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<double> kY = {2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.1};
const std::vector<double> kFreq = {1, 3, 2, 1, 4, 1, 2, 1};
const std::vector<double> kWeight = {1.0, 0.5, 2.0, 1.5, 1.0, 0.25, 1.0, 3.0};

// One expected fit. The two flags choose which of kFreq and kWeight are passed; df is N less the
// degree + 1 coefficients, so 15 - 2 = 13 for a line with frequencies and 8 - 3 = 5 for a
// quadratic with weights alone.
struct LeastSquaresCase {
  const char* name;
  bool frequencies, weights;
  int degree;
  // Constant term first: in the case "Frequencies", 0.0337 + 1.9968 * 1 gives the fitted 2.0305 at
  // x0 = 1.
  std::vector<double> coefficients;
  // The mse is the sum of g times the squared residual over df: with weights alone, 0.2287 / 6 =
  // 0.0381.
  double mse, df;
  // The fitted value and its variance MSE x0'(X'GX)^-1 x0 at x0 = 1, 4.5 and 8.
  double fitted[3], variance[3];
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; a failure then shows the case's name.
void PrintTo(const LeastSquaresCase& c, std::ostream* os) { *os << c.name; }

class WeightedLeastSquares : public ::testing::TestWithParam<LeastSquaresCase> {};

TEST_P(WeightedLeastSquares, MatchNumpy) {
  const LeastSquaresCase& c = GetParam();
  // An empty span means "not given", and of_row then takes 1 for that factor. The spans point into
  // the constants above, which outlive the test.
  const emu::RowWeights weights{c.frequencies ? std::span<const double>(kFreq) : std::span<const double>(),
                                c.weights ? std::span<const double>(kWeight) : std::span<const double>()};
  const auto fit = emu::fit_polynomial(kX, kY, c.degree, weights);
  ASSERT_TRUE(fit);
  // Stops here on a wrong count, since the loop below indexes both lists by the expected size.
  ASSERT_EQ(fit->coefficients.size(), c.coefficients.size());
  for (size_t k = 0; k < c.coefficients.size(); ++k)
    EXPECT_NEAR(fit->coefficients[k], c.coefficients[k], 1e-12);
  EXPECT_NEAR(fit->mse, c.mse, 1e-15);
  EXPECT_EQ(fit->error_df, c.df);
  // These points belong to the columns of fitted and variance in the table; changing one means
  // computing those figures again.
  const double at[3] = {1, 4.5, 8};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(fit->predict(at[i]), c.fitted[i], 1e-12);
    // The leverage is x0'(X'GX)^-1 x0 without the MSE, so the product is the variance of the
    // fitted value.
    EXPECT_NEAR(fit->mse * fit->leverage(at[i]), c.variance[i], 1e-15);
  }
  // The curve's limits at its ends: the fitted value +- t(0.975, N - p) times its deviation.
  emu::FitOptions options;
  options.clm = options.cli = true;
  const emu::FitCurve curve = emu::regression_curve(kX, kY, c.degree, options, weights);
  // Checked before front() and back(), which are undefined on an empty vector.
  ASSERT_EQ(curve.x.size(), 201u);
  // 0.975 leaves 2.5 percent in each tail. The options set no level, so these checks hold only
  // while the default limits are 95 percent ones.
  const double t = boost::math::quantile(boost::math::students_t(c.df), 0.975);
  EXPECT_EQ(curve.x.front(), 1);
  // For "Frequencies", t with 13 degrees of freedom is 2.1604, and the limit is 2.0305 + 2.1604 *
  // sqrt(0.006022) = 2.1982.
  EXPECT_NEAR(curve.clm_upper.front(), c.fitted[0] + t * std::sqrt(c.variance[0]), 1e-11);
  // A limit for a single new value adds the whole MSE to the variance under the root: for
  // "Frequencies", 16.0084 - 2.1604 * sqrt(0.024874 + 0.006939) = 15.6231.
  EXPECT_NEAR(curve.cli_lower.back(), c.fitted[2] - t * std::sqrt(c.mse + c.variance[2]), 1e-11);
}

// Frequencies, weights and both together, each as a line and as a quadratic. The lambda at the end
// makes the case name part of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Regression, WeightedLeastSquares,
    ::testing::Values(LeastSquaresCase{"Frequencies",
                                       true,
                                       false,
                                       1,
                                       {0.03368421052631885, 1.996842105263157},
                                       0.024874493927125454,
                                       13,
                                       {2.030526315789476, 9.019473684210526, 16.008421052631576},
                                       {0.006022245898146163, 0.0016692094608992077, 0.006938674621777103}},
                      LeastSquaresCase{"FrequenciesQuadratic",
                                       true,
                                       false,
                                       2,
                                       {-0.08433403805487667, 2.064614164904816, -0.0076374207188112},
                                       0.02578567653276945,
                                       12,
                                       {1.9726427061311282, 9.05177193446087, 15.943784355179735},
                                       {0.012440362335682808, 0.0036599414019432724, 0.014920802678687096}},
                      // With weights alone N stays the row count.
                      LeastSquaresCase{"Weights",
                                       false,
                                       true,
                                       1,
                                       {0.05623257666268031, 1.9965750696933502},
                                       0.038111973981149655,
                                       6,
                                       {2.0528076463560305, 9.040820390282756, 16.02883313420948},
                                       {0.013796807785290735, 0.003889364130891914, 0.009228227869589403}},
                      LeastSquaresCase{"WeightsQuadratic",
                                       false,
                                       true,
                                       2,
                                       {0.2207330045450135, 1.9083744318731235, 0.00892563581858665},
                                       0.04219098733197945,
                                       5,
                                       {2.138033072236724, 8.989162073300449, 16.05896915191955},
                                       {0.03257041406741992, 0.010660583550275589, 0.012378634132600916}},
                      LeastSquaresCase{"Both",
                                       true,
                                       true,
                                       1,
                                       {0.09772605192479568, 1.9891316025067152},
                                       0.027564423937745317,
                                       13,
                                       {2.086857654431511, 9.048818263205014, 16.010778871978516},
                                       {0.006322296699060296, 0.001615122244158845, 0.00525130654785336}},
                      LeastSquaresCase{"BothQuadratic",
                                       true,
                                       true,
                                       2,
                                       {0.11492138474945757, 1.9803647027031877, 0.00089674429777273745},
                                       0.029839879600067978,
                                       12,
                                       {2.096182831750418, 9.044721618943699, 16.015230641432414},
                                       {0.01686461079253791, 0.0036823228075810372, 0.00796849052202348}}),
    [](const auto& info) { return std::string(info.param.name); });

// A row of weight 0 tells a fit nothing: the fit, its limits and their error degrees of
// freedom are those without it. Its X, far beyond the others, does not reach the powers of
// the fit.
TEST(WeightedRegression, AZeroWeightLeavesTheFit) {
  std::vector<double> x = kX, y = kY, weight = kWeight;
  // The square of 1e200 overflows to infinity, and infinity times the weight 0 is NaN. The row
  // therefore has to be left out before any power is formed; multiplying by its weight is not
  // enough.
  x.push_back(1e200);
  y.push_back(-100);
  weight.push_back(0);
  const auto with = emu::fit_polynomial(x, y, 1, {{}, weight});
  const auto without = emu::fit_polynomial(kX, kY, 1, {{}, kWeight});
  ASSERT_TRUE(with && without);
  EXPECT_NEAR(with->coefficients[1], without->coefficients[1], 1e-12);
  // Both are 8 - 2 = 6. Here a row of weight 0 does not count in N, unlike in the deviation of a
  // density or a box.
  EXPECT_EQ(with->error_df, without->error_df);
  EXPECT_NEAR(with->mse, without->mse, 1e-12);
  // The curve spans the values that weigh, whatever the degree.
  EXPECT_EQ(emu::regression_curve(x, y, 1, {}, {{}, weight}).x.back(), 8);
  const auto cubic = emu::fit_polynomial(x, y, 3, {{}, weight});
  ASSERT_TRUE(cubic);
  EXPECT_NEAR(cubic->predict(4.5), emu::fit_polynomial(kX, kY, 3, {{}, kWeight})->predict(4.5), 1e-12);
  emu::PbsplineOptions spline;
  spline.interior_knots = 3;
  spline.lambda = 1;
  // Compared to the bit: the knots and the grid must come from the rows that weigh alone, as a
  // range reaching 1e200 would move them.
  EXPECT_EQ(emu::pbspline_curve(x, y, spline, {{}, weight}).y,
            emu::pbspline_curve(kX, kY, spline, {{}, kWeight}).y);
  // No value that weighs: no curve.
  EXPECT_FALSE(emu::fit_polynomial(kX, kY, 1, {{}, std::vector<double>(8, 0.0)}));
}

// A frequency counts its row that many times: every fit through the rows with frequencies is
// the fit through the rows repeated, at a given smoothness (the spline's cross-validation
// counts rows, not their frequencies).
TEST(Frequencies, AreRepeatedRowsInEveryFit) {
  // The 15 rows written out: row 1, of frequency 3, stands three times with the same y, 3.9 + 0.3
  // * sin(3) = 3.9423.
  std::vector<double> x, y;
  for (size_t i = 0; i < kX.size(); ++i)
    for (int k = 0; k < kFreq[i]; ++k) {
      x.push_back(kX[i]);
      y.push_back(kY[i] + 0.3 * std::sin(3.0 * static_cast<double>(i)));
    }
  // One y for each of the 8 rows, by the same formula as the repeated ones; the two must change
  // together.
  std::vector<double> rows_y;
  for (size_t i = 0; i < kX.size(); ++i)
    rows_y.push_back(kY[i] + 0.3 * std::sin(3.0 * static_cast<double>(i)));
  const emu::RowWeights frequencies{kFreq, {}};
  emu::FitOptions fit;
  fit.clm = fit.cli = true;
  // Reads clm_upper and cli_lower at every grid point, so both curves need the clm and cli flags
  // set. A failed ASSERT_EQ leaves only this lambda, and the comparisons after it still run.
  auto same = [](const emu::FitCurve& a, const emu::FitCurve& b, double tolerance) {
    ASSERT_EQ(a.y.size(), b.y.size());
    for (size_t g = 0; g < a.y.size(); ++g) {
      EXPECT_NEAR(a.y[g], b.y[g], tolerance) << g;
      EXPECT_NEAR(a.clm_upper[g], b.clm_upper[g], tolerance) << g;
      EXPECT_NEAR(a.cli_lower[g], b.cli_lower[g], tolerance) << g;
    }
  };
  // The limits agree only if the error degrees of freedom count frequencies: 15 - 3 = 12 on both
  // sides, not 8 - 3.
  same(emu::regression_curve(kX, rows_y, 2, fit, frequencies), emu::regression_curve(x, y, 2, fit), 1e-10);
  emu::LoessOptions loess;
  loess.fit = fit;
  same(emu::loess_curve(kX, rows_y, loess, frequencies), emu::loess_curve(x, y, loess), 1e-10);
  // The chosen span must be exactly equal, so the criterion behind it has to count a row as often
  // as its frequency says.
  EXPECT_EQ(emu::loess_aicc_span(kX, rows_y, frequencies), emu::loess_aicc_span(x, y));
  emu::PbsplineOptions spline;
  spline.interior_knots = 4;
  // Must stay set: left to cross-validation, the 8 rows and the 15 repeated ones could settle on
  // different smoothness, and the curves would part.
  spline.lambda = 0.5;
  spline.fit = fit;
  same(emu::pbspline_curve(kX, rows_y, spline, frequencies), emu::pbspline_curve(x, y, spline), 1e-8);
}

}  // namespace
