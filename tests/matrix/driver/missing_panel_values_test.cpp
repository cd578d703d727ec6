// Whole VUMATRIX steps whose panel variables have missing values: without PANELBY MISSING no
// plot of any kind draws a cell for them (computed plots, plots of the data, summarized
// charts; one or two panel variables, a lattice, BY groups), the renderer tells nothing of
// such a cell, and the pages count only the cells drawn; with MISSING a missing value is a
// cell of its own. The log tells what is left out, word for word.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/matrix/driver/step_fixture.h"
#include "tests/support/render_records.h"

namespace matrix_test {
namespace {

using Json = nlohmann::json;

// Ten rows in BY groups b 1 and 2: g (A, B or blank) is missing in three, n (1, 2) in two.
//   g A: x 1 2 3 9, y 2 4 3 9, z 1 2 3 4    g B: x 4 5 6, y 5 7 6, z 5 6 7
//   g blank: x 7 8 10, y 1 8 4, z missing   n 1: x 1 2 6 7   n 2: x 3 4 5 10   n missing: x 8 9
const char kPm[] =
    "b,g,n,x,y,z\n1,A,1,1,2,1\n1,A,1,2,4,2\n1,B,2,4,5,5\n1,,1,7,1,\n2,A,2,3,3,3\n2,A,.,9,9,4\n2,B,2,5,7,6\n"
    "2,B,1,6,6,7\n2,,.,8,8,\n2,,2,10,4,\n";
// Seven rows: k a (x 1 2), b (x 3), c (x 4 5) and blank (x 6 7).
const char kThree[] = "k,x\na,1\na,2\nb,3\nc,4\nc,5\n,6\n,7\n";

const char kNoteG[] =
    "NOTE: A missing value of g leaves out 3 of the 10 rows; the MISSING option of the PANELBY statement keeps them.";
const char kNoteN[] =
    "NOTE: A missing value of n leaves out 2 of the 10 rows; the MISSING option of the PANELBY statement keeps them.";
const char kNoteK[] =
    "NOTE: A missing value of k leaves out 2 of the 7 rows; the MISSING option of the PANELBY statement keeps them.";
const char kCategoryN[] = "NOTE: The numeric category variable n has no format; BEST6. is used.";
const char kVbarN[] =
    "NOTE: A missing value of n leaves out 2 of the 10 rows; the MISSING option of the VBAR statement keeps them.";
const char kBoxZ[] =
    "WARNING: Renderer, BoxPlot VBOX (panel cell g=): it has no values: no row has a value of z.";

// What a cell's rows show of the plot.
enum class Shown {
  distinct,  // the distinct values of the column, ascending
  in_order,  // its values in row order
  total,     // the sum of the column over the rows of distinct values of `key`
  median,    // the value in the row whose `key` is "MEDIAN"
  points,    // how many values it has
  slope,     // the slope from its first to its last value over `key`
};
struct Figure {
  Shown shown;
  const char* column;
  const char* key = "";
};
const Figure kXValues{Shown::distinct, "x"};
const Figure kBinTotal{Shown::total, "BIN_Histogram1__COUNT", "BIN_Histogram1__X"};
const Figure kFrequencies{Shown::in_order, "_FREQUENCY_"};

struct Cell {
  std::string label;  // its panel values, blank between two; a missing number "."
  std::vector<double> figure;
};
// One drawing: a render of the joined cells or a publication of the rows, on its page.
struct Drawing {
  double page;
  std::vector<Cell> cells;
};

struct MissingCase {
  const char* what;
  std::string program;
  std::vector<std::string> panel;  // the panel variables, in order
  Figure figure;
  std::vector<std::string> log;
  std::vector<Drawing> drawings;
};

// clang-format off
const std::vector<MissingCase> kCases = {
    {"histogram", "proc vumatrix data=pm; panelby g; histogram x; run;", {"g"}, kBinTotal, {kNoteG}, {{1, {{"A", {4}}, {"B", {3}}}}}},
    {"histogram, MISSING", "proc vumatrix data=pm; panelby g / missing; histogram x; run;", {"g"}, kBinTotal, {}, {{1, {{"", {3}}, {"A", {4}}, {"B", {3}}}}}},
    {"density", "proc vumatrix data=pm; panelby g; density x; run;", {"g"}, {Shown::points, "NORMLD_DENSITY__Y"}, {kNoteG}, {{1, {{"A", {201}}, {"B", {201}}}}}},
    {"density, MISSING", "proc vumatrix data=pm; panelby g / missing; density x; run;", {"g"}, {Shown::points, "NORMLD_DENSITY__Y"}, {}, {{1, {{"", {201}}, {"A", {201}}, {"B", {201}}}}}},
    {"box", "proc vumatrix data=pm; panelby g; vbox y; run;", {"g"}, {Shown::median, "BOX_VBOX__Y", "BOX_VBOX_ST"}, {kNoteG}, {{1, {{"A", {3.5}}, {"B", {6}}}}}},
    {"box, MISSING", "proc vumatrix data=pm; panelby g / missing; vbox y; run;", {"g"}, {Shown::median, "BOX_VBOX__Y", "BOX_VBOX_ST"}, {}, {{1, {{"", {4}}, {"A", {3.5}}, {"B", {6}}}}}},
    {"box of values the left-out cell lacks: nothing told of it", "proc vumatrix data=pm; panelby g; vbox z; run;", {"g"}, {Shown::median, "BOX_VBOX__Y", "BOX_VBOX_ST"}, {kNoteG}, {{1, {{"A", {2.5}}, {"B", {6}}}}}},
    {"box of values the blank cell lacks, MISSING: told", "proc vumatrix data=pm; panelby g / missing; vbox z; run;", {"g"}, {Shown::median, "BOX_VBOX__Y", "BOX_VBOX_ST"}, {kBoxZ}, {{1, {{"", {}}, {"A", {2.5}}, {"B", {6}}}}}},
    {"fit", "proc vumatrix data=pm; panelby g; reg x=x y=y; run;", {"g"}, {Shown::slope, "REGRESSION_REG__Y", "REGRESSION_REG__X"}, {kNoteG}, {{1, {{"A", {26.0 / 31}}, {"B", {0.5}}}}}},
    {"fit, MISSING", "proc vumatrix data=pm; panelby g / missing; reg x=x y=y; run;", {"g"}, {Shown::slope, "REGRESSION_REG__Y", "REGRESSION_REG__X"}, {}, {{1, {{"", {4.0 / 7}}, {"A", {26.0 / 31}}, {"B", {0.5}}}}}},
    {"ellipse", "proc vumatrix data=pm; panelby g; scatter x=x y=y; ellipse x=x y=y; run;", {"g"}, {Shown::points, "ELLIPSE_ELLIPSE__X"}, {kNoteG}, {{1, {{"A", {201}}, {"B", {201}}}}}},
    {"ellipse, MISSING", "proc vumatrix data=pm; panelby g / missing; scatter x=x y=y; ellipse x=x y=y; run;", {"g"}, {Shown::points, "ELLIPSE_ELLIPSE__X"}, {}, {{1, {{"", {201}}, {"A", {201}}, {"B", {201}}}}}},
    {"heat map", "proc vumatrix data=pm; panelby g; heatmap x=x y=y; run;", {"g"}, kXValues, {kNoteG}, {{1, {{"A", {1, 2, 3, 9}}, {"B", {4, 5, 6}}}}}},
    {"heat map, MISSING", "proc vumatrix data=pm; panelby g / missing; heatmap x=x y=y; run;", {"g"}, kXValues, {}, {{1, {{"", {7, 8, 10}}, {"A", {1, 2, 3, 9}}, {"B", {4, 5, 6}}}}}},
    {"scatter, numeric panel variable", "proc vumatrix data=pm; panelby n; scatter x=x y=y; run;", {"n"}, kXValues, {kNoteN}, {{1, {{"1", {1, 2, 6, 7}}, {"2", {3, 4, 5, 10}}}}}},
    {"scatter, numeric panel variable, MISSING", "proc vumatrix data=pm; panelby n / missing; scatter x=x y=y; run;", {"n"}, kXValues, {}, {{1, {{".", {8, 9}}, {"1", {1, 2, 6, 7}}, {"2", {3, 4, 5, 10}}}}}},
    {"series", "proc vumatrix data=pm; panelby n; series x=x y=y; run;", {"n"}, kXValues, {kNoteN}, {{1, {{"1", {1, 2, 6, 7}}, {"2", {3, 4, 5, 10}}}}}},
    {"series, MISSING", "proc vumatrix data=pm; panelby n / missing; series x=x y=y; run;", {"n"}, kXValues, {}, {{1, {{".", {8, 9}}, {"1", {1, 2, 6, 7}}, {"2", {3, 4, 5, 10}}}}}},
    {"summarized bars", "proc vumatrix data=pm; panelby g; vbar n; run;", {"g"}, kFrequencies, {kCategoryN, kNoteG, kVbarN}, {{1, {{"A", {2, 1}}, {"B", {1, 2}}}}}},
    {"summarized bars, MISSING", "proc vumatrix data=pm; panelby g / missing; vbar n; run;", {"g"}, kFrequencies, {kCategoryN, kVbarN}, {{1, {{"", {1, 1}}, {"A", {2, 1}}, {"B", {1, 2}}}}}},
    // Two panel variables: a row missing either is in no cell. Four cells fill a 2 by 2 page;
    // the eight with MISSING two pages.
    {"two panel variables", "proc vumatrix data=pm; panelby g n; histogram x; run;", {"g", "n"}, kBinTotal, {kNoteG, kNoteN}, {{1, {{"A 1", {2}}, {"A 2", {1}}, {"B 1", {1}}, {"B 2", {2}}}}}},
    {"two panel variables, MISSING", "proc vumatrix data=pm; panelby g n / missing; histogram x; run;", {"g", "n"}, kBinTotal, {},
     {{1, {{" .", {1}}, {" 1", {1}}, {" 2", {1}}, {"A .", {1}}, {"A 1", {2}}, {"A 2", {1}}, {"B 1", {1}}, {"B 2", {2}}}},
      {2, {{" .", {1}}, {" 1", {1}}, {" 2", {1}}, {"A .", {1}}, {"A 1", {2}}, {"A 2", {1}}, {"B 1", {1}}, {"B 2", {2}}}}}},
    {"lattice", "proc vumatrix data=pm; panelby g n / layout=lattice; scatter x=x y=y; run;", {"g", "n"}, kXValues, {kNoteG, kNoteN}, {{1, {{"A 1", {1, 2}}, {"A 2", {3}}, {"B 1", {6}}, {"B 2", {4, 5}}}}}},
    {"lattice, MISSING", "proc vumatrix data=pm; panelby g n / layout=lattice missing; scatter x=x y=y; run;", {"g", "n"}, kXValues, {},
     {{1, {{" .", {8}}, {" 1", {7}}, {" 2", {10}}, {"A .", {9}}, {"A 1", {1, 2}}, {"A 2", {3}}, {"B 1", {6}}, {"B 2", {4, 5}}}}}},
    {"BY groups", "proc vumatrix data=pm; by b; panelby g; histogram x; run;", {"g"}, kBinTotal, {kNoteG}, {{1, {{"A", {2}}, {"B", {1}}}}, {1, {{"A", {2}}, {"B", {2}}}}}},
    {"BY groups, MISSING", "proc vumatrix data=pm; by b; panelby g / missing; histogram x; run;", {"g"}, kBinTotal, {}, {{1, {{"", {1}}, {"A", {2}}, {"B", {1}}}}, {1, {{"", {2}}, {"A", {2}}, {"B", {2}}}}}},
    // A row lattice of one cell a page: a page for each value drawn; with ONEPANEL one page.
    {"row lattice, a cell a page", "proc vumatrix data=pm; panelby g / layout=rowlattice rows=1; histogram x; run;", {"g"}, kBinTotal, {kNoteG}, {{1, {{"A", {4}}, {"B", {3}}}}, {2, {{"A", {4}}, {"B", {3}}}}}},
    {"row lattice, a cell a page, MISSING", "proc vumatrix data=pm; panelby g / layout=rowlattice rows=1 missing; histogram x; run;", {"g"}, kBinTotal, {},
     {{1, {{"", {3}}, {"A", {4}}, {"B", {3}}}}, {2, {{"", {3}}, {"A", {4}}, {"B", {3}}}}, {3, {{"", {3}}, {"A", {4}}, {"B", {3}}}}}},
    {"row lattice, ONEPANEL", "proc vumatrix data=pm; panelby g / layout=rowlattice rows=1 onepanel; histogram x; run;", {"g"}, kBinTotal, {kNoteG}, {{1, {{"A", {4}}, {"B", {3}}}}}},
    // Three cells in a grid of three: one page; the blank cell with MISSING needs a second.
    {"three cells on one page: histogram", "proc vumatrix data=three; panelby k / columns=3 rows=1; histogram x; run;", {"k"}, kBinTotal, {kNoteK}, {{1, {{"a", {2}}, {"b", {1}}, {"c", {2}}}}}},
    {"three cells on one page: bars", "proc vumatrix data=three; panelby k / columns=3 rows=1; vbar x; run;", {"k"}, kFrequencies, {"NOTE: The numeric category variable x has no format; BEST6. is used.", kNoteK}, {{1, {{"a", {1, 1}}, {"b", {1}}, {"c", {1, 1}}}}}},
    {"three cells on one page: scatter", "proc vumatrix data=three; panelby k / columns=3 rows=1; scatter x=x y=x; run;", {"k"}, kXValues, {kNoteK}, {{1, {{"a", {1, 2}}, {"b", {3}}, {"c", {4, 5}}}}}},
    {"four cells on two pages, MISSING", "proc vumatrix data=three; panelby k / columns=3 rows=1 missing; histogram x; run;", {"k"}, kBinTotal, {},
     {{1, {{"", {2}}, {"a", {2}}, {"b", {1}}, {"c", {2}}}}, {2, {{"", {2}}, {"a", {2}}, {"b", {1}}, {"c", {2}}}}}},
};
// clang-format on

class MissingPanelValuesTest : public MatrixStepTest {
 protected:
  MissingPanelValuesTest() {
    write_file("pm.csv", kPm);
    write_file("three.csv", kThree);
  }

  // The drawings of the step run last (its records are the output folder's one file): the
  // records of its template that name a page, a render of the joined cells or, for plots of
  // the data, the publication of the rows.
  std::vector<Json> drawings() const {
    std::vector<Json> found;
    for (const auto& file : std::filesystem::directory_iterator(out_dir)) {
      if (!file.path().string().ends_with(".renders.jsonl")) continue;
      for (const Json& record : vu::test::read_render_records(file.path())) {
        if (record.at("template") != "vumatrix") continue;
        const std::map<std::string, Json> values = vu::test::dynamics(record);
        if (values.contains("_panelnum_") || values.contains("_panelnumber_")) found.push_back(record);
      }
    }
    return found;
  }
};

size_t column_index(const Json& record, const std::string& name) {
  const Json& columns = record.at("columns");
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].at("name") == name) return c;
  ADD_FAILURE() << "no column " << name;
  return 0;
}

std::string shown_value(const Json& value) {
  if (value.is_null()) return ".";
  if (value.is_string()) return value.get<std::string>();
  const double number = value.get<double>();
  return number == std::floor(number) ? std::to_string(static_cast<long long>(number))
                                      : std::to_string(number);
}

// The rows of each cell, by the cell's label, in the order the cells first appear.
std::vector<std::pair<std::string, std::vector<const Json*>>> cells_of(
    const Json& record, const std::vector<std::string>& panel) {
  std::vector<size_t> columns;
  for (const std::string& name : panel) columns.push_back(column_index(record, name));
  std::vector<std::pair<std::string, std::vector<const Json*>>> cells;
  for (const Json& row : record.at("rows")) {
    std::string label;
    for (size_t k = 0; k < columns.size(); ++k)
      label += (k == 0 ? "" : " ") + shown_value(row.at(columns[k]));
    auto cell = std::find_if(cells.begin(), cells.end(), [&](const auto& one) { return one.first == label; });
    if (cell == cells.end()) cell = cells.insert(cells.end(), {label, {}});
    cell->second.push_back(&row);
  }
  return cells;
}

std::vector<double> figure_of(const Json& record, const std::vector<const Json*>& rows,
                              const Figure& figure) {
  const size_t column = column_index(record, figure.column);
  const size_t key = *figure.key != '\0' ? column_index(record, figure.key) : column;
  std::vector<double> values;
  std::set<double> keys;
  double first_x = 0, last_x = 0;
  for (const Json* row : rows) {
    const Json& value = row->at(column);
    if (figure.shown == Shown::median) {
      if (row->at(key) == "MEDIAN" && !value.is_null()) values.push_back(value.get<double>());
      continue;
    }
    if (value.is_null()) continue;
    if (figure.shown == Shown::total && !keys.insert(row->at(key).get<double>()).second) continue;
    if (figure.shown == Shown::slope) {
      if (values.empty()) first_x = row->at(key).get<double>();
      last_x = row->at(key).get<double>();
    }
    values.push_back(value.get<double>());
  }
  switch (figure.shown) {
    case Shown::distinct:
      std::sort(values.begin(), values.end());
      values.erase(std::unique(values.begin(), values.end()), values.end());
      return values;
    case Shown::total: {
      double sum = 0;
      for (double v : values) sum += v;
      return {sum};
    }
    case Shown::points: return {static_cast<double>(values.size())};
    case Shown::slope:
      if (values.size() < 2) return {};
      return {(values.back() - values.front()) / (last_x - first_x)};
    case Shown::in_order:
    case Shown::median: return values;
  }
  return values;
}

// The drawings of the case's step: each on its page, holding the cells expected, each with
// what it shows of the plot.
void expect_drawings(const MissingCase& c, const std::vector<Json>& drawn) {
  ASSERT_EQ(drawn.size(), c.drawings.size());
  for (size_t d = 0; d < drawn.size(); ++d) {
    SCOPED_TRACE("drawing " + std::to_string(d + 1));
    const Drawing& expected = c.drawings[d];
    const std::map<std::string, Json> values = vu::test::dynamics(drawn[d]);
    const Json page = values.contains("_panelnumber_") ? values.at("_panelnumber_") : values.at("_panelnum_");
    EXPECT_EQ(page, expected.page);
    const auto cells = cells_of(drawn[d], c.panel);
    std::vector<std::string> labels, expected_labels;
    for (const auto& cell : cells) labels.push_back(cell.first);
    for (const Cell& cell : expected.cells) expected_labels.push_back(cell.label);
    ASSERT_EQ(labels, expected_labels);
    for (size_t k = 0; k < cells.size(); ++k) {
      SCOPED_TRACE("cell " + cells[k].first);
      const std::vector<double> figure = figure_of(drawn[d], cells[k].second, c.figure);
      ASSERT_EQ(figure.size(), expected.cells[k].figure.size());
      for (size_t i = 0; i < figure.size(); ++i) EXPECT_NEAR(figure[i], expected.cells[k].figure[i], 1e-12);
    }
  }
}

// Each case's log word for word, and its drawings.
TEST_F(MissingPanelValuesTest, NoCellForAMissingValueWithoutTheMissingOption) {
  for (const MissingCase& c : kCases) {
    expect_log({c.what, c.program, 0, c.log});
    SCOPED_TRACE(c.what);
    expect_drawings(c, drawings());
  }
}

// The cells left out take nothing of the failure paths: every failing host call ends the step
// with its code, nothing left behind.
TEST_F(MissingPanelValuesTest, FailingCallsOnTheWayAreWalked) {
  EXPECT_GT(walk_failing_calls("proc vumatrix data=pm; panelby g; histogram x; run;"), 0);
  EXPECT_GT(walk_failing_calls("proc vumatrix data=pm; by b; panelby g; vbar n; run;"), 0);
}

}  // namespace
}  // namespace matrix_test
