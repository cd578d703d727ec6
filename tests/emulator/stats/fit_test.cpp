#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <boost/math/distributions/students_t.hpp>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "emu/stats/student_t.h"

namespace {

const double M = emu::missing_value();
constexpr double kT975df3 = 3.182446305284263;

// x 1..5, y 2 4 5 4 5: slope 6/10, intercept 4 - 1.8; residuals -0.8 0.6 1
// -0.6 -0.2, RSS 2.4, MSE 0.8 on 3 degrees of freedom.
class SmallRegression : public ::testing::Test {
 protected:
  std::vector<double> x = {1, 2, 3, 4, 5, M};
  std::vector<double> y = {2, 4, 5, 4, 5, 7};
};

TEST_F(SmallRegression, LinearCoefficients) {
  const auto fit = emu::fit_polynomial(x, y, 1);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->coefficients[0], 2.2, 1e-12);
  EXPECT_NEAR(fit->coefficients[1], 0.6, 1e-12);
  EXPECT_EQ(fit->n, 5u);
  EXPECT_DOUBLE_EQ(fit->error_df, 3);
  EXPECT_NEAR(fit->mse, 0.8, 1e-12);
  EXPECT_NEAR(fit->leverage(3), 0.2, 1e-12);
  EXPECT_NEAR(fit->leverage(1), 0.6, 1e-12);
}

TEST_F(SmallRegression, ConfidenceAndPredictionLimits) {
  emu::FitOptions options;
  options.grid_points = 5;
  options.clm = options.cli = true;
  const emu::FitCurve curve = emu::regression_curve(x, y, 1, options);
  ASSERT_EQ(curve.x, (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_NEAR(curve.y[2], 4, 1e-12);
  EXPECT_NEAR(curve.clm_upper[2], 4 + kT975df3 * 0.4, 1e-12);  // sqrt(0.8 * 0.2)
  EXPECT_NEAR(curve.clm_lower[2], 4 - kT975df3 * 0.4, 1e-12);
  EXPECT_NEAR(curve.cli_upper[2], 4 + kT975df3 * std::sqrt(0.96), 1e-12);  // 0.8 * 1.2
  EXPECT_NEAR(curve.clm_lower[0], 2.8 - kT975df3 * std::sqrt(0.48), 1e-12);
  EXPECT_NEAR(curve.cli_lower[0], 2.8 - kT975df3 * std::sqrt(1.28), 1e-12);
}

TEST_F(SmallRegression, AlphaTenPercent) {
  emu::FitOptions options;
  options.grid_points = 5;
  options.alpha = 0.1;
  options.clm = true;
  const emu::FitCurve curve = emu::regression_curve(x, y, 1, options);
  EXPECT_NEAR(curve.clm_upper[2], 4 + 2.353363434801823 * 0.4, 1e-12);
  EXPECT_TRUE(curve.cli_upper.empty());
}

TEST_F(SmallRegression, TableNamesEndAsTheReadBackExpects) {
  emu::FitOptions options;
  options.clm = options.cli = true;
  const auto table =
      emu::fit_table(emu::column_prefix::regression, "R", emu::regression_curve(x, y, 1, options));
  for (const char* name : {"REGRESSION_R__X", "REGRESSION_R__Y", "REGRESSION_R__CLMLL", "REGRESSION_R__CLMLU",
                           "REGRESSION_R__CLILL", "REGRESSION_R__CLILU"}) {
    ASSERT_NE(table.find(name), nullptr) << name;
    EXPECT_EQ(table.find(name)->values.size(), 201u) << name;
  }
}

struct PolynomialCase {
  const char* name;
  int degree;
  std::vector<double> x;
  std::vector<double> coefficients;  // exact polynomial through the points
  // Coefficients in raw powers of large x come from cancelling terms of
  // size y; the fitted values themselves stay accurate.
  double coefficient_tolerance;
};

class ExactPolynomials : public ::testing::TestWithParam<PolynomialCase> {};

TEST_P(ExactPolynomials, RecoverTheCoefficients) {
  const PolynomialCase& c = GetParam();
  std::vector<double> y;
  for (double v : c.x) {
    double p = 0;
    for (std::size_t k = c.coefficients.size(); k-- > 0;) p = p * v + c.coefficients[k];
    y.push_back(p);
  }
  const auto fit = emu::fit_polynomial(c.x, y, c.degree);
  ASSERT_TRUE(fit);
  for (std::size_t k = 0; k < c.coefficients.size(); ++k) {
    EXPECT_NEAR(fit->coefficients[k], c.coefficients[k], c.coefficient_tolerance) << "power " << k;
  }
  for (std::size_t i = 0; i < c.x.size(); ++i)
    EXPECT_NEAR(fit->predict(c.x[i]), y[i], 1e-12 * std::max(1.0, std::fabs(y[i])));
  if (fit->error_df > 0) {
    EXPECT_NEAR(fit->mse, 0, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Regression, ExactPolynomials,
    ::testing::Values(PolynomialCase{"Square", 2, {-1, 0, 1, 2}, {0, 0, 1}, 1e-9},
                      PolynomialCase{"Cubic", 3, {0, 1, 2, 3, 4, 5}, {1, 2, 0, -1}, 1e-9},
                      PolynomialCase{"LargeX", 2, {1000, 1001, 1002, 1003, 1005}, {0, 0, 1}, 1e-3},
                      PolynomialCase{"TwoPoints", 1, {-3, 7}, {5, -2}, 1e-9},
                      PolynomialCase{"Degree10",
                                     10,
                                     {-1, -0.8, -0.6, -0.5, -0.3, -0.1, 0, 0.2, 0.4, 0.5, 0.7, 0.9, 1},
                                     {1, -2, 0, 3, 0, 0, -1, 0, 0, 0, 0.5},
                                     1e-6}),
    [](const auto& info) { return std::string(info.param.name); });

// Powers that the distinct x values cannot separate from the lower ones are left out, as a
// least-squares fit with a singular cross-product matrix leaves its aliased terms out: two
// distinct x values give the line through the means at each.
TEST(Regression, PowersTheDistinctValuesCannotSeparateAreLeftOut) {
  const std::vector<double> x = {1, 1, 2, 2};
  const std::vector<double> y = {1, 2, 3, 4};
  for (int degree : {1, 2, 4, 10}) {
    SCOPED_TRACE(degree);
    const auto fit = emu::fit_polynomial(x, y, degree);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->fitted_degree, 1);
    ASSERT_EQ(fit->coefficients.size(), 2u);
    EXPECT_NEAR(fit->coefficients[0], -0.5, 1e-12);
    EXPECT_NEAR(fit->coefficients[1], 2, 1e-12);
    EXPECT_DOUBLE_EQ(fit->error_df, 2);
    EXPECT_NEAR(fit->mse, 0.5, 1e-12);  // residuals +-0.5 about each mean
    emu::FitOptions options;
    options.grid_points = 3;
    const emu::FitCurve curve = emu::regression_curve(x, y, degree, options);
    EXPECT_EQ(curve.fitted_degree, 1);
    ASSERT_EQ(curve.y.size(), 3u);
    EXPECT_NEAR(curve.y[1], 2.5, 1e-12);
  }
  // Three distinct values hold a parabola and no more.
  const auto parabola =
      emu::fit_polynomial(std::vector<double>{0, 1, 2, 0, 1, 2}, std::vector<double>{0, 1, 4, 0, 1, 4}, 5);
  ASSERT_TRUE(parabola);
  EXPECT_EQ(parabola->fitted_degree, 2);
  EXPECT_NEAR(parabola->predict(3), 9, 1e-9);
}

TEST(Regression, OneDistinctValueGivesNoFit) {
  const std::vector<double> x = {1, 1, 1};
  const std::vector<double> y = {1, 2, 3};
  EXPECT_FALSE(emu::fit_polynomial(x, y, 1));
  EXPECT_FALSE(emu::fit_polynomial(x, y, 2));
  EXPECT_TRUE(emu::regression_curve(x, y, 2, {}).y.empty());
}

TEST(Regression, DegreesOutsideOneToTenGiveNoFit) {
  const std::vector<double> x = {1, 2, 3, 4, 5};
  EXPECT_FALSE(emu::fit_polynomial(x, x, 0));
  EXPECT_FALSE(emu::fit_polynomial(x, x, 11));
}

// ---- Against an independent fit ------------------------------------------------------------
//
// The normal equations of the powers of t = (x - offset) / spread, solved in long double by
// Gaussian elimination with partial pivoting. On points spread over [-1, 1] their condition
// stays within what the longer mantissa absorbs up to degree 10, so this is an accurate
// reference computed another way than the fit under test.
struct ReferenceFit {
  int p = 0;
  long double offset = 0, spread = 1;
  std::vector<long double> beta;
  std::vector<std::vector<long double>> inverse;  // (X'X)^-1
  long double mse = 0;
  double df = 0;

  std::vector<long double> row(double x) const {
    std::vector<long double> r(static_cast<size_t>(p));
    long double value = 1;
    const long double t = (static_cast<long double>(x) - offset) / spread;
    for (long double& entry : r) {
      entry = value;
      value *= t;
    }
    return r;
  }
  long double predict(double x) const {
    const std::vector<long double> r = row(x);
    long double sum = 0;
    for (int k = 0; k < p; ++k) sum += r[k] * beta[k];
    return sum;
  }
  long double leverage(double x) const {
    const std::vector<long double> r = row(x);
    long double sum = 0;
    for (int i = 0; i < p; ++i)
      for (int j = 0; j < p; ++j) sum += r[i] * inverse[i][j] * r[j];
    return sum;
  }
};

ReferenceFit reference_fit(const std::vector<double>& x, const std::vector<double>& y, int degree,
                           double offset, double spread) {
  ReferenceFit fit;
  fit.p = degree + 1;
  fit.offset = offset;
  fit.spread = spread;
  const size_t p = static_cast<size_t>(fit.p);
  // Augmented [X'X | X'y | I].
  std::vector<std::vector<long double>> a(p, std::vector<long double>(2 * p + 1, 0.0L));
  for (size_t i = 0; i < x.size(); ++i) {
    const std::vector<long double> r = fit.row(x[i]);
    for (size_t j = 0; j < p; ++j) {
      for (size_t k = 0; k < p; ++k) a[j][k] += r[j] * r[k];
      a[j][p] += r[j] * y[i];
    }
  }
  for (size_t j = 0; j < p; ++j) a[j][p + 1 + j] = 1;
  for (size_t c = 0; c < p; ++c) {
    size_t pivot = c;
    for (size_t r = c + 1; r < p; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    std::swap(a[c], a[pivot]);
    for (size_t r = 0; r < p; ++r) {
      if (r == c) continue;
      const long double factor = a[r][c] / a[c][c];
      for (size_t k = c; k < 2 * p + 1; ++k) a[r][k] -= factor * a[c][k];
    }
  }
  fit.beta.resize(p);
  fit.inverse.assign(p, std::vector<long double>(p));
  for (size_t j = 0; j < p; ++j) {
    fit.beta[j] = a[j][p] / a[j][j];
    for (size_t k = 0; k < p; ++k) fit.inverse[j][k] = a[j][p + 1 + k] / a[j][j];
  }
  long double rss = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const long double residual = y[i] - fit.predict(x[i]);
    rss += residual * residual;
  }
  fit.df = static_cast<double>(x.size()) - static_cast<double>(p);
  fit.mse = rss / fit.df;
  return fit;
}

struct ReferenceCase {
  const char* name;
  int degree;
  double offset;  // the points run from offset - spread to offset + spread
  double spread;
};

class AgainstNormalEquations : public ::testing::TestWithParam<ReferenceCase> {};

// The fitted curve and both limits at every tenth grid point agree with the reference to about
// twelve digits of the response's size (about 50).
TEST_P(AgainstNormalEquations, CurveAndLimitsAgree) {
  const ReferenceCase& c = GetParam();
  std::vector<double> x, y;
  for (int i = 0; i < 61; ++i) {
    const double t = -1 + i / 30.0;
    x.push_back(c.offset + c.spread * t);
    // A curve no low polynomial follows exactly, with a deterministic wobble.
    y.push_back(50 + 20 * std::sin(2.5 * t) + 8 * std::exp(t) + 3 * (((i * 7) % 5) - 2));
  }
  const ReferenceFit reference = reference_fit(x, y, c.degree, c.offset, c.spread);
  emu::FitOptions options;
  options.clm = options.cli = true;
  options.alpha = 0.1;
  const emu::FitCurve curve = emu::regression_curve(x, y, c.degree, options);
  ASSERT_EQ(curve.fitted_degree, c.degree);
  ASSERT_EQ(curve.y.size(), 201u);
  ASSERT_EQ(curve.cli_upper.size(), 201u);
  EXPECT_TRUE(curve.limits_problem.empty()) << curve.limits_problem;
  const double t = boost::math::quantile(boost::math::students_t(reference.df), 0.95);
  const double tolerance = 1e-10;
  for (size_t g = 0; g < curve.x.size(); g += 10) {
    SCOPED_TRACE(g);
    const double at = curve.x[g];
    const double fitted = static_cast<double>(reference.predict(at));
    const double h = static_cast<double>(reference.leverage(at));
    const double mse = static_cast<double>(reference.mse);
    EXPECT_NEAR(curve.y[g], fitted, tolerance);
    EXPECT_NEAR(curve.clm_lower[g], fitted - t * std::sqrt(mse * h), tolerance);
    EXPECT_NEAR(curve.clm_upper[g], fitted + t * std::sqrt(mse * h), tolerance);
    EXPECT_NEAR(curve.cli_lower[g], fitted - t * std::sqrt(mse * (1 + h)), tolerance);
    EXPECT_NEAR(curve.cli_upper[g], fitted + t * std::sqrt(mse * (1 + h)), tolerance);
  }
  const auto fit = emu::fit_polynomial(x, y, c.degree);
  ASSERT_TRUE(fit);
  EXPECT_DOUBLE_EQ(fit->error_df, reference.df);
  EXPECT_NEAR(fit->mse, static_cast<double>(reference.mse), 1e-9 * static_cast<double>(reference.mse));
}

INSTANTIATE_TEST_SUITE_P(
    Regression, AgainstNormalEquations,
    ::testing::Values(ReferenceCase{"Degree2", 2, 0, 1}, ReferenceCase{"Degree3", 3, 5, 5},
                      ReferenceCase{"Degree4", 4, 60, 10}, ReferenceCase{"Degree5", 5, -3, 0.5},
                      ReferenceCase{"Degree6", 6, 0, 1}, ReferenceCase{"Degree7", 7, 100, 20},
                      ReferenceCase{"Degree8", 8, 0, 1}, ReferenceCase{"Degree9", 9, 1e3, 1},
                      ReferenceCase{"Degree10", 10, 0, 1},
                      // Far from 0 and narrow: raw powers of x would lose every digit.
                      ReferenceCase{"Degree10AtAMillion", 10, 1e6, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Regression, NoErrorDegreesOfFreedomGiveMissingLimits) {
  const std::vector<double> x = {0, 1};
  const std::vector<double> y = {1, 3};
  emu::FitOptions options;
  options.clm = true;
  const emu::FitCurve curve = emu::regression_curve(x, y, 1, options);
  EXPECT_NEAR(curve.y.back(), 3, 1e-12);
  EXPECT_TRUE(emu::is_missing(curve.clm_upper.front()));
}

std::vector<double> line_x() {
  std::vector<double> x;
  for (int i = 0; i < 12; ++i) x.push_back(i * 0.75);
  return x;
}

TEST(Smoothers, LoessIsExactOnALine) {
  const auto x = line_x();
  std::vector<double> y;
  for (double v : x) y.push_back(3 - 2 * v);
  for (double span : {0.3, 0.75, 1.5}) {
    emu::LoessOptions options;
    options.span = span;
    options.fit.clm = true;
    const emu::FitCurve curve = emu::loess_curve(x, y, options);
    ASSERT_EQ(curve.y.size(), 201u);
    for (std::size_t g = 0; g < curve.x.size(); ++g) {
      EXPECT_NEAR(curve.y[g], 3 - 2 * curve.x[g], 1e-9) << "span " << span;
      // Span 0.3 of 12 points interpolates: no residual degrees of freedom.
      if (span < 0.5) {
        EXPECT_TRUE(emu::is_missing(curve.clm_upper[g]));
      } else {
        EXPECT_NEAR(curve.clm_upper[g], curve.y[g], 1e-6) << "span " << span;
      }
    }
  }
}

TEST(Smoothers, PbsplineIsExactOnALine) {
  const auto x = line_x();
  std::vector<double> y;
  for (double v : x) y.push_back(3 - 2 * v);
  for (int knots : {0, 5, 100}) {
    emu::PbsplineOptions options;
    options.interior_knots = knots;
    const emu::FitCurve curve = emu::pbspline_curve(x, y, options);
    ASSERT_EQ(curve.y.size(), 201u);
    for (std::size_t g = 0; g < curve.x.size(); ++g) {
      EXPECT_NEAR(curve.y[g], 3 - 2 * curve.x[g], 1e-6) << "knots " << knots;
    }
  }
}

// The case of two points with confidence limits: the spline is their line, and its limits,
// which no error degree of freedom supports, are missing without a complaint of the library.
TEST(Smoothers, PbsplineThroughTwoPointsHasMissingLimits) {
  const std::vector<double> x = {69, 56.5};
  const std::vector<double> y = {112.5, 84};
  emu::PbsplineOptions options;
  options.interior_knots = 5;
  options.fit.clm = options.fit.cli = true;
  options.fit.grid_points = 50;
  emu::FitCurve curve;
  ASSERT_NO_THROW(curve = emu::pbspline_curve(x, y, options));
  ASSERT_EQ(curve.y.size(), 50u);
  for (size_t g = 0; g < curve.x.size(); ++g) {
    EXPECT_NEAR(curve.y[g], 84 + (curve.x[g] - 56.5) * 28.5 / 12.5, 1e-9);
    for (const auto* limits : {&curve.clm_lower, &curve.clm_upper, &curve.cli_lower, &curve.cli_upper})
      EXPECT_TRUE(emu::is_missing((*limits)[g]));
  }
  EXPECT_EQ(curve.limits_problem, emu::kNoErrorDegreesProblem);
}

// The degree of the spline pieces and the knot count shape the curve: constant pieces without
// interior knots are the mean, straight ones the least-squares line (no penalty binds them).
TEST(Smoothers, PbsplineDegreeAndKnots) {
  const std::vector<double> x = {0, 1, 2, 3, 4, 5};
  const std::vector<double> y = {1, 3, 2, 5, 4, 6};
  emu::PbsplineOptions options;
  options.interior_knots = 0;
  options.fit.grid_points = 11;
  options.degree = 0;
  for (double v : emu::pbspline_curve(x, y, options).y) EXPECT_NEAR(v, 3.5, 1e-9);
  options.degree = 1;
  const emu::FitCurve line = emu::pbspline_curve(x, y, options);
  const auto reference = emu::fit_polynomial(x, y, 1);
  ASSERT_TRUE(reference);
  ASSERT_EQ(line.y.size(), 11u);
  for (size_t g = 0; g < line.x.size(); ++g) EXPECT_NEAR(line.y[g], reference->predict(line.x[g]), 1e-9);
  // Ten cubic pieces bend where one straight piece cannot.
  options.degree = 3;
  options.interior_knots = 9;
  options.lambda = 1e-9;
  const emu::FitCurve bent = emu::pbspline_curve(x, y, options);
  ASSERT_EQ(bent.y.size(), 11u);
  EXPECT_NEAR(bent.y[2], 3, 1e-3);  // nearly through the point (1, 3): the grid steps by 0.5
  EXPECT_GT(std::fabs(bent.y[2] - line.y[2]), 0.5);
}

TEST(StudentT, QuantilesThatCannotBeComputedAreMissing) {
  EXPECT_NEAR(emu::t_quantile(0.975, 3), kT975df3, 1e-12);
  for (double df : {0.0, -1.0, 1e-3, 1e-12, emu::missing_value()}) {
    double t = 0;
    ASSERT_NO_THROW(t = emu::t_quantile(0.975, df)) << df;
    EXPECT_TRUE(emu::is_missing(t)) << df;
  }
}

// A sine with a deterministic wobble: the smooth stays near the sine, inside
// the data's range, with limits around it.
class NoisySine : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 60; ++i) {
      const double v = i * 0.1;
      x.push_back(v);
      y.push_back(std::sin(v) + 0.05 * ((i * 7) % 5 - 2));
    }
  }
  void check(const emu::FitCurve& curve, double tolerance) {
    ASSERT_EQ(curve.y.size(), 201u);
    for (std::size_t g = 0; g < curve.x.size(); ++g) {
      EXPECT_NEAR(curve.y[g], std::sin(curve.x[g]), tolerance) << "x " << curve.x[g];
      EXPECT_GE(curve.y[g], -1.2);
      EXPECT_LE(curve.y[g], 1.2);
      EXPECT_LT(curve.clm_lower[g], curve.y[g]);
      EXPECT_GT(curve.clm_upper[g], curve.y[g]);
      EXPECT_LT(curve.cli_lower[g], curve.clm_lower[g]);
      EXPECT_GT(curve.cli_upper[g], curve.clm_upper[g]);
    }
  }
  std::vector<double> x, y;
};

TEST_F(NoisySine, Loess) {
  emu::LoessOptions options;
  options.span = 0.3;
  options.fit.clm = options.fit.cli = true;
  check(emu::loess_curve(x, y, options), 0.1);
}

TEST_F(NoisySine, PenalizedSpline) {
  emu::PbsplineOptions options;
  options.fit.clm = options.fit.cli = true;
  check(emu::pbspline_curve(x, y, options), 0.1);
}

TEST_F(NoisySine, HeavyPenaltyTendsToTheRegressionLine) {
  emu::PbsplineOptions options;
  options.interior_knots = 10;
  options.lambda = 1e9;
  const emu::FitCurve spline = emu::pbspline_curve(x, y, options);
  const auto line = emu::fit_polynomial(x, y, 1);
  ASSERT_TRUE(line);
  for (std::size_t g = 0; g < spline.x.size(); g += 20)
    EXPECT_NEAR(spline.y[g], line->predict(spline.x[g]), 1e-3);
}

// An option the computation cannot take is named as the cause: a penalty that leaves of the data
// only rounding noise, an alpha whose quantile the doubles cannot resolve. Moderate values, and
// data that determine no curve whatever the option, name no option.
TEST_F(NoisySine, AnExtremeOptionIsNamedAsTheCause) {
  struct Case {
    const char* what;
    std::optional<double> lambda;
    double alpha;
    std::string curve_problem, limits_problem;
  };
  const Case cases[] = {
      {"a heavy penalty", 1e9, 0.05, "", ""},
      {"a penalty beyond rounding", 1e300, 0.05, emu::smoothing_problem(1e300, true), ""},
      {"an alpha beyond the doubles", std::nullopt, 1e-300, "", emu::alpha_problem(1e-300)},
      {"a small alpha the doubles resolve", std::nullopt, 1e-12, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emu::PbsplineOptions options;
    options.interior_knots = 10;
    options.lambda = c.lambda;
    options.fit.alpha = c.alpha;
    options.fit.clm = true;
    const emu::FitCurve spline = emu::pbspline_curve(x, y, options);
    EXPECT_EQ(spline.curve_problem, c.curve_problem);
    EXPECT_EQ(spline.y.empty(), !c.curve_problem.empty());
    EXPECT_EQ(spline.limits_problem, c.limits_problem);
    if (c.lambda) continue;
    emu::LoessOptions loess;
    loess.fit = options.fit;
    EXPECT_EQ(emu::loess_curve(x, y, loess).limits_problem, c.limits_problem);
    EXPECT_EQ(emu::regression_curve(x, y, 1, options.fit).limits_problem, c.limits_problem);
  }
  EXPECT_NE(emu::smoothing_problem(1e300, true).find("Smooth=1e+300; a smaller value"), std::string::npos);
  EXPECT_NE(emu::alpha_problem(1e-300).find("Alpha=1e-300 is too small"), std::string::npos);
  // Two points fit exactly leave no error degree of freedom, whatever the alpha.
  emu::FitOptions fit;
  fit.alpha = 1e-300;
  fit.clm = true;
  EXPECT_EQ(
      emu::regression_curve(std::vector<double>{1, 2}, std::vector<double>{3, 5}, 1, fit).limits_problem,
      emu::kNoErrorDegreesProblem);
}

TEST(Smoothers, OneDistinctXGivesNoCurve) {
  const std::vector<double> x = {2, 2, 2};
  const std::vector<double> y = {1, 2, 3};
  EXPECT_TRUE(emu::loess_curve(x, y, {}).y.empty());
  EXPECT_TRUE(emu::pbspline_curve(x, y, {}).y.empty());
  // The data are the cause, not the smoothness.
  emu::PbsplineOptions heavy;
  heavy.lambda = 1e300;
  EXPECT_EQ(emu::pbspline_curve(x, y, heavy).curve_problem, "");
}

}  // namespace

namespace {

TEST_F(NoisySine, LoessDefaultSpanIsTheAiccChoice) {
  const auto span = emu::loess_aicc_span(x, y);
  ASSERT_TRUE(span);
  // Curvature over most of a period rules out the widest spans.
  EXPECT_GE(*span, 0.1);
  EXPECT_LE(*span, 0.5);
  emu::LoessOptions chosen;
  chosen.span = *span;
  EXPECT_EQ(emu::loess_curve(x, y, {}).y, emu::loess_curve(x, y, chosen).y);
}

TEST(Smoothers, LoessSpanGrowsForAStraightTrend) {
  std::vector<double> x, y;
  for (int i = 0; i < 60; ++i) {
    x.push_back(i * 0.1);
    y.push_back(0.5 * i * 0.1 + 0.05 * ((i * 7) % 5 - 2));
  }
  const auto span = emu::loess_aicc_span(x, y);
  ASSERT_TRUE(span);
  EXPECT_GE(*span, 0.6);
}

}  // namespace
