#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "emu/stats/computed.h"
#include "emu/stats/missing.h"

namespace {

const double M = emu::missing_value();

struct BoxCase {
  const char* what;
  std::vector<double> values;
  double min, q1, median, mean, q3, max;
  std::vector<double> outliers;
};

TEST(BoxStatistics, QuartilesWhiskersAndOutliers) {
  const double big = std::numeric_limits<double>::max();
  const BoxCase cases[] = {
      {"one value", {4}, 4, 4, 4, 4, 4, 4, {}},
      // n p whole: the mean of the two values around it.
      {"four values", {4, 1, 3, 2}, 1, 1.5, 2.5, 2.5, 3.5, 4, {}},
      // n p not whole: the value above it.
      {"five values", {5, 1, 4, 2, 3}, 1, 2, 3, 3, 4, 5, {}},
      {"missing values are left out", {M, 2, M, 1, 3}, 1, 1, 2, 2, 3, 3, {}},
      // Quartiles 2 and 6: fences -4 and 12; the whiskers end at the last values inside.
      {"values beyond the fences", {-5, 2, 2, 3, 4, 4, 30, 8}, 2, 2, 3.5, 6, 6, 8, {-5, 30}},
      {"values at the ends of the double range", {-big, big}, -big, -big, 0, 0, big, big, {}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<emu::BoxStatistics> box = emu::box_statistics(c.values);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->min, c.min);
    EXPECT_EQ(box->q1, c.q1);
    EXPECT_EQ(box->median, c.median);
    EXPECT_EQ(box->mean, c.mean);
    EXPECT_EQ(box->q3, c.q3);
    EXPECT_EQ(box->max, c.max);
    EXPECT_EQ(box->outliers, c.outliers);
  }
}

TEST(BoxStatistics, NoValueGivesNoBox) {
  EXPECT_FALSE(emu::box_statistics(std::vector<double>{}).has_value());
  EXPECT_FALSE(emu::box_statistics(std::vector<double>{M, M}).has_value());
}

}  // namespace
