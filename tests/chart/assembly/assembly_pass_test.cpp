// The automatic legends and the outside axis-table lattice, run in this process on a parsed
// step whose records are filled as the writers would fill them.
#include <string>

#include "chart/automatic_legends.h"
#include "chart/first_pass.h"
#include "chart/second_pass.h"
#include "chart/template_assembly.h"
#include "host/object_handles.h"
#include "tests/chart/driver/driver_fixture.h"

namespace chart_test {
namespace {

// Each test calls prepare() first, then fills maps, sections and state by hand, runs the pass and
// compares the text it wrote.
class AssemblyPassTest : public PassTest {
 protected:
  void SetUp() override { write_standard_data(); }

  // No writer runs after the parse, so the section streams, the two maps and the string manager
  // are created here, in the run's root. `outside_tables` is not among them: a test that adds no
  // table goes through assembly without that map being filled.
  void prepare(const std::string& statements, const std::string& options = "") {
    parse(statements, options);
    ChartRun& r = run();
    for (host::MemoryStream& stream : r.sections) {
      ASSERT_TRUE(host::MemoryStream::create(stream, r.root).ok());
      ASSERT_TRUE(stream.open_write().ok());
    }
    GraphState& g = r.graph;
    for (host::Map* map : {&g.legend_names, &g.color_response_plots})
      ASSERT_TRUE(host::Map::create(*map, r.root).ok());
    ASSERT_TRUE(host::StringManager::create(g.string_manager, r.root).ok());
  }

  void add_legend_name(const std::string& name, const std::string& value) {
    ASSERT_TRUE(run()
                    .graph.legend_names
                    .add(host::Value::atom(host::make_atom(name)), host::Value::atom(host::make_atom(value)))
                    .ok());
  }

  // Closes the section and reopens it for reading, so it is called once, after the last write to
  // the plot section. The checks are EXPECT because the ASSERT macros need a function returning
  // void.
  std::string plot_section() {
    host::MemoryStream& plot = run().section(Section::plot);
    EXPECT_TRUE(plot.close().ok());
    EXPECT_TRUE(plot.open_read().ok());
    std::string text;
    EXPECT_TRUE(plot.read_all(text).ok());
    return text;
  }
};

TEST_F(AssemblyPassTest, AutomaticLegends) {
  struct Case {
    const char* description;
    // Pairs of legend name and map value; the value "<Group>" marks an entry as a group entry,
    // while other values are plain text.
    std::vector<std::pair<std::string, std::string>> names;
    bool grouped;
    std::string label;
    std::string expected;
  };
  // In the grouped case "Pens" is added before "Books" and is the entry expected, although "Books"
  // sorts first. The plot's own entry "bars" is passed over there, since its value is not
  // "<Group>".
  const Case cases[] = {
      // clang-format off
      {"one plot, no group: no legend", {{"a", "a"}}, false, "", ""},
      {"two named plots", {{"first", "first"}, {"second", "second"}}, false, "", "DiscreteLegend \"first\" \"second\";"},
      // Names the writers define are escaped inside their quotes; the legend names them the same way.
      {"escaped names", {{"50% \"fit\"", "p"}, {"b&c", "q"}}, false, "", "DiscreteLegend \"50(*ESC*){unicode '0025'x} (*ESC*){unicode '0022'x}fit(*ESC*){unicode '0022'x}\" \"b(*ESC*){unicode '0026'x}c\";"},
      {"grouped bars: the first group entry, titled", {{"bars", "bars"}, {"Pens", "<Group>"}, {"Books", "<Group>"}}, true, "Product line", "DiscreteLegend \"Pens\"/ title=\"Product line\";"},
      {"grouped, no group entry: the empty statement stays", {{"bars", "bars"}}, true, "Product line", ";"},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    prepare("scatter x=x y=y;");
    for (const auto& [name, value] : c.names) add_legend_name(name, value);
    ChartRun& r = run();
    // Set by hand, because no plot writer runs here to record that a plot was written.
    r.state.plots.plotWritten = 1;
    if (c.grouped) {
      r.graph.group_var = 3;
      r.graph.group_var_label = host::make_atom(c.label);
    }
    ASSERT_TRUE(chart_write_automatic_legends(r).ok());
    const std::string text = plot_section();
    EXPECT_EQ(text, c.expected);
  }
}

// The key "heat" is expected as the legend's name and the value "Count" as its title.
// `legend_names` stays empty, so no discrete legend joins the text.
TEST_F(AssemblyPassTest, ContinuousLegendOfTheFirstColorResponsePlot) {
  prepare("scatter x=x y=y;");
  ChartRun& r = run();
  r.state.plots.plotWritten = 1;
  ASSERT_TRUE(
      r.graph.color_response_plots
          .add(host::Value::atom(host::make_atom("heat")), host::Value::atom(host::make_atom("Count")))
          .ok());
  // This flag accounts for `integer=true` in the expected statement.
  r.graph.color_stat_is_count = 1;
  ASSERT_TRUE(chart_write_automatic_legends(r).ok());
  EXPECT_EQ(plot_section(), "ContinuousLegend \"heat\" / title=\"Count\" integer=true;");
}

// The same two names give a DiscreteLegend in the "two named plots" case, so the empty text here
// comes from the option.
TEST_F(AssemblyPassTest, NoAutomaticLegendWithNoAutoLegend) {
  prepare("scatter x=x y=y;", "noautolegend");
  add_legend_name("first", "first");
  add_legend_name("second", "second");
  run().state.plots.plotWritten = 1;
  ASSERT_TRUE(chart_write_automatic_legends(run()).ok());
  EXPECT_EQ(plot_section(), "");
}
// Outside legends and outside axis tables around the overlay. The table streams stand in for
// the axis-table writer's cells; the text is read back before compilation.
class OutsideLayoutTest : public AssemblyPassTest {
 protected:
  // Positions as the expected texts show them: 1 above the overlay, 2 below, 3 left, 4 right. The
  // stream is the key and the position the value, so several tables can share a side.
  void add_table(const std::string& text, int32_t position) {
    ChartRun& r = run();
    if (!r.outside_tables) {
      ASSERT_TRUE(host::Map::create(r.outside_tables, r.root).ok());
    }
    host::MemoryStream table;
    ASSERT_TRUE(host::MemoryStream::create(table, r.root).ok());
    ASSERT_TRUE(table.open_write().ok());
    ASSERT_TRUE(table.write(text).ok());
    ASSERT_TRUE(table.close().ok());
    // The map owns its table streams from now on.
    ASSERT_TRUE(r.outside_tables.add(host::Value::object(table.detach()), host::Value::int32(position)).ok());
  }
  void write(Section section, const std::string& text) {
    ASSERT_TRUE(run().section(section).write(text).ok());
  }
  std::string assembled() {
    ChartRun& r = run();
    (void)chart_assemble_template(r);
    // When data() is null the string is built from "" instead, which relies on size() being 0 in
    // that case.
    return std::string(r.template_text.data() != nullptr ? r.template_text.data() : "",
                       static_cast<size_t>(r.template_text.size()));
  }
};

// Fills a lattice cell that has neither a table nor the overlay, so that the following cells keep
// their columns.
const std::string kPlaceholder = "discretelegend \"_placeholder_\" / border=false;";
// Ends at "columns=", so each test appends its own column count and the semicolon.
const std::string kLattice =
    "layout lattice / columnweights=preferred rowweights=preferred columndatarange=union rowdatarange=union "
    "columns=";

// Four columns are two left tables, the overlay and one right table. The top row is therefore
// placeholder, placeholder, <top>, placeholder, and the second row <left1>, <left2>, overlay,
// <right>. Left tables keep the order in which they were added, even with <top> added between
// them.
TEST_F(OutsideLayoutTest, LegendsBelowAndTablesOnThreeSides) {
  prepare("scatter x=x y=y;");
  ChartRun& r = run();
  write(Section::plot, "P;");
  write(Section::outside_legend, "L;");
  add_table("<left1>", 3);
  add_table("<top>", 1);
  add_table("<left2>", 3);
  add_table("<right>", 4);
  r.state.legends.OutsideLegendSide = LegendSide::bottom;
  r.state.axes.leftTableColumns = 2;
  r.state.axes.rightTableColumns = 1;
  r.state.axes.latticeColumns = 4;
  EXPECT_EQ(assembled(),
            "define statgraph vuchart;begingraph / collation=binary;layout gridded / rowgutter=5;" +
                kLattice + "4;" + kPlaceholder + kPlaceholder + "<top>" + kPlaceholder +
                "<left1><left2>layout overlay;P;endlayout;<right>endlayout;L;endlayout;endgraph;end;");
}

// With a single column there are no corner cells, hence no placeholders: the overlay is the first
// row and <below> the second.
TEST_F(OutsideLayoutTest, BottomRowOfTables) {
  prepare("scatter x=x y=y;");
  ChartRun& r = run();
  write(Section::plot, "P;");
  add_table("<below>", 2);
  r.state.axes.latticeColumns = 1;
  EXPECT_EQ(assembled(), "define statgraph vuchart;begingraph / collation=binary;" + kLattice +
                             "1;layout overlay;P;endlayout;<below>endlayout;endgraph;end;");
}

TEST_F(OutsideLayoutTest, LegendSides) {
  struct Case {
    LegendSide side;
    std::string before;  // up to the overlay
    std::string after;   // after the overlay's endlayout
  };
  // At the left or right the legends get a gridded block of their own inside the two-column
  // layout, which costs one more endlayout. For the right side both blocks close after the
  // legends; for the left the inner one closes before the overlay.
  const Case cases[] = {
      {LegendSide::top, "layout gridded / rowgutter=5;L;", "endlayout;"},
      {LegendSide::right, "layout gridded / columns=2 columngutter=5;",
       "layout gridded / rowgutter=5;L;endlayout;endlayout;"},
      {LegendSide::bottom, "layout gridded / rowgutter=5;", "L;endlayout;"},
      {LegendSide::left,
       "layout gridded / columns=2 columngutter=5;layout gridded / rowgutter=5;L;endlayout;", "endlayout;"},
      // No outer layout: the legends stand inside the overlay, after the plots.
      {LegendSide::none, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    prepare("scatter x=x y=y;");
    write(Section::plot, "P;");
    write(Section::outside_legend, "L;");
    write(Section::inside_legend, "I;");
    run().state.legends.OutsideLegendSide = c.side;
    // Without a side the outside legend text moves into the overlay, ahead of the inside legends.
    const std::string overlay =
        c.side == LegendSide::none ? "layout overlay;P;L;I;endlayout;" : "layout overlay;P;I;endlayout;";
    EXPECT_EQ(assembled(), "define statgraph vuchart;begingraph / collation=binary;" + c.before + overlay +
                               c.after + "endgraph;end;");
  }
}

// The column count of 3 is set on purpose to show that it does not bring a lattice by itself;
// table text must exist.
TEST_F(OutsideLayoutTest, NoTableTextMeansNoLattice) {
  prepare("scatter x=x y=y;");
  write(Section::plot, "P;");
  run().state.axes.latticeColumns = 3;
  EXPECT_EQ(
      assembled(),
      "define statgraph vuchart;begingraph / collation=binary;layout overlay;P;endlayout;endgraph;end;");
}

}  // namespace
}  // namespace chart_test
