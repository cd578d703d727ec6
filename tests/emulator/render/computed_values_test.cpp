// The values the renderer computes for histograms, densities and fits, read back as the
// drivers do: bins from the dynamic values, curves and their limits, extreme values, and the
// fit options that shape a curve.
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "emulator/compiler/template_compiler.h"
#include "emulator/render/plot_driver.h"
#include "emulator/render/render.h"
#include "host/abi.h"
#include "host/service_types.h"
#include "tests/emulator/render/render_fixture.h"

namespace rendertest {
namespace {

using RendererTest = RenderFixture;

void expect_values(const ProducedColumn* column, const std::vector<double>& expected) {
  ASSERT_NE(column, nullptr);
  SCOPED_TRACE(column->name);
  EXPECT_EQ(column->observations, static_cast<double>(expected.size()));
  ASSERT_EQ(column->numbers.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(column->numbers[i], expected[i], 1e-9) << "row " << i;
}

TEST_F(RendererTest, HistogramBinsComeFromTheDynamicValues) {
  {
    Compiled compiled = compile_template(
        "define statgraph vuchart;dynamic _NBINS_ _BINSTART_ _BINWIDTH_;begingraph;layout overlay;"
        "Histogram X / nbins=_NBINS_ binstart=_BINSTART_ binwidth=_BINWIDTH_ scale=count name=\"H\";"
        "endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.status.ok());
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Other"});
    std::string table = publish_rows(manager, feeder, compiled.compiled,
                                     {{1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 0}, {kMissing, 0}},
                                     {{"_NBINS_", 3}, {"_BINSTART_", 1}, {"_BINWIDTH_", 1}});
    std::vector<ProducedColumn> columns = read_back(table, compiled.compiled);
    expect_values(find_column(columns, "BIN_H__X"), {1, 2, 3});
    expect_values(find_column(columns, "BIN_H__Y"), {1, 2, 3});
    expect_values(find_column(columns, "BIN_H__COUNT"), {1, 2, 3});
    // Input columns: the template's X is referenced, the other column is passed over.
    ASSERT_NE(find_column(columns, "X"), nullptr);
    EXPECT_EQ(find_column(columns, "X")->observations, 7);
    EXPECT_EQ(find_column(columns, "X")->reference, 1);
    EXPECT_EQ(find_column(columns, "Other")->reference, 0);
    EXPECT_EQ(find_column(columns, "BIN_H__Y")->reference, 1);
    // The root hands out the document of the latest template used, the same one.
    HostObject* root = nullptr;
    ASSERT_TRUE(host::object_root(root).ok());
    host::Args from_root;
    from_root.out_object(host::key::document);
    ASSERT_TRUE(host::invoke(root, host::method::take_document, from_root).ok());
    host::Args from_template;
    from_template.out_object(host::key::document);
    ASSERT_TRUE(host::invoke(compiled.compiled, host::method::take_document, from_template).ok());
    EXPECT_EQ(from_root.result_of(host::key::document).as_object(),
              from_template.result_of(host::key::document).as_object());
  }
  end_step_clean();
}

TEST_F(RendererTest, NormalDensityAndRegressionFitWithLimits) {
  {
    Compiled compiled = compile_template(
        "define statgraph vuchart;begingraph;layout overlay;"
        "DensityPlot X / name=\"D\";"
        "RegressionPlot X=X Y=Y / clm=\"CLM\" name=\"R\";"
        "endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.status.ok()) << (host().messages().empty() ? "" : host().messages().back().text);
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    std::string table = publish_rows(manager, feeder, compiled.compiled, {{1, 1}, {2, 3}, {3, 2}, {4, 4}});
    std::vector<ProducedColumn> columns = read_back(table, compiled.compiled);
    // X: mean 2.5, sd sqrt(5/3); the density at the mean is 1 / (sd sqrt(2 pi)).
    const ProducedColumn* density = find_column(columns, "NORMLD_D__Y");
    ASSERT_NE(density, nullptr);
    ASSERT_EQ(density->numbers.size(), 201u);
    EXPECT_NEAR(density->numbers[100], 1 / (std::sqrt(5.0 / 3) * std::sqrt(2 * M_PI)), 1e-12);
    expect_values(find_column(columns, "NORMLD_D__X"), [] {
      std::vector<double> grid;
      for (int i = 0; i <= 200; ++i) grid.push_back(1 + 3.0 * i / 200);
      return grid;
    }());
    // Least squares: slope 4/5, intercept 1/2; the curve runs from 1.3 at x=1 to 3.7 at x=4.
    const ProducedColumn* fit = find_column(columns, "REGRESSION_R__Y");
    ASSERT_NE(fit, nullptr);
    ASSERT_EQ(fit->numbers.size(), 201u);
    EXPECT_NEAR(fit->numbers.front(), 1.3, 1e-12);
    EXPECT_NEAR(fit->numbers.back(), 3.7, 1e-12);
    const ProducedColumn* lower = find_column(columns, "REGRESSION_R__CLMLL");
    const ProducedColumn* upper = find_column(columns, "REGRESSION_R__CLMLU");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    // At the mean of x the half-width is t(0.975, 2) * sqrt(MSE / 4), MSE = 1.8 / 2.
    EXPECT_NEAR(upper->numbers[100] - fit->numbers[100], 4.302652729749464 * std::sqrt(0.9 / 4), 1e-9);
    EXPECT_NEAR(fit->numbers[100] - lower->numbers[100], 4.302652729749464 * std::sqrt(0.9 / 4), 1e-9);
  }
  end_step_clean();
}

TEST_F(RendererTest, LoessAndPenalisedSplineReproduceAStraightLine) {
  {
    Compiled compiled = compile_template(
        "define statgraph vuchart;begingraph;layout overlay;"
        "LoessPlot X=X Y=Y / name=\"L\";PBSplinePlot X=X Y=Y / name=\"P\";endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.status.ok());
    host::Object manager = make_manager();
    NumericFeeder feeder({"X", "Y"});
    std::vector<std::vector<double>> rows;
    for (int x = 1; x <= 12; ++x) rows.push_back({double(x), 2.0 * x + 1});
    std::string table = publish_rows(manager, feeder, compiled.compiled, rows);
    std::vector<ProducedColumn> columns = read_back(table, compiled.compiled);
    for (const char* name : {"LOESS_L__Y", "PBSPLINE_P__Y"}) {
      SCOPED_TRACE(name);
      const ProducedColumn* fit = find_column(columns, name);
      ASSERT_NE(fit, nullptr);
      ASSERT_EQ(fit->observations, 201);
      // grid from 1 to 12: point i lies at 1 + 11 i / 200, where the line is 2x + 1.
      for (size_t i : {size_t{0}, size_t{57}, size_t{200}})
        EXPECT_NEAR(fit->numbers[i], 3 + 22.0 * i / 200, 1e-6);
    }
  }
  end_step_clean();
}

// The template writer's kernel(...) item, with nothing in it: the bandwidth is Silverman's.
TEST(ComputedPlots, KernelDensityWithTheSilvermanBandwidth) {
  emu::CompileResult compiled = emu::compile(
      "define statgraph g;begingraph;layout overlay;DensityPlot X / name=\"K\" "
      "kernel();endlayout;endgraph;end;");
  ASSERT_TRUE(compiled.ok()) << compiled.error->message();
  ASSERT_TRUE(compiled.tmpl->graph.children[0].children[0].is("DensityPlot"));
  emu::render::Table table;
  table.columns.push_back({"X", "", "", 5, 8, 0, 0, 0, {}});
  for (double x : {1.0, 2.0, 3.0, 4.0}) table.set_number(table.append_row(), 0, x);
  table.fill_value_counts();
  std::vector<std::string> added = emu::render::add_computed_columns(*compiled.tmpl, {}, table);
  ASSERT_EQ(added, (std::vector<std::string>{"KERNEL_K__X", "KERNEL_K__Y"}));
  // sd sqrt(5/3); quartiles by the renderer's one quantile rule 1.5 and 3.5, IQR / 1.34 = 1.49 is
  // the larger; h = 0.9 * sqrt(5/3) * 4^(-1/5).
  const double h = 0.9 * std::sqrt(5.0 / 3) * std::pow(4.0, -0.2);
  double expected = 0;
  for (double x : {1.0, 2.0, 3.0, 4.0})
    expected += std::exp(-0.5 * std::pow((2.5 - x) / h, 2)) / std::sqrt(2 * M_PI);
  expected /= 4 * h;
  const size_t y = *table.find("KERNEL_K__Y");
  EXPECT_EQ(table.value_counts[y], 201u);
  EXPECT_NEAR(table.number(100, y), expected, 1e-12);
}

// Values near the ends of the double range: each computed plot gives its values, or
// missing values and a warning, and never stops the renderer.
TEST_F(RendererTest, ExtremeValuesGiveComputedValuesOrMissingValuesAndAWarning) {
  struct Case {
    const char* statement;
    std::vector<double> x, y;
    const char* column;      // the values checked
    std::vector<double> at;  // expected at rows 0, 100 and 200 (relative 1e-9); empty: all missing
    const char* warning;     // part of the warning's text; null: none
  };
  const double tiny = 1e-320;  // subnormal
  const double kPhi0 = 1 / std::sqrt(2 * M_PI);
  // 1, -1 and 0.5 times 1e300: mean 1/6 and deviation sqrt(13/12) times 1e300.
  auto big_density = [](double u) {
    const double sd = std::sqrt(13.0 / 12), z = (u - 1.0 / 6) / sd;
    return std::exp(-z * z / 2) / (std::sqrt(2 * M_PI) * sd) / 1e300;
  };
  const Case cases[] = {
      // clang-format off
      // Their deviation overflowed and the normal density threw.
      {"DensityPlot X / name=\"D\"", {1e300, -1e300, 5e299}, {}, "NORMLD_D__Y", {big_density(-1), big_density(0), big_density(1)}, nullptr},
      {"DensityPlot X / name=\"D\"", {1.5e308, -1e308, 0, 1e308}, {}, "NORMLD_D__X", {-1e308, 2.5e307, 1.5e308}, nullptr},
      // Densities of about 1e320 have no double.
      {"DensityPlot X / name=\"D\"", {tiny, 2 * tiny, 4 * tiny}, {}, "NORMLD_D__Y", {}, "too large or too close"},
      {"DensityPlot X / name=\"D\"", {3, 3, 3}, {}, "NORMLD_D__Y", {}, "the values do not vary"},
      // Equal values at any magnitude: the unit bandwidth in their own units, phi(0) at the value.
      {"DensityPlot X / kernel() name=\"D\"", {1e-300, 1e-300, 1e-300}, {}, "KERNEL_D__Y", {kPhi0, kPhi0, kPhi0}, nullptr},
      {"DensityPlot X / kernel() name=\"D\"", {-1e300, -1e300}, {}, "KERNEL_D__Y", {kPhi0, kPhi0, kPhi0}, nullptr},
      {"DensityPlot X / kernel() name=\"D\"", {tiny, tiny}, {}, "KERNEL_D__Y", {kPhi0, kPhi0, kPhi0}, nullptr},
      {"DensityPlot X / name=\"D\"", {3}, {}, "NORMLD_D__Y", {}, "a single value has no spread"},
      // Fits of y = x: the same straight line at any scale.
      {"RegressionPlot X=X Y=Y / name=\"R\"", {1e300, 2e300, 3e300}, {1e300, 2e300, 3e300}, "REGRESSION_R__Y", {1e300, 2e300, 3e300}, nullptr},
      {"LoessPlot X=X Y=Y / name=\"L\"", {tiny, 2 * tiny, 3 * tiny, 4 * tiny}, {1, 2, 3, 4}, "LOESS_L__Y", {1, 2.5, 4}, nullptr},
      {"PBSplinePlot X=X Y=Y / name=\"P\"", {-1.7e308, 0, 1.7e308}, {-1.7e308, 0, 1.7e308}, "PBSPLINE_P__Y", {-1.7e308, 0, 1.7e308}, nullptr},
      {"RegressionPlot X=X Y=Y / name=\"R\"", {1, 1, 1}, {1, 2, 3}, "REGRESSION_R__Y", {}, "do not determine"},
      // Bins that leave values out: no bins at all.
      {"Histogram X / nbins=3 binstart=5.5 binwidth=1 name=\"H\"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, "BIN_H__COUNT", {}, "Histogram H: no histogram is drawn: its bins hold 4 of the 11 values."},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    emu::CompileResult compiled = emu::compile(std::string("define statgraph g;begingraph;layout overlay;") +
                                               c.statement + ";endlayout;endgraph;end;");
    ASSERT_TRUE(compiled.ok());
    emu::render::Table table;
    table.columns.push_back({"X", "", "", 5, 8, 0, 0, 0, {}});
    table.columns.push_back({"Y", "", "", 5, 8, 0, 0, 0, {}});
    table.fill_columns();
    for (size_t i = 0; i < c.x.size(); ++i) {
      const uint64_t row = table.append_row();
      table.set_number(row, 0, c.x[i]);
      table.set_number(row, 1, c.y.empty() ? kMissing : c.y[i]);
    }
    table.fill_value_counts();
    host().messages().clear();
    ASSERT_NO_THROW(emu::render::add_computed_columns(*compiled.tmpl, {}, table));
    const std::optional<size_t> column = table.find(c.column);
    ASSERT_TRUE(column.has_value());
    const size_t rows = table.value_counts[*column];
    if (c.at.empty()) {
      if (std::string_view(c.statement).rfind("Histogram", 0) == 0) {
        EXPECT_EQ(rows, 0u);
      }
      for (size_t r = 0; r < rows; ++r) EXPECT_TRUE(std::isnan(table.number(r, *column)));
    } else {
      ASSERT_EQ(rows, 201u);
      const double tolerance = std::max(std::fabs(c.at.front()), std::fabs(c.at.back())) * 1e-9;
      for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(table.number(100 * k, *column), c.at[k], tolerance);
    }
    if (c.warning == nullptr) {
      EXPECT_TRUE(host().messages().empty()) << host().messages().front().text;
    } else {
      ASSERT_EQ(host().messages().size(), 1u);
      EXPECT_NE(host().messages()[0].text.find(c.warning), std::string::npos) << host().messages()[0].text;
      EXPECT_EQ(host().messages()[0].text.rfind("WARNING: Renderer, ", 0), 0u);
    }
    host().messages().clear();  // checked here, case by case
  }
}

// The columns the renderer computes for one plot statement over X and Y, and the messages it gave.
struct ComputedFit {
  emu::render::Table table;
  std::vector<std::string> messages;
  std::vector<double> column(const std::string& name) const {
    std::vector<double> values;
    const std::optional<size_t> c = table.find(name);
    if (!c) return values;
    for (size_t r = 0; r < table.value_counts[*c]; ++r) values.push_back(table.number(r, *c));
    return values;
  }
};

ComputedFit compute_fit(emu::Host& host, const std::string& statement, const std::vector<double>& x,
                        const std::vector<double>& y) {
  ComputedFit out;
  emu::CompileResult compiled =
      emu::compile("define statgraph g;begingraph;layout overlay;" + statement + ";endlayout;endgraph;end;");
  EXPECT_TRUE(compiled.ok()) << statement;
  if (!compiled.ok()) return out;
  out.table.columns.push_back({"X", "", "", 5, 8, 0, 0, 0, {}});
  out.table.columns.push_back({"Y", "", "", 5, 8, 0, 0, 0, {}});
  out.table.fill_columns();
  for (size_t i = 0; i < x.size(); ++i) {
    const uint64_t row = out.table.append_row();
    out.table.set_number(row, 0, x[i]);
    out.table.set_number(row, 1, y[i]);
  }
  out.table.fill_value_counts();
  host.messages().clear();
  EXPECT_NO_THROW(emu::render::add_computed_columns(*compiled.tmpl, {}, out.table));
  for (const auto& message : host.messages()) out.messages.push_back(message.text);
  return out;
}

// The fit options of the template shape the curve: REG takes every degree from 1 to 10 (and
// warns where the data or the option hold it lower), PBSPLINE its knots and the degree of its
// pieces; a limit that cannot be computed is missing, with a warning and no library error.
TEST_F(RendererTest, FitOptionsShapeTheCurve) {
  std::vector<double> wide_x, quartic, eighth, square;
  for (int i = 0; i <= 16; ++i) {
    const double v = -1 + i / 8.0;
    wide_x.push_back(v);
    quartic.push_back(v * v * v * v - v);
    eighth.push_back(std::pow(v, 8));
    square.push_back(v * v);
  }
  const std::vector<double> two_x = {69, 56.5}, two_y = {112.5, 84};
  const std::vector<double> swing_x = {1, 2, 3, 4}, swing_y = {1.7e308, -1.7e308, 1.7e308, -1.7e308};
  struct Case {
    const char* statement;
    const std::vector<double>& x;
    const std::vector<double>& y;
    const char* column;
    std::function<double(double)> expected;  // of the grid's x; null: every value missing
    const char* warning;                     // the whole warning; null: none
  };
  const Case cases[] = {
      // clang-format off
      {"RegressionPlot X=X Y=Y / Degree=4 name=\"R\"", wide_x, quartic, "REGRESSION_R__Y", [](double v) { return v * v * v * v - v; }, nullptr},
      {"RegressionPlot X=X Y=Y / Degree=8 name=\"R\"", wide_x, eighth, "REGRESSION_R__Y", [](double v) { return std::pow(v, 8); }, nullptr},
      {"RegressionPlot X=X Y=Y / Degree=12.5 name=\"R\"", wide_x, eighth, "REGRESSION_R__Y", [](double v) { return std::pow(v, 8); }, "WARNING: Renderer, RegressionPlot R: Degree=12.5 is outside 1 to 10; 10 is used."},
      {"RegressionPlot X=X Y=Y / Degree=2 name=\"R\"", two_x, two_y, "REGRESSION_R__Y", [](double v) { return 84 + (v - 56.5) * 28.5 / 12.5; }, "WARNING: Renderer, RegressionPlot R: its distinct X values determine a polynomial of degree 1 at most; that polynomial is drawn instead of one of degree 2."},
      {"PBSplinePlot X=X Y=Y / NKnots=5 Maxpoints=50 clm=\"B\" name=\"P\"", two_x, two_y, "PBSPLINE_P__Y", [](double v) { return 84 + (v - 56.5) * 28.5 / 12.5; }, "WARNING: Renderer, PBSplinePlot P: its limits are missing: the fit leaves too few error degrees of freedom."},
      {"PBSplinePlot X=X Y=Y / NKnots=5 Maxpoints=50 clm=\"B\" name=\"P\"", two_x, two_y, "PBSPLINE_P__CLMLU", nullptr, "WARNING: Renderer, PBSplinePlot P: its limits are missing: the fit leaves too few error degrees of freedom."},
      // Local parabolas follow a parabola exactly, local lines do not; robustness iterations
      // keep it.
      {"LoessPlot X=X Y=Y / Degree=2 Smooth=0.5 name=\"L\"", wide_x, square, "LOESS_L__Y", [](double v) { return v * v; }, nullptr},
      {"LoessPlot X=X Y=Y / Degree=3 Smooth=0.5 name=\"L\"", wide_x, square, "LOESS_L__Y", [](double v) { return v * v; }, "WARNING: Renderer, LoessPlot L: Degree=3 is outside 1 to 2; 2 is used."},
      {"LoessPlot X=X Y=Y / Degree=2 Reweight=1000 Smooth=0.5 name=\"L\"", wide_x, square, "LOESS_L__Y", [](double v) { return v * v; }, "WARNING: Renderer, LoessPlot L: Reweight=1000 is outside 0 to 100; 100 is used."},
      {"PBSplinePlot X=X Y=Y / Degree=0 NKnots=0 name=\"P\"", wide_x, eighth, "PBSPLINE_P__Y", [&](double) { return std::accumulate(eighth.begin(), eighth.end(), 0.0) / 17; }, nullptr},
      {"RegressionPlot X=X Y=Y / clm=\"B\" name=\"R\"", swing_x, swing_y, "REGRESSION_R__Y",
       [](double v) { return (v - 2.5) * -0.4 * 1.7e308; },  // slope -0.4 * 1.7e308 through (2.5, 0)
       "WARNING: Renderer, RegressionPlot R: some of its limits are missing: they are beyond the range of numbers."},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + " " + c.column);
    const ComputedFit fit = compute_fit(host(), c.statement, c.x, c.y);
    const std::vector<double> values = fit.column(c.column);
    const std::vector<double> grid =
        fit.column(std::string(c.column).substr(0, std::string(c.column).rfind("__")) + "__X");
    ASSERT_FALSE(values.empty());
    ASSERT_EQ(grid.size(), values.size());
    for (size_t g = 0; g < values.size(); ++g) {
      if (!c.expected) {
        EXPECT_TRUE(std::isnan(values[g])) << g;
        continue;
      }
      const double expected = c.expected(grid[g]);
      EXPECT_NEAR(values[g], expected, 1e-9 * std::max(1.0, std::fabs(expected))) << "x " << grid[g];
    }
    EXPECT_EQ(fit.messages, c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    host().messages().clear();  // checked here, case by case
  }
}

}  // namespace
}  // namespace rendertest
