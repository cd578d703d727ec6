// Rows of weight 0 by the one rule of every computation (README.md, "Rows of weight 0"): they
// count in N, add nothing to a sum, and the range and the distinct values are those of the rows
// that weigh. Figures worked out by hand from the small sets below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "emu/stats/computed.h"
#include "emu/stats/summary.h"

namespace {

// y = 3, 4, 5, 3.5 weighing 1, 2, 1, 1 beside 40 of weight 0: N = 5, W = 5, mean 19.5 / 5 = 3.9,
// S = 0.81 + 2 * 0.01 + 1.21 + 0.16 = 2.2, the spread sqrt((5 / 4) * 2.2 / 5) = sqrt(0.55).
const std::vector<double> kY = {3, 4, 5, 3.5, 40};
const std::vector<double> kV = {1, 2, 1, 1, 0};

// The density and the box table give one N, one mean and one STD; the box's quartiles, whiskers,
// outliers and extremes are of the rows that weigh (40 is none of them: it weighs nothing).
TEST(RowsOfWeight0, CountInNAndAddNothing) {
  const emu::RowWeights weights{{}, kV};
  const std::optional<emu::NormalParameters> normal = emu::estimate_normal(kY, weights);
  ASSERT_TRUE(normal);
  EXPECT_DOUBLE_EQ(normal->mean, 3.9);
  EXPECT_DOUBLE_EQ(normal->std_dev, std::sqrt(0.55));
  const std::optional<emu::BoxStatistics> box = emu::box_statistics(kY, weights);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->n, 5);
  EXPECT_EQ(box->sum_weights, 5);
  EXPECT_EQ(box->mean, normal->mean);
  EXPECT_EQ(box->std_dev, normal->std_dev);
  // Cumulative weights 1, 2, 4, 5 at 3, 3.5, 4, 5: Q1 reaches 1.25 at 3.5, the median 2.5 and
  // Q3 3.75 at 4.
  EXPECT_EQ(box->q1, 3.5);
  EXPECT_EQ(box->median, 4);
  EXPECT_EQ(box->q3, 4);
  // Q3 + 1.5 IQR = 4.75: the whisker ends at 4, and 5 is the one outlier.
  EXPECT_EQ(box->min, 3);
  EXPECT_EQ(box->max, 4);
  EXPECT_EQ(box->outliers, std::vector<double>{5});
  EXPECT_EQ(box->data_min, 3);
  EXPECT_EQ(box->data_max, 5);
  // Without the row of weight 0 the spread is sqrt((4 / 3) * 2.2 / 5): N counts it.
  const std::optional<emu::BoxStatistics> without =
      emu::box_statistics(std::span(kY).first(4), {{}, std::span(kV).first(4)});
  ASSERT_TRUE(without);
  EXPECT_EQ(without->n, 4);
  EXPECT_DOUBLE_EQ(without->std_dev, std::sqrt(4.0 / 3 * 2.2 / 5));
}

// A histogram's bins cover the values that weigh, for N counting every row: a width of 1 from
// half a width above 3 reaches past 5, on an edge, in three bins (not 38 up to 40); the automatic bins are
// the rule's over 3 to 5 for the 5 values, the row of weight 0 among them; bins that leave out only the row
// of weight 0 hold every value.
TEST(RowsOfWeight0, HistogramBinsSpanTheValuesThatWeigh) {
  const emu::RowWeights weights{{}, kV};
  emu::BinRequest width;
  width.width = 1;
  const emu::Histogram given = emu::compute_histogram(kY, weights, width, emu::HistogramScale::Percent);
  ASSERT_EQ(given.problem, "");
  EXPECT_EQ(given.midpoints, (std::vector<double>{3.5, 4.5, 5.5}));
  EXPECT_EQ(given.counts, (std::vector<double>{2, 2, 1}));
  EXPECT_EQ(given.heights, (std::vector<double>{40, 40, 20}));
  EXPECT_EQ(given.total, 5);
  EXPECT_EQ(given.observations, 5);
  const emu::Histogram automatic = emu::compute_histogram(kY, weights, {}, emu::HistogramScale::Count);
  ASSERT_EQ(automatic.problem, "");
  // The rule over 3 to 5 for the 5 values: 3 provisional bins of 0.67, rounded to 0.6, midpoints
  // from 3.3 (the multiple of 0.3 above 3); 5 half widths to 4.8 leave 0.3 below and 0.2 above,
  // so the start moves down to 3: 4 bins.
  EXPECT_EQ(automatic.bins.count, 4);
  EXPECT_NEAR(automatic.bins.start, 3, 1e-15);
  EXPECT_NEAR(automatic.bins.width, 0.6, 1e-15);
  // Bins given by all three options that end below 40 hold what weighs.
  const emu::Histogram three = emu::compute_histogram(kY, weights, {2, 3.5, 1}, emu::HistogramScale::Count);
  ASSERT_EQ(three.problem, "");
  EXPECT_EQ(three.counts, (std::vector<double>{2, 3}));
}

// A heat map's axes and cells are those of the rows that weigh: the row at (9, 9) of weight 0 has
// neither a bin nor a cell, discrete or not; its percentages are of W.
TEST(RowsOfWeight0, HeatMapCellsAreThoseOfTheRowsThatWeigh) {
  const std::vector<double> x = {1, 2, 2, 9}, y = {1, 1, 2, 9}, w = {1, 2, 3, 0};
  for (const bool discrete : {true, false}) {
    SCOPED_TRACE(discrete);
    emu::HeatMapRequest request;
    request.discrete_x = request.discrete_y = discrete;
    if (!discrete) request.x.width = request.y.width = 1;
    request.statistic = emu::CellStatistic::Percent;
    const emu::HeatMap map = emu::compute_heat_map(x, y, {}, {{}, w}, request);
    ASSERT_EQ(map.problem, "");
    EXPECT_EQ(map.x_bins.count, 2);
    EXPECT_EQ(map.y_bins.count, 2);
    const double at = discrete ? 0 : 0.5;  // bins of width 1 from 1: midpoints 1.5 and 2.5
    EXPECT_EQ(map.x, (std::vector<double>{1 + at, 2 + at, 2 + at}));
    EXPECT_EQ(map.y, (std::vector<double>{1 + at, 1 + at, 2 + at}));
    EXPECT_EQ(map.value, (std::vector<double>{100.0 / 6, 200.0 / 6, 300.0 / 6}));
  }
}

// An ellipse's covariance is over N - 1 with the row of weight 0 counted: the four corners of the
// unit square weighing 1 beside (100, 100) of weight 0 have the means 0.5 and S_xx = S_yy = 1 / 4
// (four times 0.25 over 5 - 1), not 1 / 3.
TEST(RowsOfWeight0, AnEllipseCountsThemInN) {
  const std::vector<double> x = {0, 1, 0, 1, 100}, y = {0, 0, 1, 1, 100}, w = {1, 1, 1, 1, 0};
  const std::optional<emu::Ellipse> e = emu::ellipse_of(x, y, {{}, w}, 0.05, false);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->mean_x, 0.5);
  EXPECT_EQ(e->mean_y, 0.5);
  EXPECT_DOUBLE_EQ(e->a, 0.5);
  EXPECT_DOUBLE_EQ(e->c, 0.5);
}

// Rows that all weigh 0 leave nothing to draw, in the words of the host's note.
TEST(RowsOfWeight0, AllOfWeight0DrawNothing) {
  const std::vector<double> zero(kY.size(), 0.0);
  const emu::Histogram histogram = emu::compute_histogram(kY, {{}, zero}, {}, emu::HistogramScale::Count);
  EXPECT_EQ(histogram.problem, "every value is of weight 0, which adds nothing");
  EXPECT_TRUE(histogram.midpoints.empty());
  EXPECT_EQ(histogram.observations, 5);
  const emu::HeatMap map = emu::compute_heat_map(kY, kY, {}, {{}, zero}, {});
  EXPECT_EQ(map.problem, "every value is of weight 0, which adds nothing");
  EXPECT_FALSE(emu::box_statistics(kY, {{}, zero}));
}

// WEIGHT= enters a summary only through a statistic of an analysis variable: a count of rows
// (variable 0, as a chart without a response asks) takes none.
TEST(RowsOfWeight0, ASummaryOfCountsDoesNotWeigh) {
  struct Case {
    const char* what;
    int weight_variable;
    int analysis_variable;
    int statistic;
    bool weighs;
  };
  const Case cases[] = {
      {"a count of rows", 3, 0, static_cast<int>(emu::StatCode::Count), false},
      {"a sum", 3, 2, static_cast<int>(emu::StatCode::Sum), true},
      {"a count of a variable", 3, 2, static_cast<int>(emu::StatCode::Count), true},
      {"a sum without WEIGHT=", 0, 2, static_cast<int>(emu::StatCode::Sum), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emu::SummaryEngine engine;
    engine.set_weight_variable(c.weight_variable);
    const emu::SummaryHandle table = engine.new_table();
    const emu::SummaryHandle analysis = engine.new_analysis();
    const emu::SummaryHandle variable = engine.set_analysis(analysis, c.analysis_variable);
    engine.request_stat(analysis, c.statistic, variable, 0);
    EXPECT_FALSE(engine.weighs());  // not until a table takes the analysis
    engine.table_add_analysis(table, analysis);
    EXPECT_EQ(engine.weighs(), c.weighs);
  }
}

}  // namespace
