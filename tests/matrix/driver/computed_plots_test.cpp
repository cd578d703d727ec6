// Panel runs whose plots the renderer computes per group, with frequencies and weights: each
// panel cell's computed columns against the figures numpy gives for that cell's rows.
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "emu/stats/computed.h"
#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/fit_figures.h"
#include "tests/support/option_figures.h"
#include "tests/support/published_tables.h"
#include "tests/support/scale_cases.h"
#include "tests/support/weighted_figures.h"

namespace matrix_test {
namespace {

namespace weighted = vutest::weighted;
namespace fits = vutest::fits;
namespace scales = vutest::scales;

class ComputedPlotsTest : public MatrixStepTest {
 protected:
  void SetUp() override { write_file("w.csv", weighted::kData); }

  // The tables the renderer computed for the panel cells: the publications with the template.
  std::vector<vutest::PublishedTable> cell_tables() const {
    std::vector<std::string> lines;
    std::ifstream in(out_dir / ("step" + std::to_string(host.step_number()) + ".renders.jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<vutest::PublishedTable> cells;
    for (vutest::PublishedTable& table : vutest::published_tables(lines, "VUMatrix"))
      if (table.template_name != "Base.Document.Table") cells.push_back(std::move(table));
    return cells;
  }
};

TEST_F(ComputedPlotsTest, GroupedAndWeightedPlotsOfEachCellMatchTheIndependentFigures) {
  using Check = std::function<void(const vutest::PublishedTable&, const std::string& cell)>;
  struct Case {
    const char* statement;
    Check check;
  };
  const Case cases[] = {
      {"reg x=x y=y / group=g freq=f weight=w clm",
       [](const auto& table, const std::string& cell) {
         weighted::check_fits(table, "REGRESSION_REG", cell, false);
       }},
      {"loess x=x y=y / group=g smooth=1 weight=w",
       [](const auto& table, const std::string& cell) {
         weighted::check_fits(table, "LOESS_LOESS", cell, true);
       }},
      {"vbox y / category=g freq=f weight=w",
       [](const auto& table, const std::string& cell) { weighted::check_boxes(table, "BOX_VBOX", cell); }},
      {"density y / freq=f weight=w",
       [](const auto& table, const std::string& cell) {
         weighted::check_density(table, "NORMLD_DENSITY", cell);
       }},
      // An ellipse is drawn over another plot.
      {"scatter x=x y=y; ellipse x=x y=y / group=g freq=f",
       [](const auto& table, const std::string& cell) {
         weighted::check_ellipses(table, "ELLIPSE_ELLIPSE", cell);
       }},
      {"histogram x / group=g freq=f weight=w",
       [](const auto& table, const std::string& cell) {
         weighted::check_histogram_totals(table, "BIN_HISTOGRAM", cell);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const emu::StepOutcome outcome =
        run(std::string("proc vumatrix data=w; panelby p; ") + c.statement + "; run;");
    ASSERT_EQ(outcome.return_code, 0);
    for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(module_messages(), Messages{});
    const std::vector<vutest::PublishedTable> cells = cell_tables();
    ASSERT_EQ(cells.size(), 2u);
    for (const vutest::PublishedTable& cell : cells) {
      const std::string name = cell.text(0, "p");
      SCOPED_TRACE("panel cell p=" + name);
      c.check(cell, name);
    }
  }
}

// Rows of weight 0 left out of every fit's count, local parabolas and robustness iterations of
// loess, and the spline's cross-validation over the rows, in the one panel cell that holds every
// row: the curves' ends against numpy. A fit with no error degree of freedom left draws its
// curve without limits, and says so; a spline smoothness at the least end of the search is noted.
TEST_F(ComputedPlotsTest, FitOptionsAndWeightsMatchTheIndependentFigures) {
  write_file("fits.csv", fits::kData);
  for (const fits::CurveEnds& c : fits::kCurveEnds) {
    SCOPED_TRACE(c.statement);
    const bool limits = !std::isnan(c.lower_lo);
    std::optional<vutest::ExpectRenderWarnings> expected;
    if (!limits) {
      expected.emplace(std::vector<std::string>{
          "WARNING: Renderer, RegressionPlot REG (panel cell p=u): its limits are missing: the fit leaves too few error degrees of freedom."});
    }
    const emu::StepOutcome outcome =
        run(std::string("proc vumatrix data=fits; panelby p; ") + c.statement + "; run;");
    ASSERT_EQ(outcome.return_code, 0);
    for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(module_messages(), Messages{});
    const std::vector<vutest::PublishedTable> cells = cell_tables();
    ASSERT_EQ(cells.size(), 1u);
    const vutest::PublishedTable& table = cells.front();
    fits::check_curve_ends(table, c);
  }
  const std::string note =
      "WARNING: Renderer, PBSplinePlot PBSPLINE (panel cell p=u): " + std::string(emu::kLeastSmoothingNote) +
      ".";
  const vutest::ExpectRenderWarnings expected({note});
  ASSERT_EQ(run("proc vumatrix data=fits; panelby p; pbspline x=x y=z / nknots=10; run;").return_code, 0);
}

// The kernel's constant and shape, the box's percentile definition and whiskers, and the heat
// map's bins and colour statistic, as the statements ask, in the one panel cell of the rows.
TEST_F(ComputedPlotsTest, OptionsOfKernelBoxAndHeatMapChangeTheFigures) {
  write_file("o.csv", vutest::options::kData);
  for (const vutest::options::Figures& figures : vutest::options::figures()) {
    SCOPED_TRACE(figures.statement);
    const emu::StepOutcome outcome =
        run(std::string("proc vumatrix data=o; panelby p; ") + figures.statement + "; run;");
    ASSERT_EQ(outcome.return_code, 0);
    for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(module_messages(), Messages{});
    const std::vector<vutest::PublishedTable> cells = cell_tables();
    ASSERT_EQ(cells.size(), 1u);
    vutest::options::check(cells.front(), figures);
  }
}

// A density stands on the bars of the first histogram of its own variable in its panel cell,
// wherever that histogram stands, else of the first histogram: their width and scale, and on a
// count scale the total its own FREQ= and WEIGHT= give its values in the cell.
TEST_F(ComputedPlotsTest, ADensityStandsOnTheBarsOfItsOwnHistogramInEachCell) {
  for (const scales::DensityCase& c : scales::density_cases()) {
    SCOPED_TRACE(c.statements);
    const emu::StepOutcome outcome =
        run(std::string("proc vumatrix data=w; panelby p; ") + c.statements + "; run;");
    ASSERT_EQ(outcome.return_code, 0);
    for (const std::string& problem : outcome.problems) ADD_FAILURE() << problem;
    EXPECT_EQ(module_messages(), Messages{});
    const std::vector<vutest::PublishedTable> cells = cell_tables();
    ASSERT_GE(cells.size(), 2u);
    for (const vutest::PublishedTable& cell : cells) {
      const std::string name = cell.text(0, "p");
      SCOPED_TRACE("panel cell p=" + name);
      scales::check_density(cell, c, name);
    }
  }
}

// Large frequencies of few distinct values: the automatic cells are the rule's over the 570
// rows, whatever their frequencies (ages in bins of 8 from 0, edges -4, 4, ..., 92; years in bins
// of 12 from 1854, edges 1848, 1860, ..., 1992; a value on an edge in the bin above), and the
// cells drawn in the bin sizes read back from them lie on those sizes' multiples. The histogram
// shares the same rule's layout, 12 bins of 8 from 0.
TEST_F(ComputedPlotsTest, LargeFrequenciesGetTheRulesBinsOverTheRows) {
  write_file("population.csv", scales::population_csv());
  const emu::StepOutcome outcome =
      run("proc vumatrix data=population; panelby p; heatmap x=age y=year / freq=people; run;");
  ASSERT_EQ(outcome.return_code, 0);
  EXPECT_EQ(module_messages(), Messages{});
  const std::vector<vutest::PublishedTable> cells = cell_tables();
  ASSERT_EQ(cells.size(), 2u);
  const auto age_bin = [](double age) { return std::floor((age + 4) / 8) * 8; };
  scales::expect_cells(scales::cells_of(cells.front(), "BIN2D_HEATMAP"),
                       scales::population_cells(
                           age_bin, [](double year) { return 1854 + std::floor((year - 1848) / 12) * 12; }));
  scales::expect_cells(scales::cells_of(cells.back(), "BIN2D_HEATMAP"),
                       scales::population_cells([](double age) { return std::floor(age / 8) * 8 + 4; },
                                                [](double year) { return std::floor(year / 12) * 12 + 6; }));

  ASSERT_EQ(run("proc vumatrix data=population; panelby p; histogram age / freq=people scale=count; run;")
                .return_code,
            0);
  EXPECT_EQ(module_messages(), Messages{});
  const std::vector<double> people = scales::people_by_age();
  ASSERT_EQ(people.size(), 19u);
  std::vector<double> per_bin(12, 0);
  for (size_t a = 0; a < people.size(); ++a)
    per_bin[static_cast<size_t>(age_bin(5.0 * static_cast<double>(a)) / 8)] += people[a];
  for (const vutest::PublishedTable& bars : cell_tables()) {
    std::vector<double> midpoints, counts;
    for (size_t k = 0; k < bars.rows.size(); ++k) {
      if (bars.is_null(k, "BIN_Histogram1__X")) continue;
      midpoints.push_back(bars.number(k, "BIN_Histogram1__X"));
      counts.push_back(bars.number(k, "BIN_Histogram1__COUNT"));
    }
    EXPECT_EQ(midpoints, (std::vector<double>{0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88}));
    EXPECT_EQ(counts, per_bin);
  }
}

// Alpha= 0 or 1 gives no confidence level: the renderer names it, and draws no ellipse and no
// limits in its name (the fit's curve stays).
TEST_F(ComputedPlotsTest, AnAlphaWithoutALevelIsNamedAndDrawsNothing) {
  write_file("o.csv", vutest::options::kData);
  for (const scales::AlphaCase& c : scales::alpha_cases()) {
    SCOPED_TRACE(c.statement);
    const std::string warning = scales::alpha_warning(c, " (panel cell p=u)");
    const vutest::ExpectRenderWarnings expected({warning});
    const emu::StepOutcome outcome =
        run(std::string("proc vumatrix data=o; panelby p; ") + c.statement + "; run;");
    ASSERT_EQ(outcome.return_code, 0);
    EXPECT_EQ(module_messages(), Messages{});
    EXPECT_TRUE(logged(warning));
    for (const vutest::PublishedTable& cell : cell_tables()) scales::check_alpha(cell, c);
  }
}

// DISCRETEX and DISCRETEY bin the axis on its distinct values, whatever bin sizes the panel
// procedure hands the cells.
TEST_F(ComputedPlotsTest, ADiscreteHeatMapAxisHasABinPerValue) {
  write_file("o.csv", vutest::options::kData);
  for (const scales::DiscreteCase& c : scales::discrete_cases()) {
    SCOPED_TRACE(c.statement);
    const emu::StepOutcome outcome =
        run(std::string("proc vumatrix data=o; panelby p; ") + c.statement + "; run;");
    ASSERT_EQ(outcome.return_code, 0);
    EXPECT_EQ(module_messages(), Messages{});
    for (const vutest::PublishedTable& cell : cell_tables()) scales::check_discrete(cell, c);
  }
}

}  // namespace
}  // namespace matrix_test
