// VUCHART steps whose plots the renderer computes per group, with frequencies and weights:
// the computed columns against the figures numpy gives for the rows, and the heat map's cells.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "emu/stats/computed.h"
#include "tests/support/fit_figures.h"
#include "tests/support/host_session.h"
#include "tests/support/library_steps.h"
#include "tests/support/option_figures.h"
#include "tests/support/published_tables.h"
#include "tests/support/scale_cases.h"
#include "tests/support/weighted_figures.h"

namespace {

namespace weighted = vutest::weighted;
namespace fits = vutest::fits;
namespace scales = vutest::scales;

class ComputedPlotsTest : public vutest::TemplateStepTest {
 protected:
  ComputedPlotsTest() : vutest::TemplateStepTest("vuchart_computed") { write_file("w.csv", weighted::kData); }

  // The one table the step published with its template.
  vutest::PublishedTable drawn_table(const std::string& statement, const std::string& data = "w") {
    const emu::StepOutcome outcome = run("proc vuchart data=" + data + "; " + statement + "; run;");
    EXPECT_EQ(outcome.return_code, 0);
    for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(vutest::module_messages(host), std::vector<std::string>{});
    std::vector<std::string> lines;
    std::ifstream in(out_dir / ("step" + std::to_string(host.step_number()) + ".renders.jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<vutest::PublishedTable> tables = vutest::published_tables(lines, "VUChart");
    EXPECT_EQ(tables.size(), 1u);
    return tables.empty() ? vutest::PublishedTable{} : tables.front();
  }
};

TEST_F(ComputedPlotsTest, GroupedAndWeightedPlotsMatchTheIndependentFigures) {
  using Check = std::function<void(const vutest::PublishedTable&)>;
  struct Case {
    const char* statement;
    Check check;
  };
  const Case cases[] = {
      {"reg x=x y=y / group=g freq=f weight=w clm",
       [](const auto& table) { weighted::check_fits(table, "REGRESSION_REG", "", false); }},
      {"loess x=x y=y / group=g smooth=1 weight=w",
       [](const auto& table) { weighted::check_fits(table, "LOESS_LOESS", "", true); }},
      {"vbox y / category=g freq=f weight=w",
       [](const auto& table) { weighted::check_boxes(table, "BOX_VBOX", ""); }},
      {"density y / freq=f weight=w",
       [](const auto& table) { weighted::check_density(table, "NORMLD_DENSITY", ""); }},
      {"ellipse x=x y=y / group=g freq=f",
       [](const auto& table) { weighted::check_ellipses(table, "ELLIPSE_ELLIPSE", ""); }},
      {"histogram x / group=g freq=f weight=w",
       [](const auto& table) { weighted::check_histogram_totals(table, "BIN_HISTOGRAM", ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    c.check(drawn_table(c.statement));
  }
}

// Rows of weight 0 left out of every fit's count, local parabolas and robustness iterations of
// loess, and the spline's cross-validation over the rows: the curves' ends against numpy. A
// fit with no error degree of freedom left draws its curve without limits, and says so.
TEST_F(ComputedPlotsTest, FitOptionsAndWeightsMatchTheIndependentFigures) {
  write_file("fits.csv", fits::kData);
  for (const fits::CurveEnds& c : fits::kCurveEnds) {
    SCOPED_TRACE(c.statement);
    const bool limits = !std::isnan(c.lower_lo);
    std::optional<vutest::ExpectRenderWarnings> expected;
    if (!limits) {
      expected.emplace(std::vector<std::string>{
          "WARNING: Renderer, RegressionPlot REG: its limits are missing: the fit leaves too few error degrees of freedom."});
    }
    const vutest::PublishedTable table = drawn_table(c.statement, "fits");
    fits::check_curve_ends(table, c);
  }
}

// A smoothness that the cross-validation finds at the least end of its grid is noted, naming the
// plot.
TEST_F(ComputedPlotsTest, ASplineSmoothnessAtTheLeastEndOfTheSearchIsNoted) {
  write_file("fits.csv", fits::kData);
  const std::string warning =
      "WARNING: Renderer, PBSplinePlot PBSPLINE: " + std::string(emu::kLeastSmoothingNote) + ".";
  const vutest::ExpectRenderWarnings expected({warning});
  (void)drawn_table("pbspline x=x y=z / nknots=10", "fits");
  EXPECT_TRUE(logged(warning));
}

// Bins one wide from 1 hold each group's frequencies (numpy.histogram of x with the
// frequencies as weights); the groups come as the rows show them.
TEST_F(ComputedPlotsTest, GroupedHistogramCountsEachGroupInTheSameBins) {
  const vutest::PublishedTable table =
      drawn_table("histogram x / group=g freq=f binstart=1 binwidth=1 scale=count");
  const double counts[2][8] = {{2, 1, 1, 3, 1, 2, 0, 0}, {1, 3, 2, 1, 4, 1, 2, 1}};
  const char* groups[2] = {"B", "A"};
  for (size_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(table.text(k, "BIN_HISTOGRAM_GP"), groups[k / 8]);
    EXPECT_EQ(table.number(k, "BIN_HISTOGRAM__X"), static_cast<double>(k % 8 + 1));
    EXPECT_EQ(table.number(k, "BIN_HISTOGRAM__Y"), counts[k / 8][k % 8]);
  }
  EXPECT_EQ(table.rows.size(), 16u);
}

// Cells 4 wide in X from 0 and 10 high in Y from 0 (numpy.histogram2d with the frequencies
// times the weights): one row per cell that holds a value.
TEST_F(ComputedPlotsTest, HeatMapCellsAddFrequenciesTimesWeights) {
  const vutest::PublishedTable table =
      drawn_table("heatmap x=x y=y / freq=f weight=w xbinsize=4 ybinsize=10");
  const double expected[][3] = {{2, 5, 11.5}, {6, 5, 6}, {6, 15, 6.25}, {10, 15, 3}};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(table.number(k, "BIN2D_HEATMAP__X"), expected[k][0]);
    EXPECT_EQ(table.number(k, "BIN2D_HEATMAP__Y"), expected[k][1]);
    EXPECT_EQ(table.number(k, "BIN2D_HEATMAP_CR"), expected[k][2]);
  }
  for (size_t k = 4; k < table.rows.size(); ++k) EXPECT_TRUE(table.is_null(k, "BIN2D_HEATMAP_CR"));
}

// The kernel's constant and shape, the box's percentile definition and whiskers, and the heat
// map's bins and colour statistic, as the statements ask.
TEST_F(ComputedPlotsTest, OptionsOfKernelBoxAndHeatMapChangeTheFigures) {
  write_file("o.csv", vutest::options::kData);
  for (const vutest::options::Figures& figures : vutest::options::figures()) {
    SCOPED_TRACE(figures.statement);
    vutest::options::check(drawn_table(figures.statement, "o"), figures);
  }
}

// A density stands on the bars of the first histogram of its own variable, wherever that histogram
// stands, else of the first histogram: their width and scale, and on a count scale the total its
// own FREQ= and WEIGHT= give its values.
TEST_F(ComputedPlotsTest, ADensityStandsOnTheBarsOfItsOwnHistogram) {
  for (const scales::DensityCase& c : scales::density_cases()) {
    SCOPED_TRACE(c.statements);
    scales::check_density(drawn_table(c.statements), c, "");
  }
}

// Large frequencies of few distinct values: the automatic bins are the rule's over the 570 rows,
// whatever their frequencies. Ages 0 to 90: 11 provisional bins of 8.2, rounded to 8, midpoints
// from 4; 21 half widths to 88 leave 4 below and 2 above, so the start moves down to 0: 12 bins,
// edges -4, 4, ..., 92, 20 and 60 on edges in the bin above. Years 1850 to 1990: 11 of 12.7,
// rounded to 12, midpoints from 1854 (the multiple of 6 above 1850), 22 half widths to 1986: 12
// bins, edges 1848, 1860, ..., 1992, 1860, 1920 and 1980 on edges in the bin above.
TEST_F(ComputedPlotsTest, LargeFrequenciesGetTheRulesBinsOverTheRows) {
  write_file("population.csv", scales::population_csv());
  const auto age_bin = [](double age) { return std::floor((age + 4) / 8) * 8; };
  const auto year_bin = [](double year) { return 1854 + std::floor((year - 1848) / 12) * 12; };
  scales::expect_cells(
      scales::cells_of(drawn_table("heatmap x=age y=year / freq=people", "population"), "BIN2D_HEATMAP"),
      scales::population_cells(age_bin, year_bin));
  const vutest::PublishedTable bars = drawn_table("histogram age / freq=people scale=count", "population");
  const std::vector<double> people = scales::people_by_age();
  ASSERT_EQ(people.size(), 19u);
  std::vector<double> per_bin(12, 0);
  for (size_t a = 0; a < people.size(); ++a)
    per_bin[static_cast<size_t>(age_bin(5.0 * static_cast<double>(a)) / 8)] += people[a];
  for (size_t k = 0; k < bars.rows.size(); ++k) {
    if (k >= per_bin.size()) {
      EXPECT_TRUE(bars.is_null(k, "BIN_Histogram1__X")) << k;
      continue;
    }
    EXPECT_EQ(bars.number(k, "BIN_Histogram1__X"), 8.0 * static_cast<double>(k));
    EXPECT_EQ(bars.number(k, "BIN_Histogram1__COUNT"), per_bin[k]);
  }
}

// Horsepower weighed by pounds: a weighted density on its weighted count histogram lies on the
// bars. Its curve is the normal of the weighted mean and the deviation
// sqrt((N / (N - 1)) sum w (x - mean)^2 / W), the weights taken relative to their sum W, times the
// bars' total W and their width. Read back from the curve's own values (the log of a normal
// curve is a parabola, whose second difference gives the spread and whose peak gives the area),
// its area over the bars' width is the bars' total and its spread is the bars' (to the
// bars' width: their variance adds w^2 / 12). The weights over N - 1 rows would widen it
// sqrt(W / N), 58 times.
TEST_F(ComputedPlotsTest, AWeightedDensityLiesOnItsWeightedCountHistogram) {
  std::string csv = "hp,lbs\n";
  std::vector<double> hp, lbs;
  for (int i = 0; i < 40; ++i) {
    hp.push_back(60 + (i * 37) % 61 + (i * 11) % 53 + (i * 7) % 47);
    lbs.push_back(1613 + (i * 523) % 3500);
    csv += std::to_string(static_cast<int>(hp.back())) + "," + std::to_string(static_cast<int>(lbs.back())) +
           "\n";
  }
  write_file("cars.csv", csv);
  const vutest::PublishedTable table =
      drawn_table("histogram hp / weight=lbs scale=count; density hp / weight=lbs", "cars");
  double n = 0, total = 0, sum = 0, squares = 0;
  for (size_t i = 0; i < hp.size(); ++i) {
    n += 1;
    total += lbs[i];
    sum += lbs[i] * hp[i];
  }
  const double mean = sum / total;
  for (size_t i = 0; i < hp.size(); ++i) squares += lbs[i] * (hp[i] - mean) * (hp[i] - mean);
  const double sd = std::sqrt(n / (n - 1) * squares / total);

  // The bars: their total, width and spread.
  double bars = 0, bars_sum = 0, bars_squares = 0, width = 0;
  std::vector<double> midpoints;
  for (size_t r = 0; r < table.rows.size() && !table.is_null(r, "BIN_Histogram1__X"); ++r) {
    midpoints.push_back(table.number(r, "BIN_Histogram1__X"));
    bars += table.number(r, "BIN_Histogram1__COUNT");
    bars_sum += table.number(r, "BIN_Histogram1__COUNT") * midpoints.back();
  }
  ASSERT_GE(midpoints.size(), 3u);
  width = midpoints[1] - midpoints[0];
  for (size_t r = 0; r < midpoints.size(); ++r)
    bars_squares += table.number(r, "BIN_Histogram1__COUNT") * std::pow(midpoints[r] - bars_sum / bars, 2);
  EXPECT_NEAR(bars, total, 1e-9 * total);

  // The curve against the formula.
  const std::string x = "NORMLD_DENSITY__X", y = "NORMLD_DENSITY__Y";
  ASSERT_FALSE(table.is_null(200, y));
  for (size_t k = 0; k <= 200; k += 20) {
    const double z = (table.number(k, x) - mean) / sd;
    EXPECT_NEAR(table.number(k, y),
                total * width * std::exp(-z * z / 2) / (sd * std::sqrt(2 * std::numbers::pi)),
                1e-9 * table.number(k, y));
  }
  // Its spread and area read back from three points: log y = a + b x + c x^2, c = -1 / (2 s^2),
  // the peak y(-b / 2c) = area / (s sqrt(2 pi)).
  const double x0 = table.number(0, x), x1 = table.number(100, x), x2 = table.number(200, x);
  const double l0 = std::log(table.number(0, y)), l1 = std::log(table.number(100, y)),
               l2 = std::log(table.number(200, y));
  const double c = ((l2 - l1) / (x2 - x1) - (l1 - l0) / (x1 - x0)) / (x2 - x0);
  const double b = (l1 - l0) / (x1 - x0) - c * (x1 + x0);
  const double a = l0 - b * x0 - c * x0 * x0;
  const double spread = std::sqrt(-1 / (2 * c));
  const double area = std::exp(a - b * b / (4 * c)) * spread * std::sqrt(2 * std::numbers::pi);
  EXPECT_NEAR(area / width, bars, 1e-6 * bars);
  const double bars_spread = std::sqrt(bars_squares / bars);
  EXPECT_NEAR(spread * spread + width * width / 12, bars_spread * bars_spread,
              0.1 * bars_spread * bars_spread);
}

// One distinct value fills one bar whatever NBINS= says (three rows of 3): the rule's single bin
// on the value, or with a width a bin from the value up, or from a start the bins that reach it.
TEST_F(ComputedPlotsTest, OneDistinctValueFillsOneBar) {
  write_file("one.csv", "x\n3\n3\n3\n");
  struct Case {
    const char* statement;
    std::vector<double> midpoints, counts;
  };
  const Case cases[] = {
      {"histogram x / nbins=5 scale=count", {3}, {3}},
      {"histogram x / nbins=5 binwidth=2 scale=count", {4}, {3}},
      {"histogram x / nbins=5 binstart=1 binwidth=1 scale=count", {1, 2, 3}, {0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const vutest::PublishedTable table = drawn_table(c.statement, "one");
    std::vector<double> midpoints, counts;
    for (size_t r = 0; r < table.rows.size(); ++r) {
      if (table.is_null(r, "BIN_Histogram1__X")) continue;
      midpoints.push_back(table.number(r, "BIN_Histogram1__X"));
      counts.push_back(table.number(r, "BIN_Histogram1__COUNT"));
    }
    EXPECT_EQ(midpoints, c.midpoints);
    EXPECT_EQ(counts, c.counts);
  }
}

// Alpha= 0 or 1 gives no confidence level: the renderer names it, and draws no ellipse and no
// limits in its name (the fit's curve stays).
TEST_F(ComputedPlotsTest, AnAlphaWithoutALevelIsNamedAndDrawsNothing) {
  write_file("o.csv", vutest::options::kData);
  for (const scales::AlphaCase& c : scales::alpha_cases()) {
    SCOPED_TRACE(c.statement);
    const std::string warning = scales::alpha_warning(c, "");
    const vutest::ExpectRenderWarnings expected({warning});
    scales::check_alpha(drawn_table(c.statement, "o"), c);
    EXPECT_TRUE(logged(warning));
  }
}

// DISCRETEX and DISCRETEY bin the axis on its distinct values.
TEST_F(ComputedPlotsTest, ADiscreteHeatMapAxisHasABinPerValue) {
  write_file("o.csv", vutest::options::kData);
  for (const scales::DiscreteCase& c : scales::discrete_cases()) {
    SCOPED_TRACE(c.statement);
    scales::check_discrete(drawn_table(c.statement, "o"), c);
  }
}

}  // namespace
