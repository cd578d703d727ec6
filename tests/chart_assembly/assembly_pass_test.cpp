// The automatic legends and the outside axis-table lattice, run in this process on a parsed
// step whose records are filled as the writers would fill them.
#include <string>

#include "chart/first_pass.h"
#include "chart/second_pass.h"
#include "chart/template_assembly.h"
#include "host/object_handles.h"
#include "tests/chart_driver/driver_fixture.h"

namespace chart_test {
namespace {

// Compares the exact template text that chart_write_automatic_legends leaves in the plot section.
// A test calls prepare first, then fills the legend or color map and sets plotWritten, then calls
// the writer, and reads the stream back through plot_section last.
class AssemblyPassTest : public PassTest {
 protected:
  void SetUp() override { write_standard_data(); }

  // Parses first, then creates by hand the section streams, the two maps and the string manager
  // under r.root. A failed ASSERT_TRUE returns from this helper only, so the test body still goes
  // on after it.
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
    ASSERT_TRUE(run().graph.legend_names.add(host::Value::atom(host::make_atom(name)),
                                             host::Value::atom(host::make_atom(value)))
                    .ok());
  }

  // Ends the writing: the stream is closed and reopened for reading, so call it once, after the
  // last write. It uses EXPECT_TRUE because GoogleTest's fatal assertions work only in functions
  // that return void.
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
    std::vector<std::pair<std::string, std::string>> names;
    bool grouped;
    std::string label;
    std::string expected;
  };
  // The map key is the name the legend prints, and the value "<Group>" marks a group entry. In the
  // titled case bars is passed over, and Pens is taken although Books sorts before it, so the
  // order of adding decides. An escape carries the character's code in four hex digits, such as
  // 0025 for the percent sign.
  const Case cases[] = {
      {"one plot, no group: no legend", {{"a", "a"}}, false, "", ""},
      {"two named plots", {{"first", "first"}, {"second", "second"}}, false, "",
       "DiscreteLegend \"first\" \"second\";"},
      // Names the writers define are escaped inside their quotes; the legend names them the same way.
      {"escaped names", {{"50% \"fit\"", "p"}, {"b&c", "q"}}, false, "",
       "DiscreteLegend \"50(*ESC*){unicode '0025'x} (*ESC*){unicode '0022'x}fit(*ESC*){unicode '0022'x}\" "
       "\"b(*ESC*){unicode '0026'x}c\";"},
      {"grouped bars: the first group entry, titled", {{"bars", "bars"}, {"Pens", "<Group>"}, {"Books", "<Group>"}},
       true, "Product line", "DiscreteLegend \"Pens\"/ title=\"Product line\";"},
      {"grouped, no group entry: the empty statement stays", {{"bars", "bars"}}, true, "Product line", ";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    prepare("scatter x=x y=y;");
    for (const auto& [name, value] : c.names) add_legend_name(name, value);
    ChartRun& r = run();
    // No plot writer is called in this test, so the flag is set by hand.
    r.state.plotWritten = 1;
    if (c.grouped) {
      r.graph.group_var = 3;
      r.graph.group_var_label = host::make_atom(c.label);
    }
    ASSERT_TRUE(chart_write_automatic_legends(r).ok());
    const std::string text = plot_section();
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(AssemblyPassTest, ContinuousLegendOfTheFirstColorResponsePlot) {
  prepare("scatter x=x y=y;");
  ChartRun& r = run();
  r.state.plotWritten = 1;
  // The key heat becomes the legend's name and the value Count its title; color_stat_is_count
  // below accounts for integer=true.
  ASSERT_TRUE(r.graph.color_response_plots
                  .add(host::Value::atom(host::make_atom("heat")), host::Value::atom(host::make_atom("Count")))
                  .ok());
  r.graph.color_stat_is_count = 1;
  ASSERT_TRUE(chart_write_automatic_legends(r).ok());
  EXPECT_EQ(plot_section(), "ContinuousLegend \"heat\" / title=\"Count\" integer=true;");
}

// The same two names give a DiscreteLegend in AutomaticLegends, so the empty text here comes from
// the option.
TEST_F(AssemblyPassTest, NoAutomaticLegendWithNoAutoLegend) {
  prepare("scatter x=x y=y;", "noautolegend");
  add_legend_name("first", "first");
  add_legend_name("second", "second");
  run().state.plotWritten = 1;
  ASSERT_TRUE(chart_write_automatic_legends(run()).ok());
  EXPECT_EQ(plot_section(), "");
}
}  // namespace
}  // namespace chart_test
