// Numbers at the ends of the double range in whole steps of both procedures, per BY group
// (VUCHART) and per panel cell (VUMATRIX): values that are all one value at any magnitude draw
// the kernel's unit bandwidth in their own units and no normal curve, as values of ordinary size
// do; weights and frequencies whose sums leave the double range draw every plot whose figures fit,
// and a plot whose figures do not is left out with a warning naming it, its place and the variable.
// Every expected figure is worked out here from the rows by the plain formulas.
#include <cmath>
#include <cstdio>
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
// (W = 3e308 is no double), with frequencies big = 1e308 and f = 1e300; columns of one value
// at every magnitude; x and y scaled near the ends of the range, by powers of two (exact) and of
// ten; values at the largest doubles (edge, over); and rows of small weight beside huge ones (z
// of frequency f2 and weight w2, z3 of weight w3).
struct Magnitude {
  const char* column;
  double value;
};
constexpr Magnitude kMagnitudes[] = {{"tiny", 1e-300}, {"small", 1e-200}, {"one", 1},
                                     {"huge", 1e200},  {"far", -1e300},   {"sub", 4e-320}};

const double kTwo996 = std::ldexp(1.0, 996), kTwoMinus1000 = std::ldexp(1.0, -1000),
             kTwoMinus1070 = std::ldexp(1.0, -1070);

struct Scaled {
  const char* x;  // x times factor
  const char* y;  // y times factor (none: no such column)
  double factor;
};
const Scaled kScaled[] = {{"x996", "y996", kTwo996},
                          {"xm1000", "ym1000", kTwoMinus1000},
                          {"x1e300", "y1e300", 1e300},
                          {"xm300", "ym300", 1e-300},
                          {"xsub", nullptr, kTwoMinus1070}};

std::string data_csv() {
  std::string csv = "c,x,y,w,big,f";
  for (const Magnitude& m : kMagnitudes) csv += std::string(",") + m.column;
  for (const Scaled& s : kScaled) csv += std::string(",") + s.x + (s.y ? std::string(",") + s.y : "");
  csv += ",edge,over,z,f2,w2,z3,w3\n";
  const double xs[] = {10, 10, 20}, ys[] = {1, 2, 4};
  const double edge[] = {-1e308, 1e308, 0}, over[] = {-1.7e308, 1.7e308, 1.7e308};
  const double z[] = {1, 20, 20}, f2[] = {1, 1e200, 1e200}, z3[] = {1, 10, 20}, w3[] = {1e-20, 1e308, 1e308};
  for (const char* cell : {"a", "b"}) {
    for (int i = 0; i < 3; ++i) {
      std::vector<double> row = {xs[i], ys[i], 1e308, 1e308, 1e300};
      for (const Magnitude& m : kMagnitudes) row.push_back(m.value);
      for (const Scaled& s : kScaled) {
        row.push_back(xs[i] * s.factor);
        if (s.y) row.push_back(ys[i] * s.factor);
      }
      for (const double v : {edge[i], over[i], z[i], f2[i], f2[i], z3[i], w3[i]}) row.push_back(v);
      csv += cell;
      for (const double v : row) {
        char text[32];
        std::snprintf(text, sizeof text, ",%.17g", v);
        csv += text;
      }
      csv += "\n";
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
  void expect_cell_tables(const std::string& statements, const std::vector<std::string>& warnings,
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
      expect_cell_tables("density " + v + " / type=kernel" + weight + ";", {}, [&](const json& table) {
        expect_all(column(table, "KERNEL_", "__X"), m.value);
        expect_all(column(table, "KERNEL_", "__Y"), kUnitKernel);
      });
    }
    // Bars as wide as the value's magnitude: one bar of 100 percent, the curve 100 |v| phi(0).
    char width[32];
    std::snprintf(width, sizeof width, "%g", std::fabs(m.value));
    expect_cell_tables("histogram " + v + " / binwidth=" + width + "; density " + v + " / type=kernel;", {},
                       [&](const json& table) {
                         expect_all(column(table, "BIN_", "__Y"), 100, 1);
                         expect_all(column(table, "KERNEL_", "__Y"), 100 * std::fabs(m.value) * kUnitKernel);
                       });
    expect_cell_tables(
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
  expect_cell_tables("vbox x / weight=w;", {}, [](const json& table) {
    const std::vector<double> box = column(table, "BOX_", "__Y");
    ASSERT_EQ(box.size(), 6u);  // MIN Q1 MEDIAN MEAN Q3 MAX, no outlier
    const double want[] = {10, 10, 10, kMean, 20, 20};
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(box[i], want[i], 1e-12 * want[i]) << i;
  });
  // Its SUMWGT, 3e308, is no double: the box is not drawn; its N and MEAN alone are.
  expect_cell_tables(
      "vbox x / weight=w displaystats=(mean sumwgt);", {beyond("BoxPlot VBOX", "x", "WEIGHT=w")},
      [](const json& table) { EXPECT_EQ(column(table, "BOX_", "__Y"), std::vector<double>{}); });
  expect_cell_tables("vbox x / weight=w displaystats=(n mean);", {}, [](const json& table) {
    const std::vector<double> shown = column(table, "BOX_", "_DV");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], 3);
    EXPECT_NEAR(shown[1], kMean, 1e-12 * kMean);
  });
  // Bars of 10 from 5: two thirds and a third, in percent or proportion; the count of the first
  // bar, 2e308, is no double: the count column is not drawn, and the count scale not at all.
  const std::string counts_beyond =
      "WARNING: Renderer, Histogram1 (%s): its count of x, weighted by WEIGHT=w, is beyond the range of numbers; it is not drawn.";
  // Percent and proportion: the same heights in their own unit, the count column missing in both.
  struct Scale {
    const char* option;
    double unit, slack;
  };
  for (const Scale& c : {Scale{"", 100.0, 1e-12}, Scale{" scale=proportion", 1.0, 1e-15}}) {
    SCOPED_TRACE(c.option);
    expect_cell_tables(std::string("histogram x / weight=w binwidth=10 binstart=10") + c.option + ";",
                       {counts_beyond}, [c](const json& table) {
                         const std::vector<double> heights = column(table, "BIN_", "__Y");
                         ASSERT_EQ(heights.size(), 2u);
                         EXPECT_NEAR(heights[0], c.unit * 2 / 3, c.slack);
                         EXPECT_NEAR(heights[1], c.unit / 3, c.slack);
                         EXPECT_EQ(column(table, "BIN_", "__COUNT"), std::vector<double>{});  // both missing
                       });
  }
  expect_cell_tables(
      "histogram x / weight=w binwidth=10 binstart=10 scale=count;", {beyond("Histogram1", "x", "WEIGHT=w")},
      [](const json& table) { EXPECT_EQ(column(table, "BIN_", "__Y"), std::vector<double>{}); });
  // Bars of y, 1 wide from 1 to 5 (4 on an edge opens the bar above it): a row each in three
  // of them, each count 1e308 a double.
  expect_cell_tables("histogram y / weight=w binwidth=1 scale=count;", {}, [](const json& table) {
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
    expect_cell_tables(statements, {}, [&](const json& table) {
      const std::vector<double> x = column(table, "NORMLD_", "__X"), y = column(table, "NORMLD_", "__Y");
      ASSERT_EQ(y.size(), 201u);
      for (size_t k : {size_t{0}, size_t{100}, size_t{200}}) {
        const double want = on_bars ? normal_at(x[k]) * 1e308 * 3 : normal_at(x[k]);
        EXPECT_NEAR(y[k], want, 1e-12 * want);
      }
    });
  }
  expect_cell_tables("histogram y / binwidth=20 scale=count; density x / weight=w;",
                     {beyond("DensityPlot DENSITY", "x", "WEIGHT=w")}, [](const json& table) {
                       EXPECT_EQ(column(table, "BIN_", "__Y"), (std::vector<double>{3}));
                       EXPECT_EQ(column(table, "NORMLD_", "__Y"), std::vector<double>{});
                     });
  // Cells of one row each weigh 1e308; the cell of (10, 10) twice weighs 2e308.
  expect_cell_tables("heatmap x=x y=y / weight=w discretex discretey;", {}, [](const json& table) {
    EXPECT_EQ(column(table, "BIN2D_", "_CR"), (std::vector<double>{1e308, 1e308, 1e308}));
  });
  expect_cell_tables("heatmap x=x y=y / weight=w discretex discretey colorstat=pct;", {},
                     [](const json& table) {
                       const std::vector<double> cells = column(table, "BIN2D_", "_CR");
                       ASSERT_EQ(cells.size(), 3u);
                       for (const double cell : cells) EXPECT_NEAR(cell, 100.0 / 3, 1e-12);
                     });
  expect_cell_tables(
      "heatmap x=x y=x / weight=w discretex discretey;", {beyond("HeatMap HEATMAP", "x", "WEIGHT=w")},
      [](const json& table) { EXPECT_EQ(column(table, "BIN2D_", "_CR"), std::vector<double>{}); });
  // The least-squares line y = x / 4 - 1 of the three rows, whatever their common weight, and its
  // confidence limits: MSE 1/2 on one degree of freedom.
  expect_cell_tables("reg x=x y=y / weight=w clm;", {}, [](const json& table) {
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
  expect_cell_tables("scatter x=x y=y; ellipse x=x y=y / freq=f;", {}, [](const json& table) {
    const std::vector<double> x = column(table, "ELLIPSE_", "__X"), y = column(table, "ELLIPSE_", "__Y");
    ASSERT_EQ(x.size(), 201u);
    // S_xx = 200/9, S_xy = 50/9 over N - 1 = N: a = sqrt(200/9), b = S_xy / a.
    const double a = std::sqrt(200.0 / 9), b = 50.0 / 9 / a, radius = std::sqrt(-2 * std::log(0.05));
    EXPECT_NEAR(x[0], kMean + radius * a, 1e-9);
    EXPECT_NEAR(y[0], 7.0 / 3 + radius * b, 1e-9);
  });
  expect_cell_tables(
      "scatter x=x y=y; ellipse x=x y=y / freq=big;", {beyond("Ellipse ELLIPSE", "x", "FREQ=big")},
      [](const json& table) { EXPECT_EQ(column(table, "ELLIPSE_", "__X"), std::vector<double>{}); });
}

// The texts of the column whose name starts with `start` and ends with `suffix`.
std::vector<std::string> texts(const json& table, const std::string& start, const std::string& suffix) {
  const json& columns = table.at("columns");
  for (size_t c = 0; c < columns.size(); ++c) {
    const std::string name = columns[c].at("name");
    if (!name.starts_with(start) || !name.ends_with(suffix)) continue;
    std::vector<std::string> values;
    for (const json& row : table.at("rows"))
      if (row[c].is_string() && !row[c].get<std::string>().empty()) values.push_back(row[c]);
    return values;
  }
  ADD_FAILURE() << "no column " << start << "..." << suffix;
  return {};
}

void expect_near_all(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], std::max(1e-12 * std::fabs(want[i]), 2 * std::ldexp(1.0, -1074))) << i;
}

// x 10, 10, 20 against y 1, 2, 4: S_xx = 100/3, S_xy = 25/3 and S_yy = 7/3 over N - 1 = 2; the
// factor a = sqrt(100/3), b = S_xy / a, c = sqrt(S_yy - b^2) = 1/2; the prediction ellipse of
// N = 3 has F(2, 1) = (0.05^-2 - 1) / 2 = 199.5 and the radius sqrt(2 (2 / 3) 199.5 4).
TEST_F(ExtremeFiguresTest, FiguresOfValuesNearTheEndsOfTheRangeAreTheScaledFigures) {
  const double a = kDeviation, b = 25.0 / 3 / a, c = 0.5, radius = std::sqrt(1064.0);
  for (const Scaled& s : kScaled) {
    SCOPED_TRACE(s.x);
    // The box's MEAN and STD, as of x, times the factor.
    expect_cell_tables(
        std::string("vbox ") + s.x + " / displaystats=(mean std);", {}, [&](const json& table) {
          expect_near_all(column(table, "BOX_", "_DV"), {kMean * s.factor, kDeviation * s.factor});
        });
    if (!s.y) continue;
    expect_cell_tables(
        std::string("scatter x=") + s.x + " y=" + s.y + "; ellipse x=" + s.x + " y=" + s.y + ";", {},
        [&](const json& table) {
          const std::vector<double> x = column(table, "ELLIPSE_", "__X"),
                                    y = column(table, "ELLIPSE_", "__Y");
          ASSERT_EQ(x.size(), 201u);
          ASSERT_EQ(y.size(), 201u);
          for (size_t i : {size_t{0}, size_t{50}, size_t{100}, size_t{150}}) {
            const double t = 2 * std::numbers::pi * static_cast<double>(i) / 200;
            const double want_x = (kMean + radius * a * std::cos(t)) * s.factor;
            const double want_y = (7.0 / 3 + radius * (b * std::cos(t) + c * std::sin(t))) * s.factor;
            EXPECT_NEAR(x[i], want_x, 1e-12 * 300 * s.factor) << i;
            EXPECT_NEAR(y[i], want_y, 1e-12 * 100 * s.factor) << i;
          }
        });
  }
}

// Values at the largest doubles. -1e308, 1e308 and 0: the STD 1e308 (S = 2e616 over N - 1 = 2),
// the quartiles -1e308 and 1e308; their RANGE and IQR, 2e308, are no doubles and are not drawn.
// -1.7e308, 1.7e308 and 1.7e308: the STD 1.96e308 is no double. The ellipse of -1e308, 1e308 and
// 0 against 1, 2 and 4 reaches 32.6 times 1e308 from its centre: it is not drawn.
TEST_F(ExtremeFiguresTest, FiguresBeyondTheRangeAreNotDrawnAndNamed) {
  expect_cell_tables(
      "vbox edge / displaystats=all;",
      {"WARNING: Renderer, BoxPlot VBOX (%s): its RANGE of edge is beyond the range of numbers; it is not drawn.",
       "WARNING: Renderer, BoxPlot VBOX (%s): its IQR of edge is beyond the range of numbers; it is not drawn."},
      [](const json& table) {
        EXPECT_EQ(column(table, "BOX_", "__Y"), (std::vector<double>{-1e308, -1e308, 0, 0, 1e308, 1e308}));
        EXPECT_EQ(texts(table, "BOX_", "_DST"),
                  (std::vector<std::string>{"N", "MEAN", "STD", "MIN", "Q1", "MEDIAN", "Q3", "MAX", "DATAMIN",
                                            "DATAMAX", "SUMWGT"}));
        EXPECT_EQ(column(table, "BOX_", "_DV"),
                  (std::vector<double>{3, 0, 1e308, -1e308, -1e308, 0, 1e308, 1e308, -1e308, 1e308, 3}));
      });
  expect_cell_tables(
      "vbox over / displaystats=(n std);",
      {"WARNING: Renderer, BoxPlot VBOX (%s): its STD of over is beyond the range of numbers; it is not drawn."},
      [](const json& table) {
        EXPECT_EQ(texts(table, "BOX_", "_DST"), std::vector<std::string>{"N"});
        EXPECT_EQ(column(table, "BOX_", "_DV"), std::vector<double>{3});
      });
  expect_cell_tables(
      "scatter x=edge y=y; ellipse x=edge y=y;",
      {"WARNING: Renderer, Ellipse ELLIPSE (%s): what it draws of edge is beyond the range of numbers; it is not drawn."},
      [](const json& table) { EXPECT_EQ(column(table, "ELLIPSE_", "__X"), std::vector<double>{}); });
  // With the roles swapped only its Y outline leaves the range (b = 3.27e307, c = 9.45e307): it
  // names Y=.
  expect_cell_tables(
      "scatter x=y y=edge; ellipse x=y y=edge;",
      {"WARNING: Renderer, Ellipse ELLIPSE (%s): what it draws of edge is beyond the range of numbers; it is not drawn."},
      [](const json& table) { EXPECT_EQ(column(table, "ELLIPSE_", "__Y"), std::vector<double>{}); });
}

// A row of weight 1 beside rows of frequency 1e200 and weight 1e200 (f*w = 1e400, which scaled
// to about 1 leaves the 1 below the smallest double), and one of weight 1e-20 beside weights of
// 1e308, weigh all the same: in the range, in their bars, in the box, in a heat-map cell and in a
// loess fit.
TEST_F(ExtremeFiguresTest, ARowOfSmallWeightBesideHugeOnesWeighs) {
  // z 1, 20, 20 on bars of 5 from 1: [1, 6) holds the 1, [16, 21) the 20s, whose count 2e400 is
  // no double; the 1's percentage, 100 / (2e400 + 1), is below the smallest double.
  expect_cell_tables(
      "histogram z / freq=f2 weight=w2 binwidth=5;",
      {"WARNING: Renderer, Histogram1 (%s): its count of z, weighted by FREQ=f2 and WEIGHT=w2, is beyond the range of numbers; it is not drawn."},
      [](const json& table) {
        EXPECT_EQ(column(table, "BIN_", "__X"), (std::vector<double>{3.5, 8.5, 13.5, 18.5}));
        EXPECT_EQ(column(table, "BIN_", "__Y"), (std::vector<double>{0, 0, 0, 100}));
        EXPECT_EQ(column(table, "BIN_", "__COUNT"), std::vector<double>{});
      });
  // z3 1, 10, 20 weighing 1e-20, 1e308 and 1e308: counts 1e-20, 1e308, 0 and 1e308.
  expect_cell_tables("histogram z3 / weight=w3 binwidth=5 scale=count;", {}, [](const json& table) {
    EXPECT_EQ(column(table, "BIN_", "__X"), (std::vector<double>{3.5, 8.5, 13.5, 18.5}));
    EXPECT_EQ(column(table, "BIN_", "__Y"), (std::vector<double>{1e-20, 1e308, 0, 1e308}));
  });
  // The box of z: N = 2e200 + 1, the mean 20 (to the double), the smallest value 1, and the STD
  // the 1 gives: sqrt((N / (N - 1)) 19^2 / 2e400) = 1.3435028842544403e-199.
  expect_cell_tables("vbox z / freq=f2 weight=w2 displaystats=(n mean std datamin);", {},
                     [](const json& table) {
                       const std::vector<double> shown = column(table, "BOX_", "_DV");
                       ASSERT_EQ(shown.size(), 4u);
                       EXPECT_EQ(shown[0], 2e200);
                       EXPECT_EQ(shown[1], 20);
                       EXPECT_NEAR(shown[2], 1.3435028842544403e-199, 1e-12 * 1.3435028842544403e-199);
                       EXPECT_EQ(shown[3], 1);
                     });
  // Cells of z3 against x, (1, 10), (10, 10) and (20, 20): the first counts its own 1e-20, and
  // the mean of its response y is its own 1; the others' are 2 and 4.
  expect_cell_tables("heatmap x=z3 y=x / weight=w3 discretex discretey;", {}, [](const json& table) {
    EXPECT_EQ(column(table, "BIN2D_", "_CR"), (std::vector<double>{1e-20, 1e308, 1e308}));
  });
  expect_cell_tables("heatmap x=z3 y=x / weight=w3 colorresponse=y colorstat=mean discretex discretey;", {},
                     [](const json& table) {
                       EXPECT_EQ(column(table, "BIN2D_", "_CR"), (std::vector<double>{1, 2, 4}));
                     });
  // Loess of y on z3 with span 0.5: each local fit takes the 2 nearest rows, the farther at the
  // reach weighing nothing. From z3 = 1 to 5.5 those are 1 and 10: the 1 alone weighs, its
  // local mean 1; from 5.5 to 10.5, 10 and 1: the 10 alone, 2. The curve's points are
  // 1 + 19 k / 200: 1 at k = 0 and 40 (4.8), 2 at k = 60 (6.7).
  expect_cell_tables("loess x=z3 y=y / weight=w3 smooth=0.5;", {}, [](const json& table) {
    const std::vector<double> y = column(table, "LOESS_", "__Y");
    ASSERT_EQ(y.size(), 201u);
    EXPECT_NEAR(y[0], 1, 1e-12);
    EXPECT_NEAR(y[40], 1, 1e-12);
    EXPECT_NEAR(y[60], 2, 1e-12);
  });
}

}  // namespace
}  // namespace runs_test
