// Heat maps of character variables: a text axis has a cell column per distinct text, in the
// order the rows of the BY group or panel cell first show the texts, its computed column holds
// the texts, and the colour statistics follow COLORRESPONSE=, COLORSTAT=, FREQ= and WEIGHT= as
// on an axis of numbers. Each case runs in both procedures; VUMATRIX reads every cell back and
// draws the graph from the cells' tables, which must keep every cell. Every expected cell is
// worked by hand from the rows below (the comments give the working).
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/render_records.h"
#include "tests/template/runs/run_fixture.h"

namespace runs_test {
namespace {

using json = nlohmann::json;

// Sorted by c, as a BY variable must be. Group (cell) a first shows versicolor, then setosa,
// and tall before short; b shows virginica, then setosa, and holds a row without sl and one
// with a blank species (missing: the row is in no cell of an axis of species). m is missing in
// every row, z is 0 in every row.
const char* const kData =
    "c,species,k,sl,pl,w,m,z\n"
    "a,versicolor,tall,6,4.5,2,.,0\n"
    "a,setosa,short,5,1.5,1,.,0\n"
    "a,versicolor,short,7,4.5,1,.,0\n"
    "a,setosa,short,5.4,1.5,3,.,0\n"
    "b,virginica,tall,6,5.5,1,.,0\n"
    "b,setosa,tall,5,1.5,2,.,0\n"
    "b,virginica,tall,.,5.5,1,.,0\n"
    "b,,short,7,4.5,1,.,0\n";

// One cell of the heat map: its X and Y (a text or a midpoint) and its statistic.
struct Cell {
  json x, y;
  double value;
};

struct TextAxisCase {
  const char* statement;
  bool text_x, text_y;  // whether "__X" and "__Y" hold texts
  std::vector<Cell> a, b;
};

const TextAxisCase kCases[] = {
    // clang-format off
    // Y bins of width 1 from 5 (edges 4.5, 5.5, ...). a: versicolor 6 and 7, setosa 5 and 5.4;
    // b: virginica 6, setosa 5 (the row without sl and the blank species are in no cell).
    {"heatmap x=species y=sl / ybinstart=5 ybinsize=1", true, false, {{"versicolor", 6.0, 1}, {"versicolor", 7.0, 1}, {"setosa", 5.0, 2}}, {{"virginica", 6.0, 1}, {"setosa", 5.0, 1}}},
    // DISCRETEX= changes nothing on an axis of texts.
    {"heatmap x=species y=sl / ybinstart=5 ybinsize=1 discretex", true, false, {{"versicolor", 6.0, 1}, {"versicolor", 7.0, 1}, {"setosa", 5.0, 2}}, {{"virginica", 6.0, 1}, {"setosa", 5.0, 1}}},
    // X of numbers, a bin per value, ascending: a 1.5 (setosa twice), 4.5 (versicolor twice);
    // b 1.5 (setosa), 5.5 (virginica twice; the blank species at 4.5 is in no cell).
    {"heatmap x=pl y=species / discretex", false, true, {{1.5, "setosa", 2}, {4.5, "versicolor", 2}}, {{1.5, "setosa", 1}, {5.5, "virginica", 2}}},
    // The mean of w per cell: a setosa (1 + 3) / 2, versicolor (2 + 1) / 2; b setosa 2,
    // virginica (1 + 1) / 2.
    {"heatmap x=pl y=species / discretex discretey colorresponse=w colorstat=mean", false, true, {{1.5, "setosa", 2}, {4.5, "versicolor", 1.5}}, {{1.5, "setosa", 2}, {5.5, "virginica", 1}}},
    // Both texts, counted by FREQ=w: a versicolor-tall 2, versicolor-short 1, setosa-short
    // 1 + 3; b virginica-tall 1 + 1, setosa-tall 2 (the blank species' row is left out).
    {"heatmap x=species y=k / freq=w", true, true, {{"versicolor", "tall", 2}, {"versicolor", "short", 1}, {"setosa", "short", 4}}, {{"virginica", "tall", 2}, {"setosa", "tall", 2}}},
    {"heatmap x=species y=k / freq=w discretex discretey", true, true, {{"versicolor", "tall", 2}, {"versicolor", "short", 1}, {"setosa", "short", 4}}, {{"virginica", "tall", 2}, {"setosa", "tall", 2}}},
    // The mean of sl: a tall-versicolor 6, short-versicolor 7, short-setosa (5 + 5.4) / 2; b
    // tall-virginica 6 (its other row has no sl), tall-setosa 5.
    {"heatmap x=k y=species / colorresponse=sl colorstat=mean", true, true, {{"tall", "versicolor", 6}, {"short", "versicolor", 7}, {"short", "setosa", 5.2}}, {{"tall", "virginica", 6}, {"tall", "setosa", 5}}},
    // With FREQ=w: a short-setosa (1 * 5 + 3 * 5.4) / 4; b tall-virginica 6 (f 1 of the row
    // with sl), tall-setosa 5.
    {"heatmap x=k y=species / colorresponse=sl colorstat=mean freq=w", true, true, {{"tall", "versicolor", 6}, {"short", "versicolor", 7}, {"short", "setosa", 5.3}}, {{"tall", "virginica", 6}, {"tall", "setosa", 5}}},
    // Percent of the weights: a of 2 + 1 + 1 + 3 = 7, b of 1 + 2 + 1 = 4 (the blank species'
    // row is in no cell and outside the total).
    {"heatmap x=species y=k / weight=w colorstat=pct", true, true, {{"versicolor", "tall", 200.0 / 7}, {"versicolor", "short", 100.0 / 7}, {"setosa", "short", 400.0 / 7}}, {{"virginica", "tall", 50}, {"setosa", "tall", 50}}},
    // clang-format on
};

const char* const kProcedures[] = {
    "proc vuchart data=h; by c; ",
    "proc vumatrix data=h; panelby c; ",
};

class HeatMapTextAxisTest : public ProgramTest {
 protected:
  HeatMapTextAxisTest() { write_file("h.csv", kData); }

  // The records of the step's render file.
  std::vector<json> records() const {
    std::vector<json> found;
    for (const auto& entry : std::filesystem::directory_iterator(out_dir))
      if (entry.path().string().ends_with(".renders.jsonl"))
        for (json& record : vu::test::read_render_records(entry.path())) found.push_back(std::move(record));
    return found;
  }

  // The tables of the BY groups (VUCHART) or of the cells read back (VUMATRIX), a then b,
  // and the one the panel graph is drawn from (none for VUCHART).
  std::vector<json> group_tables(bool panel) const {
    std::vector<json> tables;
    for (json& record : records()) {
      const std::string action = record.value("action", ""), name = record.value("template", "");
      if (panel ? (action == "publish" && name == "Base.Document.Table") ||
                      (action == "render" && name == "vumatrix")
                : action == "publish" && name == "vuchart")
        tables.push_back(std::move(record));
    }
    return tables;
  }

  // The unique renderer messages, in the order first issued (VUMATRIX renders each cell once
  // to read the heat map's bin sizes and once more with them).
  std::vector<std::string> distinct_renderer_messages() {
    std::vector<std::string> distinct;
    for (const std::string& text : renderer_messages())
      if (std::find(distinct.begin(), distinct.end(), text) == distinct.end()) distinct.push_back(text);
    return distinct;
  }
};

size_t column_index(const json& table, const std::string& name) {
  const json& columns = table.at("columns");
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].at("name") == name) return c;
  ADD_FAILURE() << "no column " << name;
  return columns.size();
}

// The cells of a table: the rows whose statistic has a value.
std::vector<Cell> cells_of(const json& table) {
  const size_t x = column_index(table, "BIN2D_HEATMAP__X");
  const size_t y = column_index(table, "BIN2D_HEATMAP__Y");
  const size_t value = column_index(table, "BIN2D_HEATMAP_CR");
  std::vector<Cell> cells;
  if (value >= table.at("columns").size()) return cells;
  for (const json& row : table.at("rows"))
    if (row.at(value).is_number()) cells.push_back({row.at(x), row.at(y), row.at(value).get<double>()});
  return cells;
}

void expect_cells(const std::vector<Cell>& got, const std::vector<Cell>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    EXPECT_EQ(got[i].x, want[i].x);
    EXPECT_EQ(got[i].y, want[i].y);
    EXPECT_NEAR(got[i].value, want[i].value, 1e-12);
  }
}

TEST_F(HeatMapTextAxisTest, ATextAxisHasACellColumnPerTextInTheOrderTheRowsShowThem) {
  for (const char* procedure : kProcedures) {
    const bool panel = std::string(procedure).find("vumatrix") != std::string::npos;
    for (const TextAxisCase& c : kCases) {
      SCOPED_TRACE(std::string(procedure) + c.statement);
      const StepResult step = run_step(std::string(procedure) + c.statement + "; run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_TRUE(step.problems.empty());
      EXPECT_EQ(module_messages(), std::vector<std::string>{});
      EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
      const std::vector<json> tables = group_tables(panel);
      ASSERT_EQ(tables.size(), panel ? 3u : 2u);
      for (const json& table : tables) {
        const json& columns = table.at("columns");
        EXPECT_EQ(columns.at(column_index(table, "BIN2D_HEATMAP__X")).at("type"),
                  c.text_x ? "character" : "numeric");
        EXPECT_EQ(columns.at(column_index(table, "BIN2D_HEATMAP__Y")).at("type"),
                  c.text_y ? "character" : "numeric");
      }
      {
        SCOPED_TRACE("a");
        expect_cells(cells_of(tables[0]), c.a);
      }
      {
        SCOPED_TRACE("b");
        expect_cells(cells_of(tables[1]), c.b);
      }
      if (panel) {
        // The graph is drawn from the cells' tables one after another: every cell is there.
        SCOPED_TRACE("the panel graph");
        std::vector<Cell> all = c.a;
        all.insert(all.end(), c.b.begin(), c.b.end());
        expect_cells(cells_of(tables[2]), all);
      }
    }
  }
}

// Bin options written for a text axis are named, once per option: the texts have a bin each.
// DISCRETEX= already says so, and the panel procedure's shared sizes (dynamics) are not named.
TEST_F(HeatMapTextAxisTest, BinOptionsOfATextAxisAreNamed) {
  const std::string warning =
      "WARNING: Renderer, HeatMap HEATMAP (%): its option xbinsize= is not applied: X= names the character variable species, whose texts have a bin each; its values are computed as without it.";
  for (const char* procedure : kProcedures) {
    const bool panel = std::string(procedure).find("vumatrix") != std::string::npos;
    SCOPED_TRACE(procedure);
    const StepResult named =
        run_step(std::string(procedure) + "heatmap x=species y=sl / xbinsize=2 ybinstart=5 ybinsize=1; run;");
    ASSERT_EQ(named.code, 0);
    std::vector<std::string> expected;
    for (const char* group : {"c=a", "c=b"}) {
      std::string text = warning;
      text.replace(text.find('%'), 1, (panel ? "panel cell " : "BY group ") + std::string(group));
      expected.push_back(text);
    }
    EXPECT_EQ(distinct_renderer_messages(), expected);
    // The cells are those without the option (the first case above).
    const std::vector<json> tables = group_tables(panel);
    ASSERT_FALSE(tables.empty());
    expect_cells(cells_of(tables[0]), kCases[0].a);
    const StepResult discrete =
        run_step(std::string(procedure) +
                 "heatmap x=species y=sl / xbinsize=2 ybinstart=5 ybinsize=1 discretex; run;");
    ASSERT_EQ(discrete.code, 0);
    EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
  }
}

// A computed plot left without values says why, in each BY group or panel cell.
TEST_F(HeatMapTextAxisTest, APlotWithoutValuesSaysWhy) {
  struct Case {
    const char* statement;
    const char* warning;         // % stands for the place
    const char* note = nullptr;  // what FREQ= leaves out of the step's rows, told first
  };
  const char kFreqNote[] = "NOTE: FREQ=z leaves out 8 of the 8 rows (8 below 1).";
  const Case cases[] = {
      // clang-format off
      {"histogram sl / freq=z", "WARNING: Renderer, Histogram1 (%): no histogram is drawn: every row with a value of sl is left out by FREQ=z (below 1 or missing).", kFreqNote},
      {"vbox m", "WARNING: Renderer, BoxPlot VBOX (%): it has no values: no row has a value of m."},
      {"heatmap x=species y=m", "WARNING: Renderer, HeatMap HEATMAP (%): no heat map is drawn: no row has values of both species and m."},
      // w is positive in every row: z alone leaves them out.
      {"heatmap x=species y=k / freq=z weight=w", "WARNING: Renderer, HeatMap HEATMAP (%): no heat map is drawn: every row with values of both species and k is left out by FREQ=z (below 1 or missing).", kFreqNote},
      // clang-format on
  };
  for (const char* procedure : kProcedures) {
    const bool panel = std::string(procedure).find("vumatrix") != std::string::npos;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(procedure) + c.statement);
      const StepResult step = run_step(std::string(procedure) + c.statement + "; run;");
      ASSERT_EQ(step.code, 0);
      EXPECT_TRUE(step.problems.empty());
      std::vector<std::string> expected;
      if (c.note != nullptr) expected.push_back(c.note);
      for (const char* group : {"c=a", "c=b"}) {
        std::string text = c.warning;
        text.replace(text.find('%'), 1, (panel ? "panel cell " : "BY group ") + std::string(group));
        expected.push_back(text);
      }
      EXPECT_EQ(distinct_renderer_messages(), expected);
    }
  }
}

}  // namespace
}  // namespace runs_test
