#include "tests/support/scale_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <utility>

#include "tests/support/option_figures.h"
#include "tests/support/weighted_figures.h"

namespace vutest::scales {
namespace {

// A row of the small data sets: x, y, group g, frequency f, weight w, panel cell p (absent
// columns read as 1 and "").
struct Row {
  double x = 0, y = 0;
  std::string g;
  double f = 1, w = 1;
  std::string p;
};

std::vector<Row> rows_of(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> names;
  for (std::istringstream head(line); std::getline(head, line, ',');) names.push_back(line);
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    Row row;
    std::istringstream fields(line);
    for (const std::string& name : names) {
      std::string field;
      std::getline(fields, field, ',');
      if (name == "x") row.x = std::stod(field);
      if (name == "y") row.y = std::stod(field);
      if (name == "g") row.g = field;
      if (name == "f") row.f = std::stod(field);
      if (name == "w") row.w = std::stod(field);
      if (name == "p") row.p = field;
    }
    rows.push_back(row);
  }
  return rows;
}

// The rows of the table whose `column` is a number, of group `group` ("" for all).
std::vector<size_t> numbered_rows(const PublishedTable& table, const std::string& column,
                                  const std::string& group, const std::string& group_column) {
  std::vector<size_t> found;
  for (size_t r = 0; r < table.rows.size(); ++r)
    if (!table.is_null(r, column) && (group.empty() || table.text(r, group_column) == group))
      found.push_back(r);
  return found;
}

void expect_close(double got, double want) { EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))); }

}  // namespace

// ---- a density on its histogram ----

// A histogram is named by its NAME=, which the procedures write when a legend names it (with
// groups, or several histograms), else by its keyword and ordinal.
const std::vector<DensityCase>& density_cases() {
  static const std::vector<DensityCase> cases = {
      // clang-format off
      // No histogram: the density's own scale.
      {"density x / freq=f weight=w", "NORMLD_DENSITY", "", "", false, true, true, std::nullopt},
      {"histogram x / binwidth=2 scale=count; density x", "NORMLD_DENSITY", "BIN_Histogram1", "count", false, false, false, 2.0},
      // Weighted: the curve's total is its weights', as bars with the same weights total.
      {"histogram x / weight=w binwidth=2 scale=count; density x / weight=w", "NORMLD_DENSITY", "BIN_Histogram1", "count", false, false, true, 2.0},
      // Counted: the frequencies.
      {"histogram x / freq=f binwidth=2 scale=count; density x / freq=f", "NORMLD_DENSITY", "BIN_Histogram1", "count", false, true, false, 2.0},
      {"histogram x / freq=f binwidth=2; density x / freq=f", "NORMLD_DENSITY", "BIN_Histogram1", "percent", false, true, false, 2.0},
      {"histogram x / weight=w binwidth=2 scale=proportion; density x / weight=w", "NORMLD_DENSITY", "BIN_Histogram1", "proportion", false, false, true, 2.0},
      // The bars' FREQ= and WEIGHT= are theirs: the curve's total is still its own values' count
      // (14 rows unweighted, sum f*w weighted), whatever the histogram counts.
      {"histogram x / freq=f weight=w binwidth=2 scale=count; density x", "NORMLD_DENSITY", "BIN_Histogram1", "count", false, false, false, 2.0},
      {"histogram x / binwidth=2 scale=count; density x / freq=f weight=w", "NORMLD_DENSITY", "BIN_Histogram1", "count", false, true, true, 2.0},
      // Grouped: each curve on its own group's total.
      {"histogram x / group=g freq=f weight=w binwidth=2 scale=count; density x / group=g freq=f weight=w", "NORMLD_DENSITY", "BIN_HISTOGRAM", "count", true, true, true, 2.0},
      {"histogram x / binwidth=2 scale=count; density x / group=g weight=w", "NORMLD_DENSITY", "BIN_Histogram1", "count", true, false, true, 2.0},
      // The histogram of another variable comes first; the density takes its own.
      {"histogram y / binwidth=5 scale=count; histogram x / weight=w binwidth=2 scale=count; density x / weight=w", "NORMLD_DENSITY", "BIN_HISTOGRAM1", "count", false, false, true, 2.0},
      // A density of another variable first draws its hidden percent histogram.
      {"density y; histogram x / group=g freq=f weight=w scale=count binwidth=2; density x / group=g freq=f weight=w", "NORMLD_DENSITY1", "BIN_HISTOGRAM", "count", true, true, true, 2.0},
      // Two histograms of the variable: the first, whatever its groups.
      {"histogram x / freq=f binwidth=2 scale=count; histogram x / group=g freq=f weight=w binwidth=3 scale=count; density x / group=g freq=f weight=w", "NORMLD_DENSITY", "BIN_HISTOGRAM", "count", true, true, true, 2.0},
      // No histogram of its variable: the first histogram, of whatever variable, lends its width
      // and scale; the total is the density's own.
      {"histogram y / binwidth=5 scale=count; density x / weight=w", "NORMLD_DENSITY", "BIN_Histogram1", "count", false, false, true, 5.0},
      {"histogram y / binwidth=5 scale=proportion; density x / freq=f", "NORMLD_DENSITY", "BIN_Histogram1", "proportion", false, true, false, 5.0},
      // A density before its histogram stands on the hidden histogram drawn for it, in the bins
      // of the histogram rule.
      {"density x / freq=f scale=count; histogram x / freq=f scale=count", "NORMLD_DENSITY", "BIN_Histogram1", "count", false, true, false, std::nullopt},
      // The hidden histogram carries the density's scale, the default percent without SCALE=,
      // and the density stands on it, not on the bars of the histogram after it.
      {"density x / weight=w; histogram x / weight=w binwidth=2 scale=count", "NORMLD_DENSITY", "BIN_Histogram1", "percent", false, false, true, std::nullopt},
      // clang-format on
  };
  return cases;
}

void check_density(const PublishedTable& table, const DensityCase& c, const std::string& cell) {
  const std::vector<Row> rows = rows_of(weighted::kData);
  const std::string density = c.density;
  const std::string histogram = c.histogram;
  for (const char* group : c.grouped ? std::vector<const char*>{"B", "A"} : std::vector<const char*>{""}) {
    SCOPED_TRACE(std::string("group ") + group);
    // The density's mean and deviation of its own rows, and their total.
    double n = 0, weight = 0, sum = 0, lo = INFINITY, hi = -INFINITY;
    std::vector<const Row*> used;
    for (const Row& row : rows) {
      if ((!cell.empty() && row.p != cell) || (*group != '\0' && row.g != group)) continue;
      used.push_back(&row);
      const double f = c.density_freq ? row.f : 1, w = c.density_weight ? row.w : 1;
      n += f;
      weight += f * w;
      sum += f * w * row.x;
      lo = std::min(lo, row.x);
      hi = std::max(hi, row.x);
    }
    const double mean = sum / weight;
    double squares = 0;
    for (const Row* row : used)
      squares +=
          (c.density_freq ? row->f : 1) * (c.density_weight ? row->w : 1) * (row->x - mean) * (row->x - mean);
    // The weights taken relative to their sum: (N / (N - 1)) sum g (x - mean)^2 / W.
    const double sd = std::sqrt(n / (n - 1) * squares / weight);

    double factor = 1;
    if (!histogram.empty()) {
      // The width of the bars drawn: that of the options when they give one (to the rounding of
      // the midpoints' difference).
      const std::vector<size_t> bins = numbered_rows(table, histogram + "__X", "", "");
      ASSERT_GE(bins.size(), 2u);
      const double width =
          table.number(bins[1], histogram + "__X") - table.number(bins[0], histogram + "__X");
      if (c.width) {
        expect_close(width, *c.width);
      }
      const std::string scale = c.scale;
      // On a count scale the total of the curve's own values, sum f*w (f without WEIGHT=).
      factor = scale == "count" ? weight * width : scale == "percent" ? 100 * width : width;
    }
    const std::vector<size_t> curve = numbered_rows(table, density + "__X", group, density + "_GP");
    ASSERT_EQ(curve.size(), 201u);
    EXPECT_EQ(table.number(curve.front(), density + "__X"), lo);
    EXPECT_EQ(table.number(curve.back(), density + "__X"), hi);
    for (size_t k : {size_t{0}, size_t{100}, size_t{200}}) {
      const double x = table.number(curve[k], density + "__X");
      const double z = (x - mean) / sd;
      expect_close(table.number(curve[k], density + "__Y"),
                   factor * std::exp(-z * z / 2) / (sd * std::sqrt(2 * std::numbers::pi)));
    }
  }
}

// ---- automatic bins of large frequencies ----

namespace {

struct Person {
  double age, year;
  const char* sex;
  double people;
};

std::vector<Person> population_rows() {
  std::vector<Person> rows;
  for (int age = 0; age <= 90; age += 5)
    for (int year = 1850; year <= 1990; year += 10)
      for (int sex = 1; sex <= 2; ++sex)
        rows.push_back({static_cast<double>(age), static_cast<double>(year), sex == 1 ? "F" : "M",
                        static_cast<double>((100 - age) * 10000 * sex + (year - 1800) * 1000)});
  return rows;
}

}  // namespace

std::string population_csv() {
  std::string csv = "age,year,sex,people,p\n";
  for (const Person& row : population_rows())
    csv += std::to_string(static_cast<int>(row.age)) + "," + std::to_string(static_cast<int>(row.year)) +
           "," + row.sex + "," + std::to_string(static_cast<long>(row.people)) + ",all\n";
  return csv;
}

std::vector<Cell> population_cells(const std::function<double(double)>& at_x,
                                   const std::function<double(double)>& at_y) {
  std::map<std::pair<double, double>, double> cells;
  for (const Person& row : population_rows()) cells[{at_x(row.age), at_y(row.year)}] += row.people;
  std::vector<Cell> out;
  for (const auto& [at, people] : cells) out.push_back({at.first, at.second, people});
  return out;
}

std::vector<double> people_by_age() {
  std::map<double, double> ages;
  for (const Person& row : population_rows()) ages[row.age] += row.people;
  std::vector<double> out;
  for (const auto& [age, people] : ages) out.push_back(people);
  return out;
}

double people_total() {
  double total = 0;
  for (const Person& row : population_rows()) total += row.people;
  return total;
}

std::vector<Cell> cells_of(const PublishedTable& table, const std::string& prefix) {
  std::vector<Cell> out;
  for (size_t r : numbered_rows(table, prefix + "_CR", "", ""))
    out.push_back(
        {table.number(r, prefix + "__X"), table.number(r, prefix + "__Y"), table.number(r, prefix + "_CR")});
  return out;
}

void expect_cells(const std::vector<Cell>& got, const std::vector<Cell>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) {
    SCOPED_TRACE("cell " + std::to_string(k));
    expect_close(got[k].x, want[k].x);
    expect_close(got[k].y, want[k].y);
    expect_close(got[k].value, want[k].value);
  }
}

// ---- Alpha= that gives no confidence level ----

const std::vector<AlphaCase>& alpha_cases() {
  static const std::string level = " is not above 0 and below 1, as a confidence level needs; ";
  static const std::string ellipse = "it has no values: Alpha=";
  static const std::string limits = "its limits are missing: Alpha=";
  static const std::string no_ellipse = "the ellipse and its legend entry are not drawn";
  static const std::string no_bands = "their bands and legend entries are not drawn";
  static const std::vector<std::string> texts = {
      ellipse + "1" + level + no_ellipse, ellipse + "0" + level + no_ellipse, limits + "0" + level + no_bands,
      limits + "1" + level + no_bands};
  static const std::vector<AlphaCase> cases = {
      // clang-format off
      {"scatter x=x y=y; ellipse x=x y=y / alpha=1", "Ellipse ELLIPSE", texts[0].c_str(), {}, {"ELLIPSE_ELLIPSE__X", "ELLIPSE_ELLIPSE__Y"}},
      {"scatter x=x y=y; ellipse x=x y=y / alpha=0", "Ellipse ELLIPSE", texts[1].c_str(), {}, {"ELLIPSE_ELLIPSE__X", "ELLIPSE_ELLIPSE__Y"}},
      {"reg x=x y=y / clm alpha=0", "RegressionPlot REG", texts[2].c_str(), {"REGRESSION_REG__Y"}, {"REGRESSION_REG__CLMLL", "REGRESSION_REG__CLMLU"}},
      {"reg x=x y=y / cli alpha=1", "RegressionPlot REG", texts[3].c_str(), {"REGRESSION_REG__Y"}, {"REGRESSION_REG__CLILL", "REGRESSION_REG__CLILU"}},
      {"reg x=x y=y / clm cli alpha=0", "RegressionPlot REG", texts[2].c_str(), {"REGRESSION_REG__Y"}, {"REGRESSION_REG__CLMLL", "REGRESSION_REG__CLMLU", "REGRESSION_REG__CLILL", "REGRESSION_REG__CLILU"}},
      // clang-format on
  };
  return cases;
}

std::string alpha_warning(const AlphaCase& c, const std::string& place) {
  return "WARNING: Renderer, " + std::string(c.subject) + place + ": " + c.warning + ".";
}

void check_alpha(const PublishedTable& table, const AlphaCase& c) {
  for (const std::string& column : c.drawn)
    EXPECT_FALSE(numbered_rows(table, column, "", "").empty()) << column;
  for (const std::string& column : c.not_drawn) {
    // The column is there (the template names it) and holds nothing.
    ASSERT_NE(std::find(table.names.begin(), table.names.end(), column), table.names.end()) << column;
    EXPECT_TRUE(numbered_rows(table, column, "", "").empty()) << column;
  }
}

// ---- discrete heat-map axes ----

const std::vector<DiscreteCase>& discrete_cases() {
  const auto own = [](double v) { return v; };
  static const std::vector<DiscreteCase> cases = {
      {"heatmap x=x y=y / discretex discretey weight=w", own, own, true},
      // Y in bins 5 wide on the multiples of 5.
      {"heatmap x=x y=y / discretex ybinsize=5", own, [](double y) { return std::floor(y / 5) * 5 + 2.5; },
       false},
      {"heatmap x=x y=y / discretey xbinsize=4", [](double x) { return std::floor(x / 4) * 4 + 2; }, own,
       false},
  };
  return cases;
}

void check_discrete(const PublishedTable& table, const DiscreteCase& c) {
  std::map<std::pair<double, double>, double> cells;
  for (const Row& row : rows_of(options::kData))
    cells[{c.at_x(row.x), c.at_y(row.y)}] += c.weighted ? row.w : 1;
  std::vector<Cell> want;
  for (const auto& [at, value] : cells) want.push_back({at.first, at.second, value});
  expect_cells(cells_of(table, "BIN2D_HEATMAP"), want);
}

}  // namespace vutest::scales
