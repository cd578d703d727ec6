// The options a computed plot's values follow, each changing what it should: the figures are
// those of an independent computation (numpy) or worked by hand from the options' rules.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "emulator/compiler/template_compiler.h"
#include "emulator/render/plot_driver.h"
#include "emulator/render/reference_checks.h"
#include "tests/emulator/render/render_fixture.h"
#include "tests/emulator/render/table_columns.h"

namespace rendertest {
namespace {

using ComputedOptionFigures = RenderFixture;

// X on the integers 1 to 9 (on the edges of bins of width 2 or 4), Y beside it, V with one
// value far out, R a response, W weights of 1 and 2.
struct Row {
  double x, y, v, r, w;
};
const Row kRows[] = {{1, 2, 1, 10, 1}, {2, 1, 2, 20, 2}, {3, 5, 3, 30, 1}, {4, 3, 4, 40, 2}, {5, 6, 5, 50, 1},
                     {6, 4, 6, 60, 2}, {7, 9, 7, 70, 1}, {8, 7, 8, 80, 2}, {9, 8, 30, 90, 1}};

struct Computed {
  emu::render::Table table;
  std::vector<std::string> warnings;
};

Computed computed(emu::Host& host, const std::string& statements, const std::vector<std::string>& more = {}) {
  Computed out;
  const emu::CompileResult compiled =
      emu::compile("define statgraph g;begingraph;layout overlay;" + statements + "endlayout;endgraph;end;");
  EXPECT_TRUE(compiled.ok()) << (compiled.error ? compiled.error->message() : "");
  emu::render::Table& table = out.table;
  for (const char* name : {"X", "Y", "V", "R", "W"})
    table.columns.push_back({name, "", "", 5, 8, 0, 0, 0, {}});
  // Data columns bearing names a computed plot could take, each holding 0.
  for (const std::string& name : more) table.columns.push_back({name, "", "", 5, 8, 0, 0, 0, {}});
  table.fill_columns();
  for (const Row& row : kRows) {
    const uint64_t r = table.append_row();
    const double values[] = {row.x, row.y, row.v, row.r, row.w};
    for (size_t c = 0; c < std::size(values); ++c) table.set_number(r, c, values[c]);
    for (size_t c = 0; c < more.size(); ++c) table.set_number(r, std::size(values) + c, 0);
  }
  table.fill_value_counts();
  if (!compiled.ok()) return out;
  host.messages().clear();
  const emu::render::DrawPlan plan = emu::render::check_references(*compiled.tmpl, table);
  emu::render::add_computed_columns(*compiled.tmpl, {}, table, plan);
  for (const emu::MessageRecord& message : host.messages()) out.warnings.push_back(message.text);
  host.messages().clear();
  return out;
}

bool all_missing(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "at " << i;
}

// The bandwidth c min(sd, IQR / 1.34) N^(-1/5) of V and the kernel's shape; the curve's first,
// eleventh and last points (numpy).
TEST_F(ComputedOptionFigures, KernelConstantAndShape) {
  struct Case {
    const char* kernel;
    double first, eleventh, last;
  };
  const Case cases[] = {
      {"kernel()", 0.06835723937990607, 0.09701885669511653, 0.025604621240703992},
      {"kernel(c=0.3)", 0.09411772441978274, 0.11080646982336743, 0.07681386372211198},
      {"kernel(c=2 weightFunction=quadratic)", 0.05917079317621358, 0.06759840763540448,
       0.009687173207850565},
      {"kernel(weightFunction=triangular)", 0.06922093722211096, 0.09480494471867512, 0.026201892762466355},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kernel);
    const Computed out = computed(host(), std::string("DensityPlot V / ") + c.kernel + " name=\"D\";");
    EXPECT_EQ(out.warnings, std::vector<std::string>{});
    const std::vector<double> y = numbers(out.table, "KERNEL_D__Y");
    ASSERT_EQ(y.size(), 201u);
    expect_near({y[0], y[10], y[200]}, {c.first, c.eleventh, c.last}, 1e-13);
  }
  end_step_clean();
}

// On a count histogram of its variable a density stands on its own total times the bin width:
// the weights' 13 (9 values), as the bars with the same WEIGHT= total.
TEST_F(ComputedOptionFigures, DensityOnACountHistogramIsScaledByTheCount) {
  for (const char* density :
       {"DensityPlot V / weight=W name=\"D\";", "DensityPlot V / weight=W kernel() name=\"D\";"}) {
    SCOPED_TRACE(density);
    const std::string column =
        std::string(density).find("kernel") != std::string::npos ? "KERNEL_D__Y" : "NORMLD_D__Y";
    const std::vector<double> alone = numbers(computed(host(), density).table, column);
    const std::vector<double> scaled = numbers(
        computed(host(), std::string("Histogram V / scale=count binwidth=2 weight=W name=\"H\";") + density)
            .table,
        column);
    ASSERT_EQ(alone.size(), scaled.size());
    for (size_t i = 0; i < alone.size(); ++i) EXPECT_NEAR(scaled[i], 13 * 2 * alone[i], 1e-12) << i;
  }
  end_step_clean();
}

// A density stands on the first histogram of its own variable that draws bars, wherever it
// stands in the template, else on the first histogram that draws bars, of whatever variable:
// that histogram's width and scale; on a count scale its own total (9 rows; the weights W total
// 13), whatever the histogram counts. Without a histogram that draws bars, its own density scale.
TEST_F(ComputedOptionFigures, ADensityFindsTheHistogramOfItsVariable) {
  struct Case {
    const char* statements;
    const char* density;  // the density alone
    double factor;
    std::vector<std::string> warnings = {};
  };
  const std::string no_bars = "WARNING: Renderer, Histogram H: no histogram is drawn: ";
  const char* plain = "DensityPlot V / name=\"D\";";
  const char* weighted = "DensityPlot V / weight=W name=\"D\";";
  const Case cases[] = {
      // clang-format off
      // Before its histogram, and after another variable's.
      {"DensityPlot V / weight=W name=\"D\"; Histogram X / scale=count binwidth=1 name=\"HX\";Histogram V / scale=count binwidth=2 weight=W name=\"H\";", weighted, 13 * 2},
      // The density's weights, not the histogram's, make its total.
      {"Histogram V / scale=count binwidth=2 name=\"H\"; DensityPlot V / weight=W name=\"D\";", weighted, 13 * 2},
      {"Histogram V / scale=count binwidth=2 freq=W name=\"H\"; DensityPlot V / name=\"D\";", plain, 9 * 2},
      {"Histogram V / scale=proportion binwidth=2 name=\"H\"; DensityPlot V / name=\"D\";", plain, 2},
      {"Histogram V / binwidth=0.5 name=\"H\"; DensityPlot V / name=\"D\";", plain, 50},
      // The first of its variable, not a later one.
      {"Histogram V / scale=proportion binwidth=2 name=\"H\"; Histogram V / scale=count binwidth=3 name=\"H2\";DensityPlot V / name=\"D\";", plain, 2},
      // A histogram of its variable that draws no bars is passed over: a start above every
      // value, a total weight of 0 (Z is 0 in every row).
      {"Histogram V / scale=count binstart=1000 name=\"H\"; Histogram X / scale=proportion binwidth=3 name=\"HX\";Histogram V / scale=count binwidth=2 name=\"H2\"; DensityPlot V / name=\"D\";", plain, 9 * 2, {no_bars + "its bins hold 0 of the 9 values."}},
      {"Histogram V / scale=count weight=Z name=\"H\"; Histogram V / scale=proportion binwidth=2 name=\"H2\";"
       "DensityPlot V / name=\"D\";",
       plain,
       2,
       {"NOTE: WEIGHT=Z adds nothing for the 9 of the 9 rows of weight 0.",
        no_bars + "every value is of weight 0, which adds nothing."}},
      // No histogram of V that draws bars: the first histogram that does, of whatever variable,
      // before or after it.
      {"Histogram X / scale=proportion binwidth=3 name=\"HX\"; DensityPlot V / name=\"D\";", plain, 3},
      {"DensityPlot V / name=\"D\"; Histogram X / scale=proportion binwidth=3 name=\"HX\";", plain, 3},
      {"Histogram V / binstart=1000 name=\"H\"; Histogram X / scale=count binwidth=3 name=\"HX\";DensityPlot V / weight=W name=\"D\";", weighted, 13 * 3, {no_bars + "its bins hold 0 of the 9 values."}},
      // None draws bars: the density scale.
      {"Histogram V / binstart=1000 name=\"H\"; DensityPlot V / name=\"D\";", plain, 1, {no_bars + "its bins hold 0 of the 9 values."}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    const Computed alone = computed(host(), c.density);
    const Computed out = computed(host(), c.statements, {"Z"});
    EXPECT_EQ(out.warnings, c.warnings);
    const std::vector<double> base = numbers(alone.table, "NORMLD_D__Y"),
                              scaled = numbers(out.table, "NORMLD_D__Y");
    ASSERT_EQ(scaled.size(), 201u);
    ASSERT_EQ(base.size(), 201u);
    for (size_t i = 0; i < scaled.size(); i += 50) EXPECT_NEAR(scaled[i], c.factor * base[i], 1e-12) << i;
  }
  end_step_clean();
}

// A histogram of dataTransparency=1 right before a DensityPlot of its variable is that density's
// hidden histogram: the density stands on it, and no other density does, of its variable or
// not; that density D then stands on the first other histogram that draws bars, else on the
// density scale. Any other histogram, transparent or not, lends its bars as a histogram does.
TEST_F(ComputedOptionFigures, AHiddenHistogramServesOnlyItsDensity) {
  struct Case {
    const char* statements;
    double factor;  // D's curve over D alone (9 rows of V)
  };
  const Case cases[] = {
      // clang-format off
      // Its own hidden histogram, of any scale.
      {"Histogram V / dataTransparency=1 scale=count binwidth=2 name=\"H\"; DensityPlot V / name=\"D\";", 9 * 2},
      {"Histogram V / dataTransparency=1 binwidth=2 name=\"H\"; DensityPlot V / name=\"D\";", 100 * 2},
      {"Histogram V / dataTransparency=1 scale=proportion binwidth=2 name=\"H\"; DensityPlot V / name=\"D\";", 2},
      // Its own hidden histogram before a visible one of its variable: the first of its variable.
      {"Histogram V / dataTransparency=1 scale=count binwidth=2 name=\"H\"; DensityPlot V / name=\"D\";Histogram V / scale=proportion binwidth=3 name=\"H2\";", 9 * 2},
      // Another density's hidden histogram, of another variable or of its own: the density scale.
      {"Histogram X / dataTransparency=1 scale=count binwidth=3 name=\"HX\"; DensityPlot X / name=\"DX\";DensityPlot V / name=\"D\";", 1},
      {"Histogram V / dataTransparency=1 scale=count binwidth=3 name=\"H0\"; DensityPlot V / name=\"D0\";DensityPlot V / name=\"D\";", 1},
      {"DensityPlot V / name=\"D\"; Histogram V / dataTransparency=1 scale=percent binwidth=3 name=\"H0\";DensityPlot V / name=\"D0\";", 1},
      // ... passed over for a visible histogram after it, of whatever variable.
      {"Histogram X / dataTransparency=1 scale=count binwidth=3 name=\"HX\"; DensityPlot X / name=\"DX\";Histogram R / scale=proportion binwidth=5 name=\"HR\"; DensityPlot V / name=\"D\";", 5},
      {"Histogram V / dataTransparency=1 scale=count binwidth=3 name=\"H0\"; DensityPlot V / name=\"D0\";DensityPlot V / name=\"D\"; Histogram X / scale=count binwidth=4 name=\"HX\";", 9 * 4},
      // Not written for a density: transparent bars before a density of another variable, or
      // before no density, and bars not wholly transparent before a density of their variable.
      {"Histogram X / dataTransparency=1 scale=proportion binwidth=3 name=\"HX\"; DensityPlot V / name=\"D\";", 3},
      {"DensityPlot V / name=\"D\"; Histogram X / dataTransparency=1 scale=proportion binwidth=3 name=\"HX\";", 3},
      {"Histogram X / dataTransparency=0.5 scale=proportion binwidth=3 name=\"HX\"; DensityPlot X / name=\"DX\";DensityPlot V / name=\"D\";", 3},
      // clang-format on
  };
  const std::vector<double> alone =
      numbers(computed(host(), "DensityPlot V / name=\"D\";").table, "NORMLD_D__Y");
  ASSERT_EQ(alone.size(), 201u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    const Computed out = computed(host(), c.statements);
    EXPECT_EQ(out.warnings, std::vector<std::string>{});
    const std::vector<double> scaled = numbers(out.table, "NORMLD_D__Y");
    ASSERT_EQ(scaled.size(), 201u);
    for (size_t i = 0; i < scaled.size(); i += 50)
      EXPECT_NEAR(scaled[i], c.factor * alone[i], 1e-12 * c.factor * alone[i]) << i;
  }
  end_step_clean();
}

// Bins [1,3) [3,5) ... of X = 1 to 9: BOUNDARY= says to which bin the values on an edge go.
TEST_F(ComputedOptionFigures, HistogramBoundary) {
  struct Case {
    const char* boundary;
    std::vector<double> counts;
  };
  const Case cases[] = {
      {"", {2, 2, 2, 2, 1}},
      {"boundary=lower", {2, 2, 2, 2, 1}},
      {"boundary=upper", {3, 2, 2, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boundary);
    const Computed out =
        computed(host(), std::string("Histogram X / scale=count nbins=5 binstart=2 binwidth=2 ") +
                             c.boundary + " name=\"H\";");
    EXPECT_EQ(out.warnings, std::vector<std::string>{});
    EXPECT_EQ(numbers(out.table, "BIN_H__X"), (std::vector<double>{2, 4, 6, 8, 10}));
    EXPECT_EQ(numbers(out.table, "BIN_H__COUNT"), c.counts);
  }
  end_step_clean();
}

// V = 1 ... 8, 30: quartiles by definition 5 are 3, 5, 7, by definition 1 2.25, 4.5, 6.75; the
// whiskers end within 1.5 IQR, at the extremes, or at the 20th and 80th percentiles (2 and 8).
TEST_F(ComputedOptionFigures, BoxPercentileExtremeAndWhiskerPercentile) {
  struct Case {
    const char* options;
    std::vector<std::string> statistics;
    std::vector<double> values;
  };
  const std::vector<std::string> six = {"MIN", "Q1", "MEDIAN", "MEAN", "Q3", "MAX"};
  std::vector<std::string> one_outlier = six, two_outliers = six;
  one_outlier.push_back("");
  two_outliers.insert(two_outliers.end(), {"", ""});
  const double mean = 66.0 / 9;
  const Case cases[] = {
      {"", one_outlier, {1, 3, 5, mean, 7, 8, 30}},
      {"Percentile=1", one_outlier, {1, 2.25, 4.5, mean, 6.75, 8, 30}},
      {"extreme=true", six, {1, 3, 5, mean, 7, 30}},
      {"whiskerpercentile=20", two_outliers, {2, 3, 5, mean, 7, 8, 1, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const Computed out = computed(host(), std::string("BoxPlot Y=V / ") + c.options + " name=\"B\";");
    EXPECT_EQ(out.warnings, std::vector<std::string>{});
    EXPECT_EQ(texts(out.table, "BOX_B_ST"), c.statistics);
    expect_near(numbers(out.table, "BOX_B__Y"), c.values, 1e-13);
  }
  // A whisker percentile beyond the quartiles is held at them, with a warning.
  const Computed beyond = computed(host(), "BoxPlot Y=V / whiskerpercentile=30 name=\"B\";");
  EXPECT_EQ(beyond.warnings,
            std::vector<std::string>{
                "WARNING: Renderer, BoxPlot B: whiskerpercentile=30 is outside 0 to 25; 25 is used."});
  expect_near(numbers(beyond.table, "BOX_B__Y"), {3, 3, 5, mean, 7, 7, 1, 2, 8, 30}, 1e-13);
  // Weighted values take definition 5, and the renderer says so once.
  const Computed weighted = computed(host(), "BoxPlot Y=V / weight=W Percentile=1 name=\"B\";");
  EXPECT_EQ(
      weighted.warnings,
      std::vector<std::string>{
          "WARNING: Renderer, BoxPlot B: its Percentile= definition is not applied: weighted values take their quantiles by definition 5."});
  end_step_clean();
}

// DisplayStats= adds a table of the box's statistics, in the order written; Standard is N, MEAN
// and STD, ALL every one. V is 1 to 8 and 30: N 9, mean 66/9, the whiskers 1 and 8, the range
// 29, the quartiles 3 and 7. STD is sqrt((N / (N - 1)) sum w (v - m)^2 / W), computed below
// from the rows; with weight=W (1, 2, 1, ...) W is 13 and the mean 86/13.
TEST_F(ComputedOptionFigures, BoxDisplayedStatistics) {
  auto deviation = [](bool weighted) {
    double w_sum = 0, n = 0, sum = 0;
    for (const Row& row : kRows) {
      const double w = weighted ? row.w : 1;
      w_sum += w;
      n += 1;
      sum += w * row.v;
    }
    const double mean = sum / w_sum;
    double squares = 0;
    for (const Row& row : kRows) squares += (weighted ? row.w : 1) * (row.v - mean) * (row.v - mean);
    return std::sqrt(n / (n - 1) * squares / w_sum);
  };
  const double mean = 66.0 / 9, sd = deviation(false);
  struct Case {
    const char* options;
    std::vector<std::string> statistics;
    std::vector<double> values;
  };
  const Case cases[] = {
      // clang-format off
      {"DisplayStats=(MEAN N )", {"MEAN", "N"}, {mean, 9}},
      {"DisplayStats=Standard", {"N", "MEAN", "STD"}, {9, mean, sd}},
      {"DisplayStats=ALL",
       {"N", "MEAN", "STD", "MIN", "Q1", "MEDIAN", "Q3", "MAX", "RANGE", "IQR", "DATAMIN", "DATAMAX",
        "SUMWGT"},
       {9, mean, sd, 1, 3, 5, 7, 8, 29, 4, 1, 30, 9}},
      {"weight=W DisplayStats=(MEAN STD SUMWGT N )", {"MEAN", "STD", "SUMWGT", "N"}, {86.0 / 13, deviation(true), 13, 9}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const Computed out = computed(host(), std::string("BoxPlot Y=V / ") + c.options + " name=\"B\";");
    EXPECT_EQ(out.warnings, std::vector<std::string>{});
    EXPECT_EQ(texts(out.table, "BOX_B_DST"), c.statistics);
    expect_near(numbers(out.table, "BOX_B_DV"), c.values, 1e-12);
  }
  // Without the option there is no table.
  EXPECT_FALSE(computed(host(), "BoxPlot Y=V / name=\"B\";").table.find("BOX_B_DST").has_value());
  end_step_clean();
}

// Cells of width 4 from 0 (or 1 with xbinstart=3); a value on an edge goes to the cell above.
TEST_F(ComputedOptionFigures, HeatMapBinsAndColorStatistic) {
  struct Case {
    const char* options;
    std::vector<double> x, y, value;
  };
  const std::vector<double> x = {2, 2, 6, 6, 6, 10, 10}, y = {2, 6, 2, 6, 10, 6, 10};
  const char* bins = "nxbins=3 xbinsize=4 nybins=3 ybinsize=4 ybinstart=2 ";
  const Case cases[] = {
      // clang-format off
      {"xbinstart=2", x, y, {2, 1, 1, 2, 1, 1, 1}},
      {"xbinstart=2 colorstat=pct", x, y, {200.0 / 9, 100.0 / 9, 100.0 / 9, 200.0 / 9, 100.0 / 9, 100.0 / 9, 100.0 / 9}},
      {"xbinstart=2 ColorResponse=R", x, y, {30, 30, 40, 110, 70, 80, 90}},
      {"xbinstart=2 ColorResponse=R colorstat=sum", x, y, {30, 30, 40, 110, 70, 80, 90}},
      {"xbinstart=2 ColorResponse=R colorstat=mean", x, y, {15, 30, 40, 55, 70, 80, 90}},
      {"xbinstart=2 ColorResponse=R colorstat=freq", x, y, {2, 1, 1, 2, 1, 1, 1}},
      {"xbinstart=2 weight=W", x, y, {3, 1, 2, 3, 1, 2, 1}},
      {"xbinstart=3", {3, 3, 7, 7, 11}, {2, 6, 6, 10, 10}, {3, 1, 3, 1, 1}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const Computed out =
        computed(host(), std::string("HeatMap X=X Y=Y / ") + bins + c.options + " name=\"M\";");
    EXPECT_EQ(out.warnings, std::vector<std::string>{});
    EXPECT_EQ(numbers(out.table, "BIN2D_M__X"), c.x);
    EXPECT_EQ(numbers(out.table, "BIN2D_M__Y"), c.y);
    expect_near(numbers(out.table, "BIN2D_M_CR"), c.value, 1e-12);
  }
  const Computed too_many = computed(host(), "HeatMap X=X Y=Y / nxbins=10000 nybins=10000 name=\"M\";");
  EXPECT_EQ(
      too_many.warnings,
      std::vector<std::string>{
          "WARNING: Renderer, HeatMap M: no heat map is drawn: it would need 100000000 cells, more than the 1000000 the renderer draws."});
  EXPECT_EQ(numbers(too_many.table, "BIN2D_M_CR"), std::vector<double>{});
  end_step_clean();
}

// Alpha= 0, 1 and beyond give no confidence level: the plot says so once, and draws no ellipse
// and no limits at it; a fit's curve stays. Without limits asked for, Alpha= draws nothing.
TEST_F(ComputedOptionFigures, AlphaWithoutAConfidenceLevel) {
  struct Case {
    const char* statement;  // % stands for the Alpha= value
    const char* warning;    // likewise
    std::vector<std::string> missing, drawn;
  };
  const std::string level = "Alpha=% is not above 0 and below 1, as a confidence level needs; ";
  const std::string ellipse = "WARNING: Renderer, Ellipse E: it has no values: " + level +
                              "the ellipse and its legend entry are not drawn.";
  const std::string bands =
      "its limits are missing: " + level + "their bands and legend entries are not drawn.";
  const std::string reg = "WARNING: Renderer, RegressionPlot R: " + bands;
  const std::string loess = "WARNING: Renderer, LoessPlot L: " + bands;
  const Case cases[] = {
      // clang-format off
      {"Ellipse X=X Y=Y / alpha=% name=\"E\";", ellipse.c_str(), {"ELLIPSE_E__X", "ELLIPSE_E__Y"}, {}},
      {"Ellipse X=X Y=Y / type=mean alpha=% name=\"E\";", ellipse.c_str(), {"ELLIPSE_E__X", "ELLIPSE_E__Y"}, {}},
      {"RegressionPlot X=X Y=Y / clm=\"M\" alpha=% name=\"R\";", reg.c_str(), {"REGRESSION_R__CLMLL", "REGRESSION_R__CLMLU"}, {"REGRESSION_R__Y"}},
      {"RegressionPlot X=X Y=Y / cli=\"P\" alpha=% name=\"R\";", reg.c_str(), {"REGRESSION_R__CLILL", "REGRESSION_R__CLILU"}, {"REGRESSION_R__Y"}},
      {"LoessPlot X=X Y=Y / clm=\"M\" alpha=% name=\"L\";", loess.c_str(), {"LOESS_L__CLMLL", "LOESS_L__CLMLU"}, {"LOESS_L__Y"}},
      {"RegressionPlot X=X Y=Y / alpha=% name=\"R\";", nullptr, {}, {"REGRESSION_R__Y"}},
      // clang-format on
  };
  const auto with = [](std::string text, const std::string& alpha) {
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%')) text.replace(at, 1, alpha);
    return text;
  };
  for (const char* alpha : {"0", "1", "1.5", "-0.5"}) {
    for (const Case& c : cases) {
      const std::string statement = with(c.statement, alpha);
      SCOPED_TRACE(statement);
      const Computed out = computed(host(), statement);
      EXPECT_EQ(out.warnings,
                c.warning ? std::vector<std::string>{with(c.warning, alpha)} : std::vector<std::string>{});
      for (const std::string& column : c.missing)
        EXPECT_TRUE(all_missing(numbers(out.table, column))) << column;
      for (const std::string& column : c.drawn) {
        const std::vector<double> values = numbers(out.table, column);
        EXPECT_FALSE(values.empty() || all_missing(values)) << column;
      }
    }
  }
  end_step_clean();
}

// A computed plot whose column names a data column already bears takes the first free
// <name>_k for all its columns; the data columns keep their values.
TEST_F(ComputedOptionFigures, ComputedColumnsNeverMeetADataColumn) {
  struct Case {
    const char* statement;
    std::vector<std::string> data;
    const char* counts;  // the plot's column holding its figures
  };
  const Case cases[] = {
      // clang-format off
      {"Histogram X / scale=count nbins=5 binstart=2 binwidth=2 name=\"H\";", {"BIN_H__X"}, "BIN_H_2__COUNT"},
      // Case does not tell names apart, and every name _2 would take is tried.
      {"Histogram X / scale=count nbins=5 binstart=2 binwidth=2 name=\"H\";", {"bin_h__count", "BIN_H_2__Y"}, "BIN_H_3__COUNT"},
      {"HeatMap X=X Y=Y / nxbins=3 xbinsize=4 xbinstart=2 nybins=3 ybinsize=4 ybinstart=2 name=\"M\";", {"BIN2D_M_CR"}, "BIN2D_M_2_CR"},
      {"BoxPlot Y=V / name=\"B\";", {"BOX_B_ST"}, "BOX_B_2__Y"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const Computed out = computed(host(), c.statement, c.data);
    EXPECT_EQ(out.warnings, std::vector<std::string>{});
    for (const std::string& data : c.data)
      EXPECT_EQ(numbers(out.table, data), std::vector<double>(9, 0)) << data;
    EXPECT_FALSE(numbers(out.table, c.counts).empty());
  }
  const std::vector<double> counts =
      numbers(computed(host(), cases[0].statement, cases[0].data).table, "BIN_H_2__COUNT");
  EXPECT_EQ(counts, (std::vector<double>{2, 2, 2, 2, 1}));
  end_step_clean();
}

}  // namespace
}  // namespace rendertest
