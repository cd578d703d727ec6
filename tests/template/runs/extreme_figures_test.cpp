// Numbers at the ends of the double range in whole steps of both procedures, per BY group
// (VUCHART) and per panel cell (VUMATRIX): values that are all one value at any magnitude draw
// the kernel's unit bandwidth in their own units and no normal curve, as values of ordinary size
// do; weights and frequencies whose sums leave the double range draw every plot whose figures fit,
// and a plot whose figures do not is left out with a warning naming it, its place and the variable.
// Every expected figure is worked out here from the rows by the plain formulas.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/render_records.h"
#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

using json = nlohmann::json;

const double kUnitKernel = 1 / std::sqrt(2 * std::numbers::pi);  // phi(0)

// Two cells a and b of three rows each: x 10, 10, 20 and y 1, 2, 4, weighing w = 1e308 each
// (W = 3e308 is no double), with frequencies big = 1e308 and f = 1e300; and columns of one value
// at every magnitude.
struct Magnitude {
  const char* column;
  double value;
};
constexpr Magnitude kMagnitudes[] = {{"tiny", 1e-300}, {"small", 1e-200}, {"one", 1},
                                     {"huge", 1e200},  {"far", -1e300},   {"sub", 4e-320}};

std::string data_csv() {
  std::string csv = "c,x,y,w,big,f";
  for (const Magnitude& m : kMagnitudes) csv += std::string(",") + m.column;
  csv += "\n";
  const double xs[] = {10, 10, 20}, ys[] = {1, 2, 4};
  for (const char* cell : {"a", "b"}) {
    for (int i = 0; i < 3; ++i) {
      char row[256];
      std::snprintf(row, sizeof row, "%s,%g,%g,1e308,1e308,1e300,1e-300,1e-200,1,1e200,-1e300,4e-320\n", cell,
                    xs[i], ys[i]);
      csv += row;
    }
  }
  return csv;
}

class ExtremeFiguresTest : public ProgramTest {
 protected:
  ExtremeFiguresTest() { write_file("d.csv", data_csv()); }

  // Runs the step in each procedure: return code 0, nothing left behind, no module message, and
  // the renderer's messages `warnings` ("%s" the cell's place, each told per cell); then
  // `check(table)` on each cell's table.
  template <typename Check>
  void expect_step(const std::string& statements, const std::vector<std::string>& warnings,
                   const Check& check) {
    for (const CellProcedure& procedure : kCellProcedures) {
      SCOPED_TRACE(std::string(procedure.text) + statements);
      const StepResult step = run_step(std::string(procedure.text) + statements + " run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_TRUE(step.problems.empty());
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      std::vector<std::string> told;
      for (const char* cell : {"a", "b"})
        for (std::string text : warnings)
          told.push_back(text.replace(text.find("%s"), 2, std::string(procedure.place) + cell));
      EXPECT_EQ(renderer_messages(), told);
      // The panel procedure publishes a heat map's cells once for its bin sizes, then to draw:
      // the last two tables are the cells drawn.
      const std::vector<json> tables = vu::test::published_tables(out_dir, procedure.table);
      ASSERT_EQ(tables.size(), statements.starts_with("heatmap") && procedure.place[0] == 'p' ? 4u : 2u);
      for (size_t t = tables.size() - 2; t < tables.size(); ++t) check(tables[t]);
    }
  }
};

// The numbers of the column whose name starts with `start` and ends with `suffix`.
std::vector<double> column(const json& table, const std::string& start, const std::string& suffix) {
  for (const json& c : table.at("columns")) {
    const std::string name = c.at("name");
    if (name.starts_with(start) && name.ends_with(suffix)) return vu::test::column_numbers(table, name);
  }
  ADD_FAILURE() << "no column " << start << "..." << suffix;
  return {};
}

void expect_all(const std::vector<double>& values, double want, size_t count = 201) {
  ASSERT_EQ(values.size(), count);
  for (const double v : values) EXPECT_NEAR(v, want, 1e-12 * std::fabs(want)) << want;
}

// Equal values at every magnitude, from subnormal to 1e300, with or without weights: the kernel's
// unit bandwidth in the values' own units draws phi(0) at the value on the density scale, and
// 100 width phi(0) on percent bars of that width; the normal curve is missing.
TEST_F(ExtremeFiguresTest, EqualValuesDrawTheUnitBandwidthAtEveryMagnitude) {
  for (const Magnitude& m : kMagnitudes) {
    const std::string v = m.column;
    for (const char* weight : {"", " weight=w"}) {
      expect_step("density " + v + " / type=kernel" + weight + ";", {}, [&](const json& table) {
        expect_all(column(table, "KERNEL_", "__X"), m.value);
        expect_all(column(table, "KERNEL_", "__Y"), kUnitKernel);
      });
    }
    // Bars as wide as the value's magnitude: one bar of 100 percent, the curve 100 |v| phi(0).
    char width[32];
    std::snprintf(width, sizeof width, "%g", std::fabs(m.value));
    expect_step("histogram " + v + " / binwidth=" + width + "; density " + v + " / type=kernel;", {},
                [&](const json& table) {
                  expect_all(column(table, "BIN_", "__Y"), 100, 1);
                  expect_all(column(table, "KERNEL_", "__Y"), 100 * std::fabs(m.value) * kUnitKernel);
                });
    expect_step(
        "density " + v + ";",
        {"WARNING: Renderer, DensityPlot DENSITY (%s): its values are missing: the values do not vary."},
        [&](const json& table) {
          expect_all(column(table, "NORMLD_", "__X"), m.value);
          EXPECT_EQ(column(table, "NORMLD_", "__Y"), std::vector<double>{});  // every point missing
        });
  }
}

std::string beyond(const std::string& plot, const std::string& variable, const std::string& roles) {
  return "WARNING: Renderer, " + plot + " (%s): what it draws of " + variable + ", weighted by " + roles +
         ", is beyond the range of numbers; it is not drawn.";
}

// x 10, 10, 20 of equal weights: mean 40/3; the spread sqrt((N / (N - 1)) S / W) = sqrt(100/3).
const double kMean = 40.0 / 3;
const double kDeviation = std::sqrt(100.0 / 3);

TEST_F(ExtremeFiguresTest, WeightsWhoseSumsLeaveTheRangeDrawWhatFits) {
  // The box: the weighted quartiles 10, 10, 20 and the mean; whiskers at the values.
  expect_step("vbox x / weight=w;", {}, [](const json& table) {
    const std::vector<double> box = column(table, "BOX_", "__Y");
    ASSERT_EQ(box.size(), 6u);  // MIN Q1 MEDIAN MEAN Q3 MAX, no outlier
    const double want[] = {10, 10, 10, kMean, 20, 20};
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(box[i], want[i], 1e-12 * want[i]) << i;
  });
  // Its SUMWGT, 3e308, is no double: the box is not drawn; its N and MEAN alone are.
  expect_step("vbox x / weight=w displaystats=(mean sumwgt);", {beyond("BoxPlot VBOX", "x", "WEIGHT=w")},
              [](const json& table) { EXPECT_EQ(column(table, "BOX_", "__Y"), std::vector<double>{}); });
  expect_step("vbox x / weight=w displaystats=(n mean);", {}, [](const json& table) {
    const std::vector<double> shown = column(table, "BOX_", "_DV");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], 3);
    EXPECT_NEAR(shown[1], kMean, 1e-12 * kMean);
  });
  // Bars of 10 from 5: two thirds and a third, in percent or proportion; the count of the first
  // bar, 2e308, is no double, and the count scale is not drawn.
  expect_step("histogram x / weight=w binwidth=10 binstart=10;", {}, [](const json& table) {
    const std::vector<double> heights = column(table, "BIN_", "__Y");
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_NEAR(heights[0], 200.0 / 3, 1e-12);
    EXPECT_NEAR(heights[1], 100.0 / 3, 1e-12);
  });
  expect_step("histogram x / weight=w binwidth=10 binstart=10 scale=proportion;", {}, [](const json& table) {
    const std::vector<double> heights = column(table, "BIN_", "__Y");
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_NEAR(heights[0], 2.0 / 3, 1e-15);
    EXPECT_NEAR(heights[1], 1.0 / 3, 1e-15);
  });
  expect_step("histogram x / weight=w binwidth=10 binstart=10 scale=count;",
              {beyond("Histogram1", "x", "WEIGHT=w")},
              [](const json& table) { EXPECT_EQ(column(table, "BIN_", "__Y"), std::vector<double>{}); });
  // Bars of y, 1 wide from 1 to 5 (4 on an edge opens the bar above it): a row each in three
  // of them, each count 1e308 a double.
  expect_step("histogram y / weight=w binwidth=1 scale=count;", {}, [](const json& table) {
    EXPECT_EQ(column(table, "BIN_", "__Y"), (std::vector<double>{1e308, 1e308, 0, 1e308}));
  });
  // The normal curve of the weighted values, on the density scale, and on count bars of y 1
  // wide: its area there is its own total, 3e308, no double, but every height of the curve is.
  // On bars 20 wide the heights near the mean are no doubles: the curve is not drawn, the bars are.
  auto normal_at = [](double x) {
    const double z = (x - kMean) / kDeviation;
    return std::exp(-z * z / 2) / (kDeviation * std::sqrt(2 * std::numbers::pi));
  };
  for (const bool on_bars : {false, true}) {
    const std::string statements =
        on_bars ? "histogram y / binwidth=1 scale=count; density x / weight=w;" : "density x / weight=w;";
    expect_step(statements, {}, [&](const json& table) {
      const std::vector<double> x = column(table, "NORMLD_", "__X"), y = column(table, "NORMLD_", "__Y");
      ASSERT_EQ(y.size(), 201u);
      for (size_t k : {size_t{0}, size_t{100}, size_t{200}}) {
        const double want = on_bars ? normal_at(x[k]) * 1e308 * 3 : normal_at(x[k]);
        EXPECT_NEAR(y[k], want, 1e-12 * want);
      }
    });
  }
  expect_step("histogram y / binwidth=20 scale=count; density x / weight=w;",
              {beyond("DensityPlot DENSITY", "x", "WEIGHT=w")}, [](const json& table) {
                EXPECT_EQ(column(table, "BIN_", "__Y"), (std::vector<double>{3}));
                EXPECT_EQ(column(table, "NORMLD_", "__Y"), std::vector<double>{});
              });
  // Cells of one row each weigh 1e308; the cell of (10, 10) twice weighs 2e308.
  expect_step("heatmap x=x y=y / weight=w discretex discretey;", {}, [](const json& table) {
    EXPECT_EQ(column(table, "BIN2D_", "_CR"), (std::vector<double>{1e308, 1e308, 1e308}));
  });
  expect_step("heatmap x=x y=y / weight=w discretex discretey colorstat=pct;", {}, [](const json& table) {
    const std::vector<double> cells = column(table, "BIN2D_", "_CR");
    ASSERT_EQ(cells.size(), 3u);
    for (const double cell : cells) EXPECT_NEAR(cell, 100.0 / 3, 1e-12);
  });
  expect_step("heatmap x=x y=x / weight=w discretex discretey;", {beyond("HeatMap HEATMAP", "x", "WEIGHT=w")},
              [](const json& table) { EXPECT_EQ(column(table, "BIN2D_", "_CR"), std::vector<double>{}); });
  // The least-squares line y = x / 4 - 1 of the three rows, whatever their common weight, and its
  // confidence limits: MSE 1/2 on one degree of freedom.
  expect_step("reg x=x y=y / weight=w clm;", {}, [](const json& table) {
    const std::vector<double> x = column(table, "REGRESSION_", "__X"),
                              y = column(table, "REGRESSION_", "__Y");
    const std::vector<double> upper = column(table, "REGRESSION_", "__CLMLU");
    ASSERT_EQ(y.size(), 201u);
    ASSERT_EQ(upper.size(), 201u);
    for (size_t k : {size_t{0}, size_t{100}, size_t{200}}) {
      EXPECT_NEAR(y[k], x[k] / 4 - 1, 1e-12);
      const double leverage = 1.0 / 3 + std::pow(x[k] - kMean, 2) / (200.0 / 3);
      EXPECT_NEAR(upper[k] - y[k], 12.706204736174705 * std::sqrt(0.5 * leverage), 1e-9);
    }
  });
  // Frequencies of 1e300: N = 3e300 observations, whose F quantile is -ln(alpha); frequencies
  // of 1e308 have a count N beyond the range: no ellipse.
  expect_step("scatter x=x y=y; ellipse x=x y=y / freq=f;", {}, [](const json& table) {
    const std::vector<double> x = column(table, "ELLIPSE_", "__X"), y = column(table, "ELLIPSE_", "__Y");
    ASSERT_EQ(x.size(), 201u);
    // S_xx = 200/9, S_xy = 50/9 over N - 1 = N: a = sqrt(200/9), b = S_xy / a.
    const double a = std::sqrt(200.0 / 9), b = 50.0 / 9 / a, radius = std::sqrt(-2 * std::log(0.05));
    EXPECT_NEAR(x[0], kMean + radius * a, 1e-9);
    EXPECT_NEAR(y[0], 7.0 / 3 + radius * b, 1e-9);
  });
  expect_step("scatter x=x y=y; ellipse x=x y=y / freq=big;", {beyond("Ellipse ELLIPSE", "x", "FREQ=big")},
              [](const json& table) { EXPECT_EQ(column(table, "ELLIPSE_", "__X"), std::vector<double>{}); });
}

}  // namespace
}  // namespace runs_test
