#include <gtest/gtest.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <limits>
#include <vector>

#include "emu/stats/computed.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The ellipse worked out from its definition over the rows repeated by their frequencies:
// plain means and covariances (divisor n - 1), the covariance's Cholesky factor, and the
// radius from Boost's F(2, n - 2) quantile: r^2 = 2 (n - 1) / (n (n - 2)) F(1 - alpha),
// times n + 1 for a prediction ellipse.
emu::Ellipse reference(const std::vector<double>& x, const std::vector<double>& y,
                       const std::vector<double>& f, double alpha, bool of_mean) {
  std::vector<double> xs, ys;
  for (size_t i = 0; i < x.size(); ++i)
    for (int k = 0; k < (f.empty() ? 1 : static_cast<int>(f[i])); ++k)
      if (!std::isnan(x[i]) && !std::isnan(y[i])) xs.push_back(x[i]), ys.push_back(y[i]);
  const double n = static_cast<double>(xs.size());
  emu::Ellipse e;
  for (size_t i = 0; i < xs.size(); ++i) e.mean_x += xs[i] / n, e.mean_y += ys[i] / n;
  double sxx = 0, syy = 0, sxy = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    sxx += (xs[i] - e.mean_x) * (xs[i] - e.mean_x);
    syy += (ys[i] - e.mean_y) * (ys[i] - e.mean_y);
    sxy += (xs[i] - e.mean_x) * (ys[i] - e.mean_y);
  }
  sxx /= n - 1, syy /= n - 1, sxy /= n - 1;
  e.a = std::sqrt(sxx);
  e.b = sxy / e.a;
  e.c = std::sqrt(syy - e.b * e.b);
  const double q = boost::math::quantile(boost::math::fisher_f(2, n - 2), 1 - alpha);
  e.radius = std::sqrt(2 * (n - 1) / (n * (n - 2)) * q * (of_mean ? 1 : n + 1));
  return e;
}

struct EllipseCase {
  const char* what;
  std::vector<double> x, y, freq;
  double alpha;
  bool of_mean;
};

TEST(Ellipse, MomentsAndRadiusAgreeWithTheirDefinition) {
  const EllipseCase cases[] = {
      // clang-format off
      // Means (1, 1), covariance 4/3 I: a = c = sqrt(4/3), b = 0; F(2, 2) at 0.95 is 19, so
      // r^2 = 2 * 3 / 8 * 19 * 5 = 71.25 (checked by hand below as well).
      {"the corners of a square", {0, 2, 0, 2}, {0, 0, 2, 2}, {}, 0.05, false},
      // Means (1.5, 1.5), sxx = syy = 5/3, sxy = 4/3: b = (4/3)/sqrt(5/3), c = sqrt(3/5);
      // F(2, 2) at 0.9 is 9, r^2 = 0.75 * 9.
      {"a tilted cloud, the mean's ellipse at alpha 0.1", {0, 1, 2, 3}, {0, 1, 3, 2}, {}, 0.1, true},
      // As the six rows (0,0) (0,0) (2,0) (0,2) (2,2) (2,2): n = 6, sxx = syy = 1.2, sxy = 0.4.
      {"frequencies count each row as often as they say", {0, 2, 0, 2}, {0, 0, 2, 2}, {2, 1, 1, 2}, 0.05, false},
      // A frequency below 1 leaves its row out, a fraction is cut to a whole number.
      {"frequencies cut and rows left out", {0, 2, 0, 2, 9}, {0, 0, 2, 2, 9}, {2, 1, 1, 2.7, 0.5}, 0.05, true},
      {"pairs with a missing value are left out", {0, 2, NaN, 0, 2, 5}, {0, 0, 4, 2, 2, NaN}, {}, 0.05, false},
      // clang-format on
  };
  for (const EllipseCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<emu::Ellipse> got =
        emu::ellipse_of(c.x, c.y, emu::RowWeights{c.freq, {}}, c.alpha, c.of_mean);
    ASSERT_TRUE(got.has_value());
    const emu::Ellipse want = reference(c.x, c.y, c.freq, c.alpha, c.of_mean);
    EXPECT_NEAR(got->mean_x, want.mean_x, 1e-12);
    EXPECT_NEAR(got->mean_y, want.mean_y, 1e-12);
    EXPECT_NEAR(got->a, want.a, 1e-12);
    EXPECT_NEAR(got->b, want.b, 1e-12);
    EXPECT_NEAR(got->c, want.c, 1e-12);
    EXPECT_NEAR(got->radius, want.radius, 1e-9 * want.radius);
  }
}

TEST(Ellipse, TheSquaresFiguresByHand) {
  const std::vector<double> x{0, 2, 0, 2}, y{0, 0, 2, 2};
  const std::optional<emu::Ellipse> prediction = emu::ellipse_of(x, y, {}, 0.05, false);
  const std::optional<emu::Ellipse> mean = emu::ellipse_of(x, y, {}, 0.05, true);
  ASSERT_TRUE(prediction && mean);
  EXPECT_DOUBLE_EQ(prediction->a, std::sqrt(4.0 / 3));
  EXPECT_DOUBLE_EQ(prediction->b, 0);
  EXPECT_DOUBLE_EQ(prediction->c, std::sqrt(4.0 / 3));
  EXPECT_NEAR(prediction->radius, std::sqrt(71.25), 1e-12);
  // The mean's ellipse is sqrt(n + 1) = sqrt(5) times smaller: r^2 = 14.25.
  EXPECT_NEAR(mean->radius, std::sqrt(14.25), 1e-12);
}

TEST(Ellipse, PairsThatDetermineNone) {
  const EllipseCase cases[] = {
      {"two pairs", {0, 1}, {0, 1}, {}, 0.05, false},
      {"three pairs, one missing", {0, 1, NaN}, {0, 1, 2}, {}, 0.05, false},
      {"points on a line", {0, 1, 2, 3}, {1, 3, 5, 7}, {}, 0.05, false},
      {"X constant", {4, 4, 4, 4}, {0, 1, 3, 2}, {}, 0.05, false},
      {"Y constant", {0, 1, 3, 2}, {4, 4, 4, 4}, {}, 0.05, false},
      {"every row left out by its frequency", {0, 2, 0, 2}, {0, 0, 2, 2}, {0, 0, 0, 0}, 0.05, false},
  };
  for (const EllipseCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(emu::ellipse_of(c.x, c.y, emu::RowWeights{c.freq, {}}, c.alpha, c.of_mean).has_value());
  }
}

TEST(Ellipse, OutlineClosesOnTheEllipse) {
  const std::optional<emu::Ellipse> e =
      emu::ellipse_of(std::vector<double>{0, 1, 2, 3}, std::vector<double>{0, 1, 3, 2}, {}, 0.05, false);
  ASSERT_TRUE(e.has_value());
  std::vector<double> x{-1}, y{-1};  // appended to what is there
  emu::ellipse_outline(*e, 201, x, y);
  ASSERT_EQ(x.size(), 202u);
  ASSERT_EQ(y.size(), 202u);
  // The covariance matrix S = [5/3 4/3; 4/3 5/3] has the inverse [5 -4; -4 5] / 3: every
  // point p of the outline has (p - mean)' S^-1 (p - mean) = r^2.
  for (size_t i = 1; i < x.size(); ++i) {
    const double dx = x[i] - 1.5, dy = y[i] - 1.5;
    EXPECT_NEAR((5 * dx * dx - 8 * dx * dy + 5 * dy * dy) / 3, e->radius * e->radius, 1e-9) << "point " << i;
  }
  // From angle 0 (the mean plus r times the factor's first column) round to the same point.
  EXPECT_DOUBLE_EQ(x[1], 1.5 + e->radius * std::sqrt(5.0 / 3));
  EXPECT_NEAR(x[201], x[1], 1e-12);
  EXPECT_NEAR(y[201], y[1], 1e-12);
  // A quarter of the way round (point 50 of 200 steps): the mean plus r times the second column.
  EXPECT_NEAR(x[51], 1.5, 1e-12);
  EXPECT_NEAR(y[51], 1.5 + e->radius * std::sqrt(3.0 / 5), 1e-12);
}

}  // namespace
