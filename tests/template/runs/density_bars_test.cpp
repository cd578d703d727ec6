// A density's curve in whole steps of both procedures, per BY group (VUCHART) and per panel cell
// (VUMATRIX): values that are all one value draw no normal spike and the kernel's unit bandwidth,
// whatever the value and the weights' unit; a curve stands on the first histogram of its own
// variable that draws bars in its cell (its own hidden one included), else on the first
// histogram that draws bars, never on a hidden one written for another density, taking that
// histogram's width and scale and, on a count scale, its own count of its values; with none, on
// the density scale. Every expected curve is computed here from the rows by the plain formulas.
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/render_records.h"
#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

using json = nlohmann::json;

constexpr int kRows = 20;  // per cell

// Two cells of penguins and air: flipper lengths and body masses (a: 180 to 202, 3300 to 4500;
// b: 205 to 223, 4500 to 6000), ozone readings with a quarter missing beside temperatures,
// weights w 0.5 to 1.7 (wk the same in thousands, wm in thousandths), frequencies f 1 to 3, z 0
// in every row, and two columns that hold one value: tenth 0.1 and three 3.
struct Row {
  std::string cell;
  double flipper, mass, ozone, temp, w, f;
};

std::vector<Row> rows() {
  std::vector<Row> all;
  for (const char* cell : {"a", "b"}) {
    const bool a = cell[0] == 'a';
    for (int i = 0; i < kRows; ++i) {
      all.push_back({cell, a ? 180.0 + (i * 7) % 23 : 205.0 + (i * 11) % 19,
                     a ? 3300.0 + (i * 173) % 1200 : 4500.0 + (i * 211) % 1500,
                     i % 4 == 1 ? NAN : 1.0 + (i * 37) % 150 + (a ? 0 : 20), 56.0 + (i * 13) % 41,
                     0.5 + 0.3 * (i % 5), 1.0 + i % 3});
    }
  }
  return all;
}

std::string number(double v) {
  if (std::isnan(v)) return "";
  std::ostringstream out;
  out.precision(17);
  out << v;
  return out.str();
}

std::string data_csv() {
  std::string csv = "c,flipper,mass,ozone,temp,w,wk,wm,f,z,tenth,three\n";
  for (const Row& r : rows())
    csv += r.cell + "," + number(r.flipper) + "," + number(r.mass) + "," + number(r.ozone) + "," +
           number(r.temp) + "," + number(r.w) + "," + number(r.w * 1000) + "," + number(r.w / 1000) + "," +
           number(r.f) + ",0,0.1,3\n";
  return csv;
}

class DensityBarsTest : public ProgramTest {
 protected:
  DensityBarsTest() { write_file("d.csv", data_csv()); }

  // The tables of the cells a and b, in that order.
  std::vector<json> cell_tables(const CellProcedure& procedure) const {
    return vu::test::published_tables(out_dir, procedure.table);
  }
};

// The column of a table whose name starts with `start` and ends with `suffix`.
std::string column_named(const json& table, const std::string& start, const std::string& suffix) {
  for (const json& c : table.at("columns")) {
    const std::string name = c.at("name");
    if (name.starts_with(start) && name.ends_with(suffix)) return name;
  }
  ADD_FAILURE() << "no column " << start << "..." << suffix;
  return start + suffix;
}

// The values of one variable in a cell that a density with FREQ= f (or none) and WEIGHT= w (or
// none) keeps, and what the rule makes of them.
struct Figures {
  double n = 0, total = 0, mean = 0, sd = 0;
};
Figures figures(const std::string& cell, double Row::*variable, bool freq, bool weight) {
  Figures out;
  double sum = 0, squares = 0;
  std::vector<Row> used;
  for (const Row& r : rows()) {
    if (r.cell != cell || std::isnan(r.*variable)) continue;
    used.push_back(r);
    const double g = (freq ? r.f : 1) * (weight ? r.w : 1);
    out.n += freq ? r.f : 1;
    out.total += g;
    sum += g * r.*variable;
  }
  out.mean = sum / out.total;
  for (const Row& r : used)
    squares += (freq ? r.f : 1) * (weight ? r.w : 1) * std::pow(r.*variable - out.mean, 2);
  out.sd = std::sqrt(out.n / (out.n - 1) * squares / out.total);
  return out;
}

double normal_at(const Figures& f, double x) {
  const double z = (x - f.mean) / f.sd;
  return std::exp(-z * z / 2) / (f.sd * std::sqrt(2 * std::numbers::pi));
}

// Values that are all 0.1 (whose weighted mean rounds to 0.10000000000000002) or all 3, with or
// without frequencies, with the weights in units, thousands or thousandths: the normal curve is
// missing and says why in each cell; the kernel takes the bandwidth 1 and draws the unit normal
// kernel's height, 1 / sqrt(2 pi), at the one value, in each cell alike.
TEST_F(DensityBarsTest, EqualValuesDrawTheSameInEveryCase) {
  const char* const kOptions[] = {"", " / weight=w", " / weight=wk", " / weight=wm", " / freq=f weight=w"};
  const double kernel_height = 1 / std::sqrt(2 * std::numbers::pi);
  for (const CellProcedure& procedure : kCellProcedures) {
    for (const char* variable : {"tenth", "three"}) {
      for (const char* options : kOptions) {
        for (const bool kernel : {false, true}) {
          std::string statement = std::string("density ") + variable + options;
          if (kernel) statement += std::string(*options ? "" : " /") + " type=kernel";
          SCOPED_TRACE(procedure.text + statement);
          const StepResult step = run_step(std::string(procedure.text) + statement + "; run;");
          ASSERT_EQ(step.code, 0);
          EXPECT_TRUE(step.problems.empty());
          EXPECT_EQ(module_messages(), std::vector<std::string>{});
          std::vector<std::string> warnings;
          if (!kernel) {
            for (const char* cell : {"a", "b"})
              warnings.push_back(std::string("WARNING: Renderer, DensityPlot DENSITY (") + procedure.place +
                                 cell + "): its values are missing: the values do not vary.");
          }
          EXPECT_EQ(renderer_messages(), warnings);
          const std::vector<json> tables = cell_tables(procedure);
          ASSERT_EQ(tables.size(), 2u);
          const double value = std::string(variable) == "tenth" ? 0.1 : 3;
          for (const json& table : tables) {
            const std::string prefix = kernel ? "KERNEL_" : "NORMLD_";
            const std::vector<double> x = vu::test::column_numbers(table, column_named(table, prefix, "__X"));
            const std::vector<double> y = vu::test::column_numbers(table, column_named(table, prefix, "__Y"));
            EXPECT_EQ(x, std::vector<double>(201, value));
            if (!kernel) {
              EXPECT_EQ(y, std::vector<double>{});  // every point missing
              continue;
            }
            ASSERT_EQ(y.size(), 201u);
            for (const double height : y) EXPECT_NEAR(height, kernel_height, 1e-12);
          }
        }
      }
    }
  }
}

// Weights all multiplied by one constant draw the same curve, normal or kernel, on the density
// scale and beside a percent histogram.
TEST_F(DensityBarsTest, TheWeightsUnitDoesNotChangeTheCurve) {
  const char* const kSteps[] = {"density flipper / weight=", "density flipper / type=kernel weight=",
                                "histogram flipper / binwidth=5; density flipper / weight="};
  for (const CellProcedure& procedure : kCellProcedures) {
    for (const char* step : kSteps) {
      std::vector<std::vector<double>> first;
      for (const char* weight : {"w", "wk", "wm"}) {
        SCOPED_TRACE(std::string(procedure.text) + step + weight);
        ASSERT_EQ(run_step(std::string(procedure.text) + step + weight + "; run;").code, 0);
        EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
        const std::vector<json> tables = cell_tables(procedure);
        ASSERT_EQ(tables.size(), 2u);
        std::vector<std::vector<double>> curves;
        for (const json& table : tables)
          curves.push_back(vu::test::column_numbers(
              table, column_named(
                         table, std::string(step).find("kernel") != std::string::npos ? "KERNEL_" : "NORMLD_",
                         "__Y")));
        if (first.empty()) first = curves;
        for (size_t c = 0; c < curves.size(); ++c) {
          ASSERT_EQ(curves[c].size(), 201u);
          for (size_t i = 0; i < 201; ++i) EXPECT_NEAR(curves[c][i], first[c][i], 1e-12 * first[c][i]) << i;
        }
      }
    }
  }
}

// Rows of weight 0 count in N and add nothing; the range and the distinct values are those of
// the rows that weigh, in each cell of both procedures: x = 3, 3, 3 (7 in cell b) weighing 1.5, 2
// and 0.5 beside x = 10 (1) of weight 0 draw the unit kernel over the one value alone; y = 3, 4,
// 5, 3.5 weighing 1, 2, 1, 1 (10 more in cell b) beside 40 (-20) of weight 0 draw a normal curve
// over 3 to 5 only, a box whose table gives the curve's N, mean and STD (N = 5, mean 3.9, STD
// sqrt((5 / 4) * 2.2 / 5)) and its extremes of what weighs, and bars 1 wide from 3 (VUMATRIX: one
// layout for its cells, from 3 to 15, not from -20 to 40).
TEST_F(DensityBarsTest, RowsOfWeight0CountInNAndSpanNothing) {
  write_file("z.csv",
             "c,x,w,y,v\na,3,1.5,3,1\na,3,2,4,2\na,3,0.5,5,1\na,10,0,3.5,1\na,,1,40,0\n"
             "b,7,1.5,13,1\nb,7,2,14,2\nb,7,0.5,15,1\nb,1,0,13.5,1\nb,,1,-20,0\n");
  const std::string w_note = "NOTE: WEIGHT=w adds nothing for the 2 of the 10 rows of weight 0.";
  const std::string v_note = "NOTE: WEIGHT=v adds nothing for the 2 of the 10 rows of weight 0.";
  const double sd = std::sqrt(1.25 * 2.2 / 5);
  for (const CellProcedure& procedure : kCellProcedures) {
    const std::string step =
        std::string(procedure.text).replace(std::string(procedure.text).find("data=d"), 6, "data=z");
    const bool panels = std::string(procedure.table) == "vumatrix";
    struct Case {
      const char* statement;
      std::string note;
    };
    const Case cases[] = {
        {"density x / weight=w type=kernel;", w_note},
        {"density y / weight=v;", v_note},
        {"vbox y / weight=v displaystats=(n std mean datamin datamax);", v_note},
        {"histogram y / weight=v binwidth=1;", v_note},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(step + c.statement);
      const StepResult result = run_step(step + c.statement + " run;");
      ASSERT_EQ(result.code, 0);
      EXPECT_TRUE(result.problems.empty());
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      EXPECT_EQ(renderer_messages(), std::vector<std::string>{c.note});
      const std::vector<json> tables = cell_tables(procedure);
      ASSERT_EQ(tables.size(), 2u);
      for (size_t t = 0; t < tables.size(); ++t) {
        const json& table = tables[t];
        const double shift = t == 0 ? 0 : 10;  // cell b's y values
        const std::string statement = c.statement;
        if (statement.starts_with("density x")) {
          const double value = t == 0 ? 3 : 7;
          EXPECT_EQ(vu::test::column_numbers(table, column_named(table, "KERNEL_", "__X")),
                    std::vector<double>(201, value));
          const std::vector<double> y =
              vu::test::column_numbers(table, column_named(table, "KERNEL_", "__Y"));
          ASSERT_EQ(y.size(), 201u);
          for (const double height : y) EXPECT_NEAR(height, 1 / std::sqrt(2 * std::numbers::pi), 1e-12);
        } else if (statement.starts_with("density y")) {
          const std::vector<double> x =
              vu::test::column_numbers(table, column_named(table, "NORMLD_", "__X"));
          const std::vector<double> y =
              vu::test::column_numbers(table, column_named(table, "NORMLD_", "__Y"));
          ASSERT_EQ(x.size(), 201u);
          ASSERT_EQ(y.size(), 201u);
          EXPECT_EQ(x.front(), 3 + shift);
          EXPECT_EQ(x.back(), 5 + shift);
          const Figures f{5, 5, 3.9 + shift, sd};
          for (size_t k : {size_t{0}, size_t{100}, size_t{200}})
            EXPECT_NEAR(y[k], normal_at(f, x[k]), 1e-12 * normal_at(f, x[k])) << x[k];
        } else if (statement.starts_with("vbox")) {
          const std::vector<double> shown =
              vu::test::column_numbers(table, column_named(table, "BOX_", "_DV"));
          ASSERT_EQ(shown.size(), 5u);
          EXPECT_EQ(shown[0], 5);
          EXPECT_NEAR(shown[1], sd, 1e-14);
          EXPECT_NEAR(shown[2], 3.9 + shift, 1e-13);
          EXPECT_EQ(shown[3], 3 + shift);
          EXPECT_EQ(shown[4], 5 + shift);
        } else {
          const std::vector<double> midpoints =
              vu::test::column_numbers(table, column_named(table, "BIN_", "__X"));
          const std::vector<double> heights =
              vu::test::column_numbers(table, column_named(table, "BIN_", "__Y"));
          // 3 and 3.5 (weights 1 and 1) in the cell's first bar, 4 (2) in the next and 5 (1), on
          // their edge, in the bar from 5: 2, 2 and 1 of 5, in percent; the panels' layout reaches
          // from 3 to 16 (15 opens the bar from 15 in cell b).
          std::vector<double> want_midpoints, want_heights;
          for (double m = panels ? 3.5 : 3.5 + shift; m < (panels ? 16 : 6 + shift); ++m) {
            want_midpoints.push_back(m);
            want_heights.push_back(m == 3.5 + shift || m == 4.5 + shift ? 40 : m == 5.5 + shift ? 20 : 0);
          }
          EXPECT_EQ(midpoints, want_midpoints);
          EXPECT_EQ(heights, want_heights);
        }
      }
    }
  }
}

// The histogram a density stands on, in each cell: its width and scale, and on a count scale the
// density's own total (sum f*w of its values, f without WEIGHT=, 1 without either); none, the
// density scale.
struct StandCase {
  const char* statements;
  double Row::*variable;  // the density's
  bool freq, weight;      // its FREQ=f, WEIGHT=w
  const char* histogram;  // the computed columns' start of the bars it stands on; none: no bars
  const char* scale;
  double width;                       // those bars' width; 0: read from their midpoints
  std::vector<std::string> warnings;  // per cell, "%s" for the cell's place
  const char* density = "NORMLD_";    // the start of the density's computed columns
};

const StandCase kStandCases[] = {
    // clang-format off
    // A flipper histogram 5 wide: the percent curve 100 * 5 * the normal density.
    {"histogram mass; histogram flipper / binwidth=5; density flipper;", &Row::flipper, false, false, "BIN_HISTOGRAM1_", "percent", 5, {}},
    // One before it whose start lies above every length draws no bars: passed over, not for
    // the first histogram of another variable.
    {"histogram mass; histogram flipper / binstart=300; histogram flipper / binwidth=5; density flipper;", &Row::flipper, false, false, "BIN_HISTOGRAM2_", "percent", 5, {"WARNING: Renderer, Histogram HISTOGRAM1 (%s): no histogram is drawn: its bins hold 0 of the 20 values."}},
    // Ozone, 15 of 20 readings a cell, beside a histogram of temperatures only: their bars'
    // width and count scale, times the 15 ozone readings, whatever the temperatures count.
    {"histogram temp / scale=count; density ozone;", &Row::ozone, false, false, "BIN_Histogram1_", "count", 0, {}},
    {"histogram temp / scale=count freq=f weight=w; density ozone;", &Row::ozone, false, false, "BIN_Histogram1_", "count", 0, {}},
    {"histogram temp / scale=count; density ozone / freq=f weight=w;", &Row::ozone, true, true, "BIN_Histogram1_", "count", 0, {}},
    // A temperature histogram of weight 0 draws no bars: the body masses' lend theirs.
    {"histogram temp / weight=z scale=count; histogram mass / binwidth=400 scale=proportion; density ozone;",
     &Row::ozone,
     false,
     false,
     "BIN_HISTOGRAM1_",
     "proportion",
     400,
     {"NOTE: WEIGHT=z adds nothing for the 40 of the 40 rows of weight 0.",
      "WARNING: Renderer, Histogram HISTOGRAM (%s): no histogram is drawn: every value is of weight 0, which adds nothing."}},
    // Beside a histogram of its own variable with the same FREQ= and WEIGHT=, its total is the
    // bars' total.
    {"histogram ozone / binwidth=10 scale=count freq=f weight=w; density ozone / freq=f weight=w;", &Row::ozone, true, true, "BIN_Histogram1_", "count", 10, {}},
    // A density that no histogram precedes, with SCALE= count or percent, stands on the hidden
    // histogram written for it (automatic bins, its SCALE=); with SCALE=proportion none is
    // written: the density scale.
    {"density flipper / scale=count;", &Row::flipper, false, false, "BIN_Histogram1_", "count", 0, {}},
    {"density ozone / scale=count freq=f weight=w;", &Row::ozone, true, true, "BIN_Histogram1_", "count", 0, {}},
    {"density flipper / scale=percent;", &Row::flipper, false, false, "BIN_Histogram1_", "percent", 0, {}},
    {"density flipper / scale=proportion;", &Row::flipper, false, false, nullptr, "", 0, {}},
    // Its own hidden histogram comes before a visible one of its variable after it.
    {"density mass / scale=count; histogram mass / binwidth=400 scale=proportion;", &Row::mass, false, false, "BIN_Histogram1_", "count", 0, {}},
    // A hidden histogram written for another density is never the bars of this one, of another
    // variable or of the same: without a histogram of its own, the density scale.
    {"density flipper / scale=count; density mass;", &Row::mass, false, false, nullptr, "", 0, {}, "NORMLD_DENSITY1_"},
    {"density flipper / scale=percent; density mass;", &Row::mass, false, false, nullptr, "", 0, {}, "NORMLD_DENSITY1_"},
    {"density flipper / scale=count; density flipper;", &Row::flipper, false, false, nullptr, "", 0, {}, "NORMLD_DENSITY1_"},
    // ... and a visible histogram of another variable after the hidden one lends its bars.
    {"density flipper / scale=count; histogram temp / scale=proportion; density mass;", &Row::mass, false, false, "BIN_Histogram2_", "proportion", 0, {}, "NORMLD_DENSITY1_"},
    // With a histogram after both, each density has a hidden histogram of its own: the body
    // masses' (percent, the scale of a density without SCALE=), not the flippers' count bars.
    {"density flipper / scale=count; density mass; histogram temp;", &Row::mass, false, false, "BIN_Histogram2_", "percent", 0, {}, "NORMLD_DENSITY1_"},
    // clang-format on
};

TEST_F(DensityBarsTest, ADensityStandsOnTheFirstHistogramThatDrawsBars) {
  for (const CellProcedure& procedure : kCellProcedures) {
    for (const StandCase& c : kStandCases) {
      SCOPED_TRACE(std::string(procedure.text) + c.statements);
      const StepResult step = run_step(std::string(procedure.text) + c.statements + " run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_TRUE(step.problems.empty());
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      // A text without a place is the step's, told once; the others once per cell.
      std::vector<std::string> warnings;
      for (const std::string& text : c.warnings)
        if (text.find("%s") == std::string::npos) warnings.push_back(text);
      for (const char* cell : {"a", "b"})
        for (std::string text : c.warnings)
          if (text.find("%s") != std::string::npos)
            warnings.push_back(text.replace(text.find("%s"), 2, std::string(procedure.place) + cell));
      EXPECT_EQ(renderer_messages(), warnings);
      const std::vector<json> tables = cell_tables(procedure);
      ASSERT_EQ(tables.size(), 2u);
      for (size_t t = 0; t < tables.size(); ++t) {
        const std::string cell = t == 0 ? "a" : "b";
        SCOPED_TRACE("cell " + cell);
        const json& table = tables[t];
        const Figures own = figures(cell, c.variable, c.freq, c.weight);
        double factor = 1;
        if (c.histogram != nullptr) {
          const std::vector<double> midpoints =
              vu::test::column_numbers(table, std::string(c.histogram) + "_X");
          ASSERT_GE(midpoints.size(), 2u);
          const double width = midpoints[1] - midpoints[0];
          if (c.width > 0) {
            EXPECT_NEAR(width, c.width, 1e-9 * c.width);
          }
          const std::string scale = c.scale;
          factor = scale == "count" ? own.total * width : scale == "percent" ? 100 * width : width;
        }
        const std::vector<double> x = vu::test::column_numbers(table, column_named(table, c.density, "__X"));
        const std::vector<double> y = vu::test::column_numbers(table, column_named(table, c.density, "__Y"));
        ASSERT_EQ(x.size(), 201u);
        ASSERT_EQ(y.size(), 201u);
        for (size_t k : {size_t{0}, size_t{70}, size_t{100}, size_t{200}}) {
          const double want = factor * normal_at(own, x[k]);
          EXPECT_NEAR(y[k], want, 1e-12 * want) << x[k];
        }
      }
    }
  }
}

}  // namespace
}  // namespace runs_test
