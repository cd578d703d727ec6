// The plots the renderer computes, per value of their Group= and with their FREQ= and
// WEIGHT=: each group's curve, bins, ellipse or boxes in the order of the group's attribute
// map, its sort or the rows, with a "_GP" column of the group values.
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "emulator/compiler/template_compiler.h"
#include "emulator/render/plot_driver.h"
#include "emulator/render/reference_checks.h"
#include "tests/emulator/render/render_fixture.h"
#include "tests/emulator/render/table_columns.h"

namespace rendertest {
namespace {

using ComputedGroups = RenderFixture;

// Three groups in the order c, a, b, each on a line: c y = x, a y = 12 - 2x, b y = 2x + 1.
// Z weighs only one row of b; H weighs the rows of c 1e308 each, the others 1; E holds values
// at the largest doubles in a.
struct Row {
  const char* g;
  double x, y, f, w, z, h, e;
};
const Row kRows[] = {
    {"c", 1, 1, 1, 1, 1, 1e308, 1}, {"c", 2, 2, 2, 1, 1, 1e308, 2},   {"c", 3, 3, 1, 2, 1, 1e308, 3},
    {"c", 4, 4, 1, 1, 1, 1e308, 4}, {"a", 1, 10, 1, 1, 1, 1, -1e308}, {"a", 2, 8, 1, 0.5, 1, 1, 1e308},
    {"a", 3, 6, 3, 1, 1, 1, 0},     {"a", 4, 4, 1, 1, 1, 1, 0},       {"a", 5, 2, 1, 1, 1, 1, 0},
    {"b", 1, 3, 2, 1, 1, 1, 1},     {"b", 2, 5, 1, 1, 0, 1, 2},       {"b", 3, 7, 1, 1, 0, 1, 3},
    {"b", 4, 9, 1, 3, 0, 1, 4}};

double line(const std::string& group, double x) {
  if (group == "c") return x;
  if (group == "a") return 12 - 2 * x;
  return 2 * x + 1;
}

emu::render::Table group_table() {
  emu::render::Table table;
  table.columns.push_back({"G", "", "", 6, 1, 0, 0, 0, {}});
  for (const char* name : {"X", "Y", "F", "W", "Z", "H", "E"})
    table.columns.push_back({name, "", "", 5, 8, 0, 0, 0, {}});
  table.fill_columns();
  for (const Row& row : kRows) {
    const uint64_t r = table.append_row();
    table.set_text(r, 0, row.g);
    table.set_number(r, 1, row.x);
    table.set_number(r, 2, row.y);
    table.set_number(r, 3, row.f);
    table.set_number(r, 4, row.w);
    table.set_number(r, 5, row.z);
    table.set_number(r, 6, row.h);
    table.set_number(r, 7, row.e);
  }
  table.fill_value_counts();
  return table;
}

// The table with the columns computed for the statements (inside an overlay, after `before`).
emu::render::Table computed(const std::string& statements, const std::string& before = "") {
  const emu::CompileResult compiled = emu::compile(
      "define statgraph g;begingraph;" + before + "layout overlay;" + statements + "endlayout;endgraph;end;");
  EXPECT_TRUE(compiled.ok()) << (compiled.error ? compiled.error->message() : "");
  emu::render::Table table = group_table();
  if (!compiled.ok()) return table;
  const emu::render::DrawPlan plan = emu::render::check_references(*compiled.tmpl, table);
  emu::render::add_computed_columns(*compiled.tmpl, {}, table, plan);
  return table;
}

// The group of each block of rows, in order (a run of equal values is one block).
std::vector<std::string> blocks(const std::vector<std::string>& groups) {
  std::vector<std::string> order;
  for (const std::string& g : groups)
    if (order.empty() || order.back() != g) order.push_back(g);
  return order;
}

const std::string kMap =
    "DiscreteAttrVar attrvar=AV var=G attrmap=\"M\";DiscreteAttrMap name=\"M\";Value \"b\";Value \"c\";"
    "EndDiscreteAttrMap;";

TEST_F(ComputedGroups, FitsDrawOneCurvePerGroupInTheGroupsOrder) {
  struct Case {
    const char* group;
    std::vector<std::string> order;
  };
  const Case orders[] = {
      {"G", {"c", "a", "b"}},                          // as the rows show them
      {"eval(sort(G, RETAIN=ALL))", {"a", "b", "c"}},  // ascending
      {"AV", {"b", "c", "a"}},                         // the map's values first
  };
  // A span of 1 keeps every loess fit local-linear through each group's few points; a loess
  // takes weights but no frequencies.
  const std::pair<std::string, std::string> fits[] = {{"RegressionPlot X=X Y=Y / freq=F ", "REGRESSION_F"},
                                                      {"LoessPlot X=X Y=Y / smooth=1 ", "LOESS_F"},
                                                      {"PBSplinePlot X=X Y=Y / freq=F ", "PBSPLINE_F"}};
  for (const auto& [fit, prefix] : fits) {
    for (const Case& c : orders) {
      SCOPED_TRACE(fit + "group=" + c.group);
      const emu::render::Table table =
          computed(fit + "group=" + c.group + " weight=W clm=\"B\" name=\"F\";", kMap);
      const std::vector<std::string> groups = texts(table, prefix + "_GP");
      const std::vector<double> x = numbers(table, prefix + "__X"), y = numbers(table, prefix + "__Y");
      ASSERT_EQ(groups.size(), 3 * 201u);
      ASSERT_EQ(x.size(), groups.size());
      EXPECT_EQ(blocks(groups), c.order);
      EXPECT_EQ(numbers(table, prefix + "__CLMLU").size(), groups.size());
      for (size_t i = 0; i < groups.size(); ++i) EXPECT_NEAR(y[i], line(groups[i], x[i]), 1e-6) << i;
      // Each curve spans its own group's X values.
      EXPECT_EQ(x[200], groups[0] == "a" ? 5 : 4);
    }
  }
  EXPECT_TRUE(host().messages().empty()) << host().messages().front().text;
  end_step_clean();
}

// The map orders the groups by the values its texts stand for: escapes turned back into their
// characters ("(*ESC*){unicode '0062'x}" is b).
TEST_F(ComputedGroups, AMapsEscapedTextsOrderTheGroupsByTheirValues) {
  const emu::render::Table table =
      computed("RegressionPlot X=X Y=Y / group=AV name=\"F\";",
               "DiscreteAttrVar attrvar=AV var=G attrmap=\"M\";DiscreteAttrMap name=\"M\";"
               "Value \"(*ESC*){unicode '0062'x}\";Value \"(*ESC*){unicode '0063'x}\";EndDiscreteAttrMap;");
  EXPECT_EQ(blocks(texts(table, "REGRESSION_F_GP")), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_TRUE(host().messages().empty()) << host().messages().front().text;
  end_step_clean();
}

// Bins that all the values give (here 1 ... 5, the first bin's midpoint 1), each group's
// counts the sums of frequency times weight, its percents of its own total.
TEST_F(ComputedGroups, HistogramsShareTheBinsAndCountTheirOwnWeights) {
  const emu::render::Table table =
      computed("Histogram X / group=G freq=F weight=W binstart=1 binwidth=1 name=\"H\";");
  EXPECT_EQ(blocks(texts(table, "BIN_H_GP")), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(numbers(table, "BIN_H__X"), (std::vector<double>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
  // c: 1 2 2 1 of 6; a: 1 0.5 3 1 1 of 6.5; b: 2 1 1 3 of 7.
  EXPECT_EQ(numbers(table, "BIN_H__COUNT"),
            (std::vector<double>{1, 2, 2, 1, 0, 1, 0.5, 3, 1, 1, 2, 1, 1, 3, 0}));
  const std::vector<double> percents = numbers(table, "BIN_H__Y");
  ASSERT_EQ(percents.size(), 15u);
  EXPECT_NEAR(percents[1], 100 * 2 / 6.0, 1e-12);
  EXPECT_NEAR(percents[7], 100 * 3 / 6.5, 1e-12);
  EXPECT_NEAR(percents[13], 100 * 3 / 7.0, 1e-12);
  end_step_clean();
}

// A group whose figure does not fit a double is named with it. Weighted by H, the bar of c's
// x = 2 (frequency 2) counts 2e308: c's bars are drawn, 20, 40, 20, 20 and 0 percent of its
// 5e308, and its counts are not; a's and b's are. E's box in a, of -1e308, 1e308 and three 0s,
// has the RANGE 2e308, which is not drawn; its STD, sqrt((5/4) 2e616 / 5) = sqrt(0.5) 1e308, is.
TEST_F(ComputedGroups, AGroupsFigureBeyondTheRangeIsNamed) {
  {
    host().messages().clear();
    const emu::render::Table table = computed(
        "Histogram X / group=G freq=F weight=H binstart=1 binwidth=1 name=\"H\";"
        "BoxPlot Y=E / group=G displaystats=(std range) name=\"B\";");
    EXPECT_EQ(blocks(texts(table, "BIN_H_GP")), (std::vector<std::string>{"c", "a", "b"}));
    const std::vector<double> counts = numbers(table, "BIN_H__COUNT");
    ASSERT_EQ(counts.size(), 15u);
    for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(std::isnan(counts[i])) << i;
    EXPECT_EQ(std::vector<double>(counts.begin() + 5, counts.end()),
              (std::vector<double>{1, 1, 3, 1, 1, 2, 1, 1, 1, 0}));
    const std::vector<double> percents = numbers(table, "BIN_H__Y");
    ASSERT_EQ(percents.size(), 15u);
    const double c_percents[] = {20, 40, 20, 20, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(percents[i], c_percents[i], 1e-12) << i;
    EXPECT_NEAR(percents[7], 100 * 3 / 7.0, 1e-12);
    // Box rows: c's STD and RANGE, a's STD alone, b's STD and RANGE.
    EXPECT_EQ(texts(table, "BOX_B_DST"), (std::vector<std::string>{"STD", "RANGE", "STD", "STD", "RANGE"}));
    const std::vector<double> shown = numbers(table, "BOX_B_DV");
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_NEAR(shown[2], std::sqrt(0.5) * 1e308, 1e-15 * 1e308);
    EXPECT_EQ(shown[1], 3);
    EXPECT_EQ(shown[4], 3);
    std::vector<std::string> told;
    for (const auto& message : host().messages()) told.push_back(message.text);
    EXPECT_EQ(
        told,
        (std::vector<std::string>{
            "WARNING: Renderer, Histogram H: in its group G=c, its count of X, weighted by FREQ=F and WEIGHT=H, is beyond the range of numbers; it is not drawn.",
            "WARNING: Renderer, BoxPlot B: in its group G=a, its RANGE of E is beyond the range of numbers; it is not drawn."}));
  }
  host().messages().clear();
  end_step_clean();
}

// Each group's normal curve over its own values: c has mean 15/6 = 2.5 and variance
// (5 / 4) 5.5 / 6 (its frequencies add up to N = 5, its f*w to W = 6, its squares about the mean
// 2.25 + 2 * 0.25 + 2 * 0.25 + 2.25 = 5.5: the weights taken relative to their sum), on the scale
// of the count histogram of its variable: the bars of its rows total 6, their frequencies times
// the histogram's weights.
TEST_F(ComputedGroups, DensitiesFollowEachGroupsWeightedMoments) {
  const emu::render::Table table = computed(
      "Histogram X / freq=F weight=W scale=count binstart=1 binwidth=1 name=\"H\";"
      "DensityPlot X / group=G freq=F weight=W name=\"D\";");
  const std::vector<std::string> groups = texts(table, "NORMLD_D_GP");
  const std::vector<double> x = numbers(table, "NORMLD_D__X"), y = numbers(table, "NORMLD_D__Y");
  ASSERT_EQ(groups.size(), 603u);
  EXPECT_EQ(blocks(groups), (std::vector<std::string>{"c", "a", "b"}));
  const double sd = std::sqrt(5.0 / 4 * 5.5 / 6);
  for (size_t i = 0; i < 201; i += 50) {
    const double z = (x[i] - 2.5) / sd;
    EXPECT_NEAR(y[i], 6 * std::exp(-z * z / 2) / (sd * std::sqrt(2 * std::numbers::pi)), 1e-12) << i;
  }
  end_step_clean();
}

// Boxes per category and, within it, per group in the map's order; weights enter the
// statistics: c's weights 1 2 2 1 put its median at the mean of 2 and 3.
TEST_F(ComputedGroups, BoxesFollowTheMapAndWeighTheirValues) {
  const emu::render::Table table = computed("BoxPlot Y=X / group=AV freq=F weight=W name=\"B\";", kMap);
  const std::vector<std::string> groups = texts(table, "BOX_B_GP");
  const std::vector<std::string> statistics = texts(table, "BOX_B_ST");
  const std::vector<double> values = numbers(table, "BOX_B__Y");
  // Six rows a box, and a's value 1 beyond its whisker (its quartiles are 3 and 4).
  ASSERT_EQ(groups.size(), 19u);
  EXPECT_EQ(blocks(groups), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(statistics[18], "");
  EXPECT_EQ(values[18], 1);
  EXPECT_EQ(statistics[8], "MEDIAN");
  EXPECT_EQ(values[8], 2.5);
  // b: weights 2 1 1 3 of 7; half (3.5) is passed at 3; its mean (2 + 2 + 3 + 12) / 7.
  EXPECT_EQ(values[2], 3);
  EXPECT_NEAR(values[3], 19.0 / 7, 1e-15);
  end_step_clean();
}

TEST_F(ComputedGroups, EllipsesPerGroupAndHeatMapCellsOfWeights) {
  const emu::render::Table table = computed(
      "Ellipse X=X Y=W / group=G freq=F name=\"E\";"
      "HeatMap X=X Y=Y / freq=F weight=W xbinsize=10 ybinsize=100 name=\"M\";");
  const std::vector<std::string> groups = texts(table, "ELLIPSE_E_GP");
  ASSERT_EQ(groups.size(), 603u);
  EXPECT_EQ(blocks(groups), (std::vector<std::string>{"c", "a", "b"}));
  // The outline of c is centred on its mean (1 + 4 + 3 + 4) / 5 = 2.4 in both directions.
  const std::vector<double> x = numbers(table, "ELLIPSE_E__X");
  EXPECT_NEAR((x[0] + x[100]) / 2, 2.4, 1e-12);
  // One cell holds every row: its count is the sum of frequency times weight, 19.5.
  EXPECT_EQ(numbers(table, "BIN2D_M_CR"), std::vector<double>{19.5});
  end_step_clean();
}

// A group whose values determine no curve is named in the warning; the other groups draw.
TEST_F(ComputedGroups, AGroupWithoutACurveIsNamed) {
  {
    vutest::ExpectRenderWarnings expected(
        {"WARNING: Renderer, RegressionPlot R: in its group G=b, it has no values: the data do not determine the curve."});
    const emu::render::Table table = computed("RegressionPlot X=X Y=Y / group=G weight=Z name=\"R\";");
    EXPECT_EQ(blocks(texts(table, "REGRESSION_R_GP")), (std::vector<std::string>{"c", "a"}));
    vutest::check_render_warnings(host().messages());
  }
  host().messages().clear();
  end_step_clean();
}

}  // namespace
}  // namespace rendertest
