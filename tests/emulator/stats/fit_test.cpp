#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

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
                      PolynomialCase{"TwoPoints", 1, {-3, 7}, {5, -2}, 1e-9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Regression, TooFewDistinctValuesGiveNoFit) {
  const std::vector<double> x = {1, 1, 2, 2};
  const std::vector<double> y = {1, 2, 3, 4};
  EXPECT_FALSE(emu::fit_polynomial(x, y, 2));
  EXPECT_FALSE(emu::fit_polynomial(x, y, 4));
  EXPECT_TRUE(emu::regression_curve(x, y, 2, {}).y.empty());
}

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

TEST(Smoothers, OneDistinctXGivesNoCurve) {
  const std::vector<double> x = {2, 2, 2};
  const std::vector<double> y = {1, 2, 3};
  EXPECT_TRUE(emu::loess_curve(x, y, {}).y.empty());
  EXPECT_TRUE(emu::pbspline_curve(x, y, {}).y.empty());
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
