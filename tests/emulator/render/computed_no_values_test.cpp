// A computed plot that finds nothing to compute from has no values, and the renderer says why,
// naming the plot: no row holds its values, FREQ= or WEIGHT= leave every such row out, or the
// rows kept weigh 0. The cases the procedures cannot reach (a table without rows, a box of
// texts) are the renderer's to answer all the same.
#include <limits>
#include <string>
#include <vector>

#include "emulator/compiler/template_compiler.h"
#include "emulator/render/plot_driver.h"
#include "emulator/render/reference_checks.h"
#include "tests/emulator/render/render_fixture.h"
#include "tests/emulator/render/table_columns.h"

namespace rendertest {
namespace {

using ComputedNoValues = RenderFixture;

// G a text; X present in group a only; Y in every row; M missing in every row; Z 0 and N -1 in
// every row.
struct Row {
  const char* g;
  double x, y;
};
const double kMissing = std::numeric_limits<double>::quiet_NaN();
const Row kRows[] = {{"a", 1, 2}, {"a", 2, 3}, {"a", 3, 5}, {"b", kMissing, 4}, {"b", kMissing, 1}};

// The warnings of the statements over the rows (none when `rows` is false).
std::vector<std::string> warnings(emu::Host& host, const std::string& statements, bool rows) {
  const emu::CompileResult compiled =
      emu::compile("define statgraph g;begingraph;layout overlay;" + statements + "endlayout;endgraph;end;");
  EXPECT_TRUE(compiled.ok()) << (compiled.error ? compiled.error->message() : "");
  if (!compiled.ok()) return {};
  emu::render::Table table;
  table.columns.push_back({"G", "", "", 6, 1, 0, 0, 0, {}});
  for (const char* name : {"X", "Y", "M", "Z", "N"})
    table.columns.push_back({name, "", "", 5, 8, 0, 0, 0, {}});
  table.fill_columns();
  for (const Row& row : kRows) {
    if (!rows) break;
    const uint64_t r = table.append_row();
    table.set_text(r, 0, row.g);
    const double values[] = {row.x, row.y, kMissing, 0, -1};
    for (size_t c = 0; c < std::size(values); ++c) table.set_number(r, c + 1, values[c]);
  }
  table.fill_value_counts();
  host.messages().clear();
  const emu::render::DrawPlan plan = emu::render::check_references(*compiled.tmpl, table);
  emu::render::add_computed_columns(*compiled.tmpl, {}, table, plan);
  std::vector<std::string> texts;
  // The warnings alone: what WEIGHT= leaves out of the rows is a note of its own.
  for (const emu::MessageRecord& message : host.messages())
    if (message.text.rfind("WARNING: ", 0) == 0) texts.push_back(message.text);
  host.messages().clear();
  return texts;
}

TEST_F(ComputedNoValues, EachPlotSaysWhyItHasNoValues) {
  struct Case {
    const char* statement;
    bool rows;
    const char* warning;
  };
  const Case cases[] = {
      // Group b has no X: its curve alone is missing.
      {"DensityPlot X / group=G name=\"D\";", true,
       "WARNING: Renderer, DensityPlot D: in its group G=b, it has no values: no row has a value of X."},
      {"DensityPlot M / name=\"D\";", true,
       "WARNING: Renderer, DensityPlot D: it has no values: no row has a value of M."},
      {"Histogram M / name=\"H\";", true,
       "WARNING: Renderer, Histogram H: no histogram is drawn: no row has a value of M."},
      {"Histogram Y / weight=N name=\"H\";", true,
       "WARNING: Renderer, Histogram H: no histogram is drawn: every row with a value of Y is left out by WEIGHT=N (negative or missing)."},
      {"Histogram Y / freq=Z weight=N name=\"H\";", true,
       "WARNING: Renderer, Histogram H: no histogram is drawn: every row with a value of Y is left out by FREQ=Z (below 1 or missing) or WEIGHT=N (negative or missing)."},
      {"BoxPlot Y=M / name=\"B\";", true,
       "WARNING: Renderer, BoxPlot B: it has no values: no row has a value of M."},
      // A weight of 0 keeps a row in the count, but a box is made of what weighs.
      {"BoxPlot Y=Y / weight=Z name=\"B\";", true,
       "WARNING: Renderer, BoxPlot B: it has no values: every row with a value of Y is of weight 0, which adds nothing."},
      {"BoxPlot Y=G / name=\"B\";", true,
       "WARNING: Renderer, BoxPlot B: it has no values: Y= names the character variable G."},
      {"HeatMap X=G Y=M / name=\"M\";", true,
       "WARNING: Renderer, HeatMap M: no heat map is drawn: no row has values of both G and M."},
      {"HeatMap X=X Y=Y / freq=Z name=\"M\";", true,
       "WARNING: Renderer, HeatMap M: no heat map is drawn: every row with values of both X and Y is left out by FREQ=Z (below 1 or missing)."},
      // Rows that all weigh 0 leave a heat map nothing to show, as they leave a histogram.
      {"HeatMap X=X Y=Y / weight=Z name=\"M\";", true,
       "WARNING: Renderer, HeatMap M: no heat map is drawn: every value is of weight 0, which adds nothing."},
      {"Histogram Y / weight=Z name=\"H\";", true,
       "WARNING: Renderer, Histogram H: no histogram is drawn: every value is of weight 0, which adds nothing."},
      // A table without rows: every plot, grouped or not.
      {"Histogram X / name=\"H\";", false,
       "WARNING: Renderer, Histogram H: no histogram is drawn: no row has a value of X."},
      {"DensityPlot X / group=G name=\"D\";", false,
       "WARNING: Renderer, DensityPlot D: it has no values: no row has a value of X."},
      {"RegressionPlot X=X Y=Y / group=G name=\"R\";", false,
       "WARNING: Renderer, RegressionPlot R: it has no values: no row has values of both X and Y."},
      {"LoessPlot X=X Y=Y / name=\"L\";", false,
       "WARNING: Renderer, LoessPlot L: it has no values: no row has values of both X and Y."},
      {"Ellipse X=X Y=Y / group=G name=\"E\";", false,
       "WARNING: Renderer, Ellipse E: it has no values: no row has values of both X and Y."},
      {"BoxPlot Y=Y / name=\"B\";", false,
       "WARNING: Renderer, BoxPlot B: it has no values: no row has a value of Y."},
      {"HeatMap X=G Y=Y / name=\"M\";", false,
       "WARNING: Renderer, HeatMap M: no heat map is drawn: no row has values of both G and Y."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + (c.rows ? "" : " without rows"));
    EXPECT_EQ(warnings(host(), c.statement, c.rows), std::vector<std::string>{c.warning});
  }
  end_step_clean();
}

}  // namespace
}  // namespace rendertest
