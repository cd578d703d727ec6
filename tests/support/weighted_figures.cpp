/*
 * Compares the computed columns of a published table with the constants of the header for one
 * panel cell. Each check walks its list of figures, skips the entries of other cells and, where
 * the plot has groups or categories, picks their rows in table order, so that a position in the
 * list of rows is a position on the curve or in the box. `cell` must be spelled as in those lists
 * ("", "u" or "v"), since it selects the entries to compare.
 */
#include "tests/support/weighted_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <boost/math/distributions/students_t.hpp>

namespace vutest::weighted {
namespace {

// The rows of the table whose column `column` holds `value` and whose `present` is a number.
std::vector<size_t> rows_where(const PublishedTable& table, const std::string& column,
                               const std::string& value, const std::string& present) {
  std::vector<size_t> rows;
  for (size_t r = 0; r < table.rows.size(); ++r)
    if (table.text(r, column) == value && !table.is_null(r, present)) rows.push_back(r);
  return rows;
}

}  // namespace

void check_fits(const PublishedTable& table, const std::string& prefix, const std::string& cell, bool loess) {
  for (const Fit& fit : kFits) {
    if (fit.cell != cell) continue;
    SCOPED_TRACE(std::string("group ") + fit.group);
    const std::vector<size_t> rows = rows_where(table, prefix + "_GP", fit.group, prefix + "__X");
    // A failed ASSERT leaves the function, so front() and back() below never meet an empty list.
    ASSERT_EQ(rows.size(), 201u);
    const size_t first = rows.front(), last = rows.back();
    EXPECT_EQ(table.number(first, prefix + "__X"), fit.lo);
    EXPECT_EQ(table.number(last, prefix + "__X"), fit.hi);
    if (loess) {
      EXPECT_NEAR(table.number(first, prefix + "__Y"), fit.loess_lo, 1e-12);
      EXPECT_NEAR(table.number(last, prefix + "__Y"), fit.loess_hi, 1e-12);
      // The figures for loess hold only the two ends of the curve; the confidence limits below are
      // for the regression.
      continue;
    }
    // The 0.975 quantile leaves 2.5% in each tail, for two-sided 95% limits. Group B of cell u has
    // df = 2, so t is about 4.303 and the upper limit at X=1 is 8.9636 + 4.303 * 0.0813, about
    // 9.3135.
    const double t = boost::math::quantile(boost::math::students_t(fit.df), 0.975);
    EXPECT_NEAR(table.number(first, prefix + "__Y"), fit.fit_lo, 1e-12);
    EXPECT_NEAR(table.number(last, prefix + "__Y"), fit.fit_hi, 1e-12);
    EXPECT_NEAR(table.number(first, prefix + "__CLMLU"), fit.fit_lo + t * fit.se_lo, 1e-12);
    EXPECT_NEAR(table.number(last, prefix + "__CLMLL"), fit.fit_hi - t * fit.se_hi, 1e-12);
  }
}

void check_boxes(const PublishedTable& table, const std::string& prefix, const std::string& cell) {
  for (const Box& box : kBoxes) {
    if (box.cell != cell) continue;
    SCOPED_TRACE(std::string("category ") + box.category);
    const std::vector<size_t> rows = rows_where(table, prefix + "__X", box.category, prefix + "__Y");
    ASSERT_EQ(rows.size(), 6u);
    // Rows are matched to values[] by position, so the table must hold the six statistics in this
    // order.
    const char* statistics[] = {"MIN", "Q1", "MEDIAN", "MEAN", "Q3", "MAX"};
    const double values[] = {box.min, box.q1, box.median, box.mean, box.q3, box.max};
    for (size_t k = 0; k < 6; ++k) {
      // The panel procedure's read-back pads the statistic to its column's length.
      std::string statistic = table.text(rows[k], prefix + "_ST");
      while (!statistic.empty() && statistic.back() == ' ') statistic.pop_back();
      EXPECT_EQ(statistic, statistics[k]);
      EXPECT_NEAR(table.number(rows[k], prefix + "__Y"), values[k], 1e-12) << statistics[k];
    }
  }
}

void check_density(const PublishedTable& table, const std::string& prefix, const std::string& cell) {
  for (const Density& density : kDensities) {
    if (density.cell != cell) continue;
    // Rows are addressed directly, with no group filter: the curve must start at row 0 and reach
    // the end of its range at row 200.
    for (size_t r : {size_t{0}, size_t{200}}) {
      const double x = table.number(r, prefix + "__X");
      EXPECT_EQ(x, r == 0 ? density.lo : density.hi);
      // For cell u at x = 1.2, z is (1.2 - 7.9333) / 3.7090 = -1.8154, and the height comes to
      // about 0.0207.
      const double z = (x - density.mean) / density.sd;
      EXPECT_NEAR(table.number(r, prefix + "__Y"),
                  std::exp(-z * z / 2) / (density.sd * std::sqrt(2 * std::numbers::pi)), 1e-15);
    }
  }
}

void check_ellipses(const PublishedTable& table, const std::string& prefix, const std::string& cell) {
  for (const Ellipse& ellipse : kEllipses) {
    if (ellipse.cell != cell) continue;
    SCOPED_TRACE(std::string("group ") + ellipse.group);
    const std::vector<size_t> rows = rows_where(table, prefix + "_GP", ellipse.group, prefix + "__X");
    ASSERT_EQ(rows.size(), 201u);
    EXPECT_NEAR(table.number(rows[0], prefix + "__X"), ellipse.x0, 1e-12);
    EXPECT_NEAR(table.number(rows[0], prefix + "__Y"), ellipse.y0, 1e-12);
    // 201 points make 200 steps round the outline, so index 100 is half way.
    EXPECT_NEAR(table.number(rows[100], prefix + "__X"), ellipse.x_half, 1e-12);
  }
}

void check_histogram_totals(const PublishedTable& table, const std::string& prefix, const std::string& cell) {
  for (const HistogramTotal& histogram : kHistogramTotals) {
    if (histogram.cell != cell) continue;
    SCOPED_TRACE(std::string("group ") + histogram.group);
    double counts = 0, percents = 0;
    for (size_t r : rows_where(table, prefix + "_GP", histogram.group, prefix + "__X")) {
      counts += table.number(r, prefix + "__COUNT");
      percents += table.number(r, prefix + "__Y");
    }
    // For all rows, group B gives 2 + 2 + 1 + 1.5 + 1 + 2 = 9.5. The percentages are of the
    // group's own total, so they reach 100 in each group.
    EXPECT_NEAR(counts, histogram.total, 1e-12);
    EXPECT_NEAR(percents, 100, 1e-12);
  }
}

}  // namespace vutest::weighted
