/*
 * Compares the first and last of a curve's 201 rows with known figures, finding the columns by
 * prefix and suffix.
 */
#include "tests/support/fit_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vutest::fits {

void check_curve_ends(const PublishedTable& table, const CurveEnds& figures) {
  const std::string prefix = figures.prefix;
  // Wrong x values stop the check, as the figures hold only at 1 and 12.
  ASSERT_EQ(table.number(0, prefix + "__X"), 1);
  ASSERT_EQ(table.number(200, prefix + "__X"), 12);
  EXPECT_NEAR(table.number(0, prefix + "__Y"), figures.fit_lo, 1e-10);
  EXPECT_NEAR(table.number(200, prefix + "__Y"), figures.fit_hi, 1e-10);
  const double ends[2][3] = {{0, figures.lower_lo, figures.upper_lo},
                             {200, figures.lower_hi, figures.upper_hi}};
  for (const auto& [row, lower, upper] : ends) {
    const auto r = static_cast<size_t>(row);
    // A NaN lower limit stands for both limits, and the table must then hold nulls.
    if (std::isnan(lower)) {
      EXPECT_TRUE(table.is_null(r, prefix + "__CLMLL"));
      EXPECT_TRUE(table.is_null(r, prefix + "__CLMLU"));
      continue;
    }
    EXPECT_NEAR(table.number(r, prefix + "__CLMLL"), lower, 1e-10);
    EXPECT_NEAR(table.number(r, prefix + "__CLMLU"), upper, 1e-10);
  }
}

}  // namespace vutest::fits
