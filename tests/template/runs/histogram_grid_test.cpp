// Every histogram of a graph of several cells (VUMATRIX panels, VUCHART BY groups with
// UNIFORM=ALL), the hidden histogram of a density among them: its bars hold all its values and
// reach no further than a bin beyond them unless its own BINSTART= puts them elsewhere; they lie
// on one grid in every cell wherever one layout serves every histogram of the step; a density's
// curve does not change with a histogram of another variable whose layouts would gather its
// values into one bar.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/render_records.h"
#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

using json = nlohmann::json;

constexpr int kRows = 30;  // rows per cell

// Three cells whose values span different ranges: masses 2700 to 4150 in steps of 50, 3500 to
// 5675 in 75, 4000 to 6320 in 80; flipper lengths 172 to 201, 185 to 214, 202 to 231.
struct CellData {
  const char* name;
  double mass_from, mass_step, flipper_from;
};
constexpr CellData kCells[] = {{"a", 2700, 50, 172}, {"b", 3500, 75, 185}, {"c", 4000, 80, 202}};

double mass(const CellData& cell, int i) { return cell.mass_from + cell.mass_step * i; }
double flipper(const CellData& cell, int i) { return cell.flipper_from + i; }

std::string penguins() {
  std::string csv = "sp,mass,flipper\n";
  for (const CellData& cell : kCells)
    for (int i = 0; i < kRows; ++i)
      csv += std::string(cell.name) + "," + std::to_string(mass(cell, i)) + "," +
             std::to_string(flipper(cell, i)) + "\n";
  return csv;
}

// The smallest and largest value of a variable in a cell and over all cells.
struct Range {
  double low, high;
};
Range range_of(const std::string& variable, const CellData* only) {
  Range r{1e300, -1e300};
  for (const CellData& cell : kCells) {
    if (only != nullptr && &cell != only) continue;
    for (int i = 0; i < kRows; ++i) {
      const double v = variable == "mass" ? mass(cell, i) : flipper(cell, i);
      r.low = std::min(r.low, v);
      r.high = std::max(r.high, v);
    }
  }
  return r;
}

struct Histogram {
  std::string variable;
  bool on_grid = false;    // it lies on one grid in every cell
  bool own_start = false;  // its BINSTART= puts its first bin where it says
  bool draws = true;       // false: its options hold none of its values
};

struct GridCase {
  const char* statements;
  // The histograms in the order of their columns: VUMATRIX writes a density's hidden histogram
  // before its curve; VUCHART's hidden histogram is not binned across the groups.
  std::vector<Histogram> panels, by_groups;
};

const Histogram kMass{"mass"}, kFlipper{"flipper"}, kMassOnGrid{"mass", true},
    kFlipperOnGrid{"flipper", true};

const GridCase kCases[] = {
    // clang-format off
    // The hidden histogram of flipper lengths wants its automatic bins, body masses theirs 1200
    // wide: nothing is shared.
    {"density flipper; histogram mass / binwidth=1200;", {kFlipper, kMass}, {kFlipper, kMass}},
    {"density flipper / scale=percent; histogram mass;", {kFlipper, kMass}, {kFlipper, kMass}},
    // One variable: a count, a start with a width and the density's hidden histogram each want
    // another layout; none is paired with another's count.
    {"density mass; histogram mass / nbins=20; histogram mass / binstart=2650 binwidth=100;", {kMass, kMass, {"mass", false, true}}, {kMass, kMass, {"mass", false, true}}},
    {"histogram mass / nbins=40; histogram mass / binwidth=25;", {kMass, kMass}, {kMass, kMass}},
    // The count's layout holds every mass: the histogram without options takes it.
    {"histogram mass; histogram mass / nbins=5;", {kMassOnGrid, kMassOnGrid}, {kMassOnGrid, kMassOnGrid}},
    // A start above every flipper length holds none; the masses keep their own count per cell.
    {"histogram flipper / binstart=250; histogram mass / nbins=2;", {{"flipper", false, true, false}, kMass}, {{"flipper", false, true, false}, kMass}},
    // The density's hidden histogram and the histogram of its variable share one layout; the
    // single cell's hidden histogram takes no shared bins and lays its own in each BY group.
    {"density flipper; histogram flipper;", {kFlipperOnGrid, kFlipperOnGrid}, {kFlipper, kFlipperOnGrid}},
    {"density flipper; histogram flipper / nbins=6;", {kFlipperOnGrid, kFlipperOnGrid}, {kFlipper, kFlipperOnGrid}},
    // clang-format on
};

struct Procedure {
  const char* text;
  bool panels;
};
constexpr Procedure kProcedures[] = {{"proc vumatrix data=penguins; panelby sp; ", true},
                                     {"proc vuchart data=penguins uniform=all; by sp; ", false}};

class HistogramGridTest : public ProgramTest {
 protected:
  HistogramGridTest() { write_file("penguins.csv", penguins()); }

  std::vector<json> records_of(const std::string& action, const std::string& template_name) const {
    std::vector<json> found;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir)) {
      if (!entry.path().string().ends_with(".renders.jsonl")) continue;
      for (json& record : vu::test::read_render_records(entry.path()))
        if (record.value("action", "") == action && record.value("template", "") == template_name)
          found.push_back(std::move(record));
    }
    return found;
  }
  // The read-back copies of the renderer's tables, one per cell or BY group.
  std::vector<json> cell_tables() const { return records_of("publish", "Base.Document.Table"); }
  // The renderer's warnings from the place they name on: the plot's name depends on how many
  // histograms the step has.
  std::vector<std::string> places_and_reasons() {
    std::vector<std::string> texts;
    for (const std::string& text : renderer_messages()) texts.push_back(text.substr(text.find(" (")));
    return texts;
  }
};

// The first curve column of a density in a table.
std::vector<double> curve(const json& table) {
  for (const json& c : table.at("columns")) {
    const std::string name = c.at("name");
    if (name.starts_with("NORMLD_") && name.ends_with("__Y")) return vu::test::column_numbers(table, name);
  }
  ADD_FAILURE() << "no density curve";
  return {};
}

TEST_F(HistogramGridTest, BarsHoldTheirValuesAndLineUpWhereOneLayoutServesAll) {
  for (const Procedure& procedure : kProcedures) {
    for (const GridCase& c : kCases) {
      SCOPED_TRACE(std::string(procedure.text) + c.statements);
      const StepResult step = run_step(std::string(procedure.text) + c.statements + " run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_TRUE(step.problems.empty());
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      const std::vector<Histogram>& histograms = procedure.panels ? c.panels : c.by_groups;
      // Only a histogram that draws nothing is named by the renderer.
      for (const std::string& text : renderer_messages())
        EXPECT_NE(text.find("no histogram is drawn: its bins hold 0 of the 30 values"), std::string::npos)
            << text;
      const std::vector<json> tables = cell_tables();
      ASSERT_EQ(tables.size(), std::size(kCells));
      std::map<size_t, std::vector<double>> first_cell_midpoints;
      for (size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(kCells[t].name);
        const std::vector<std::string> stems = vu::test::histogram_stems(tables[t]);
        ASSERT_EQ(stems.size(), histograms.size());
        for (size_t h = 0; h < stems.size(); ++h) {
          SCOPED_TRACE(stems[h]);
          const Histogram& histogram = histograms[h];
          const std::vector<double> midpoints = vu::test::column_numbers(tables[t], stems[h] + "__X");
          const std::vector<double> counts = vu::test::column_numbers(tables[t], stems[h] + "__COUNT");
          if (!histogram.draws) {
            EXPECT_TRUE(midpoints.empty());
            continue;
          }
          ASSERT_GE(midpoints.size(), 2u);
          double total = 0;
          for (double count : counts) total += count;
          EXPECT_EQ(total, kRows);
          const double width = midpoints[1] - midpoints[0];
          const double first_edge = midpoints.front() - width / 2;
          const double last_edge = midpoints.back() + width / 2;
          const Range own = range_of(histogram.variable, &kCells[t]);
          EXPECT_LE(first_edge, own.low + 1e-9 * width);
          EXPECT_GE(last_edge, own.high - 1e-9 * width);
          // No further than a bin beyond the values of every cell, unless its start is given.
          const Range all = range_of(histogram.variable, nullptr);
          if (!histogram.own_start) {
            EXPECT_GT(first_edge, all.low - width);
          }
          EXPECT_LT(last_edge, all.high + width);
          if (t == 0) first_cell_midpoints[h] = midpoints;
          if (histogram.on_grid) {
            EXPECT_EQ(midpoints, first_cell_midpoints[h]);
          }
        }
      }
    }
  }
}

// The density of flipper lengths on its hidden histogram's percent scale, in each cell: the
// automatic bins of 30 lengths over a range of 29 are 29/8 / ... rounded to 6 wide in every
// cell, and the normal curve of 0 ... 29 about its mean (sd = sqrt(77.5)) peaks at the mean,
// a point of its grid: 100 * 6 / (sd * sqrt(2 pi)). Whatever the body masses' histogram gives,
// no layout of it, nor the one joined over both variables (bins of 1000 from 0), spreads the
// lengths over more than one bar: the hidden histogram bins by itself and the curve is that one.
TEST_F(HistogramGridTest, ADensitysCurveDoesNotFollowAnotherVariableThatGathersItsValues) {
  const char* const kBeside[] = {
      "histogram mass;", "histogram mass / nbins=3;", "histogram mass / binwidth=1200;",
      "histogram mass / binstart=2650 binwidth=100;", "histogram mass / binstart=9000;"};
  const double peak = 100 * 6 / (std::sqrt(77.5) * std::sqrt(2 * std::numbers::pi));
  for (const Procedure& procedure : kProcedures) {
    std::vector<std::vector<double>> first;
    for (const char* beside : kBeside) {
      SCOPED_TRACE(std::string(procedure.text) + beside);
      const StepResult step =
          run_step(std::string(procedure.text) + "density flipper / scale=percent; " + beside + " run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      // Only the body masses' histogram may be named (a start above every mass).
      for (const std::string& text : renderer_messages())
        EXPECT_EQ(text.find("flipper"), std::string::npos) << text;
      const std::vector<json> tables = cell_tables();
      ASSERT_EQ(tables.size(), std::size(kCells));
      std::vector<std::vector<double>> curves;
      for (const json& table : tables) {
        curves.push_back(curve(table));
        ASSERT_FALSE(curves.back().empty());
        EXPECT_NEAR(*std::max_element(curves.back().begin(), curves.back().end()), peak, 1e-9 * peak);
      }
      if (first.empty()) first = curves;
      EXPECT_EQ(curves, first);
    }
  }
}

// A histogram whose BINSTART= lies above every value draws nothing and is named in every cell,
// as it is alone, whatever another histogram of the step gives; the other keeps its own count.
TEST_F(HistogramGridTest, AStartAboveEveryValueDrawsNothingAsItDoesAlone) {
  for (const Procedure& procedure : kProcedures) {
    SCOPED_TRACE(procedure.text);
    ASSERT_EQ(run_step(std::string(procedure.text) + "histogram flipper / binstart=250; run;").code, 0);
    const std::vector<std::string> alone = places_and_reasons();
    EXPECT_EQ(alone.size(), std::size(kCells));
    ASSERT_EQ(run_step(std::string(procedure.text) +
                       "histogram flipper / binstart=250; histogram mass / nbins=2; run;")
                  .code,
              0);
    EXPECT_EQ(places_and_reasons(), alone);
    // Two bins over each cell's own masses: 2700 to 4150 is 725 wide from 3062.5.
    const std::vector<json> tables = cell_tables();
    ASSERT_EQ(tables.size(), std::size(kCells));
    const std::vector<std::string> stems = vu::test::histogram_stems(tables[0]);
    ASSERT_EQ(stems.size(), 2u);
    EXPECT_EQ(vu::test::column_numbers(tables[0], stems[1] + "__X"), (std::vector<double>{3062.5, 3787.5}));
    EXPECT_EQ(vu::test::column_numbers(tables[0], stems[1] + "__COUNT"), (std::vector<double>{15, 15}));
  }
}

// A density after histograms is drawn in the scale of the histogram it stands on: the first of
// its own variable, else the first. Its own SCALE= is named as ignored only when it differs.
TEST_F(HistogramGridTest, ADensitysScaleIsNamedOnlyWhenItDiffersFromItsHistograms) {
  const char* const kIgnored =
      "WARNING: SCALE= is ignored for a density curve that follows a histogram; the histogram's scale is used.";
  struct ScaleCase {
    const char* statements;
    bool named;
  };
  const ScaleCase cases[] = {
      {"histogram mass; density mass / scale=count;", true},
      {"histogram mass / scale=count; density mass / scale=count;", false},
      {"histogram mass / scale=proportion; density mass / scale=proportion;", false},
      // A histogram without SCALE= draws percents.
      {"histogram mass; density mass / scale=percent;", false},
      {"histogram mass / scale=count; density mass / scale=density;", true},
      {"histogram flipper / scale=count; histogram mass; density mass / scale=count;", true},
      {"histogram flipper / scale=count; density mass / scale=count;", false},
  };
  for (const Procedure& procedure : kProcedures) {
    for (const ScaleCase& c : cases) {
      SCOPED_TRACE(std::string(procedure.text) + c.statements);
      ASSERT_EQ(run_step(std::string(procedure.text) + c.statements + " run;").code, 0);
      EXPECT_EQ(module_message_texts(),
                c.named ? std::vector<std::string>{kIgnored} : std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace runs_test
