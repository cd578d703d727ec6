// A panel run from the sort to the drawing, without the driver: the input sorted by the BY
// and panel variables, the cells counted, the grid chosen, the columns bound, and the render
// records of each BY group and page with their dynamic values, as the render log shows them.
#include <string>
#include <utility>
#include <vector>

#include "host/abi_parse.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "matrix/data_step.h"
#include "matrix/matrix_run.h"
#include "matrix/panel_data.h"
#include "matrix/render_groups.h"
#include "matrix_options.h"
#include "template/data/summary_step.h"
#include "template/plot/plot_codes.h"
#include "tests/matrix/panels/panel_fixture.h"
#include "tests/support/message_id.h"
#include "tests/support/render_data.h"
#include "tests/support/render_records.h"

using vutest::id;

namespace matrixtest {
namespace {

// The template a two-variable panel run compiles (the writers' text, by hand), with the grid
// the run sized and the plot it draws in each panel: the renderer counts its pages by the grid.
std::string panel_template(const std::string& plot, int64_t columns, int64_t rows) {
  return "define statgraph vumatrix;dynamic _xviewmin_ _xviewmax_ _yviewmin_ _yviewmax_;"
         "dynamic _x2viewmin_ _x2viewmax_ _y2viewmin_ _y2viewmax_;dynamic _panelnumber_ __byline__;"
         "dynamic TITLE1;begingraph / collation=binary;EntryTitle TITLE1;"
         "layout datapanel classvars=( P) / sparse=false includeMissingClass=false rowDataRange=unionall "
         "columnDataRange=unionall panelNumber=_panelnumber_ cellHeightMin=2px cellWidthMin=2px "
         "start=TopLeft columns=" +
         std::to_string(columns) + " rows=" + std::to_string(rows) +
         ";layout prototype / __VUPROC wallDisplay=(fill outline);" + plot +
         "endlayout;endlayout;endgraph;end;";
}

struct Record {
  std::string action;
  Json dynamic;
  size_t rows = 0;
  // The value passed for dynamic `name`, or null.
  Json value(const std::string& name) const { return vu::test::dynamic_value(dynamic, name); }
  bool has(const std::string& name) const { return !value(name).is_null(); }
};

class PanelRunTest : public PanelDataTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::object_root(root_).ok());
    ASSERT_TRUE(vutest::make_render_data(state_.render_data, "VUMatrix", manager_.get()).ok());
    extents_.reset();
  }
  // The variables the writers would have registered as renderer columns.
  void register_columns(const std::vector<std::string>& names) {
    if (!state_.registered_vars) {
      ASSERT_TRUE(host::List::create(state_.registered_vars).ok());
    }
    for (const std::string& name : names) {
      const VarInfo* info = nullptr;
      ASSERT_TRUE(host::get_variable(input_, var(name), &info).ok());
      host::Args add;
      add.record(host::key::var_info, info);
      ASSERT_TRUE(state_.render_data.invoke(host::method::add_column, add).ok());
      ASSERT_TRUE(state_.registered_vars.add(host::Value::int32(var(name))).ok());
    }
  }
  // A run record of a step with or without BY statement.
  void start_run(MatrixRun& run, bool by = false) {
    procedure_ = StatementNode{};
    if (by) statement_set_flag(procedure_.flags.bytes, matrix_options::proc::flag::by);
    run.procedure = &procedure_;
    run.root = root_;
    run.observation_count = observations_;
  }
  // The fixture's records into the run for the panel steps, and back again on the second
  // call: the fixture keeps owning and releasing them.
  void lend_records(MatrixRun& run) {
    std::swap(run.graph, state_);
    std::swap(run.extents, extents_);
    std::swap(run.manager, manager_);
    std::swap(run.result_list, result_);
    std::swap(run.dynamic_values, dynamic_);
  }
  host::Status prepare_and_render(MatrixRun& run, const std::string& plot = "ScatterPlot X=X Y=Y;") {
    lend_records(run);
    const host::Status done = panel_steps(run, plot);
    lend_records(run);
    return done;
  }
  host::Status panel_steps(MatrixRun& run, const std::string& plot) {
    VU_TRY(matrix_sort_and_size_panels(run));
    VU_TRY(matrix_bind_and_scan_data(run));
    compiled_ =
        rendertest::compile_template(panel_template(plot, run.flags.columns, run.flags.rows), "vumatrix");
    EXPECT_TRUE(compiled_.status.ok());
    run.compiled_template = compiled_.compiled;
    run.description = host::make_atom("The VUMatrix Procedure");
    VU_TRY(matrix_data_step(run));
    return matrix_render_groups(run);
  }
  std::vector<Record> records(const std::string& action) const {
    std::vector<Record> out;
    for (const Json& record : vu::test::resolve_render_records(render_lines())) {
      if (record.at("action") != action || record.value("output", "") != "VUMatrix") continue;
      out.push_back({action, record.value("dynamic", Json::array()), record.at("rows").size()});
    }
    return out;
  }
  void TearDown() override {
    if (input_binding_released_) return;
    if (state_.input_binding != nullptr) (void)host::release_binding(state_.input_binding);
    state_.input_binding = nullptr;
    input_binding_released_ = true;
    (void)dynamic_.values.reset();
    (void)compiled_.compiler.reset();
    MatrixTest::TearDown();
  }

  HostObject* root_ = nullptr;
  DynamicValueMap dynamic_;
  rendertest::Compiled compiled_;
  int64_t observations_ = 0;
  StatementNode procedure_{};
  bool input_binding_released_ = false;
};

// Group 1 shows five cells, group 2 three.
const std::vector<std::vector<std::string>> kByRows = {
    {"1", "a", "1", "1"}, {"1", "b", "2", "2"}, {"1", "c", "3", "3"}, {"1", "d", "4", "4"},
    {"1", "e", "5", "5"}, {"2", "a", "6", "6"}, {"2", "b", "7", "7"}, {"2", "c", "8", "8"}};

TEST_F(PanelRunTest, TwoPagesAndTwoByGroupsFromTheInputRows) {
  open_panels({numeric("G"), character("P", 1), numeric("X"), numeric("Y")}, kByRows, {"P"}, {"G"});
  register_columns({"P", "X", "Y"});
  observations_ = static_cast<int64_t>(kByRows.size());
  ASSERT_TRUE(dynamic_.create().ok());
  ASSERT_TRUE(dynamic_.add(host::make_atom("TITLE1"), host::make_atom("Group #BYVAL1")).ok());
  MatrixRun run;
  start_run(run, true);
  run.flags.layout_code = kLayoutPanel;
  run.flags.columns = 2;
  run.flags.rows = 2;
  const host::Status done = prepare_and_render(run);
  ASSERT_TRUE(done.ok()) << done.code();
  EXPECT_EQ(entries(state_.cell_table_counts), (std::vector<int32_t>{5, 3}));
  EXPECT_EQ(run.flags.columns, 2);
  EXPECT_EQ(run.flags.rows, 2);
  const std::vector<Record> pages = records("publish");
  ASSERT_EQ(pages.size(), 3u);
  // Group 1, page 1: the undeclared name; page 2 the template's name with the page.
  EXPECT_EQ(pages[0].value("_panelnum_"), 1.0);
  EXPECT_FALSE(pages[0].has("_panelnumber_"));
  EXPECT_EQ(pages[0].value("TITLE1"), "Group 1");
  EXPECT_EQ(pages[0].rows, 5u);
  EXPECT_EQ(pages[1].value("_panelnumber_"), 2.0);
  EXPECT_FALSE(pages[1].has("_panelnum_"));
  EXPECT_EQ(pages[1].value("TITLE1"), "Group 1");
  EXPECT_EQ(pages[1].rows, 5u);
  // Group 2 fits on one page; the name stays the template's for the rest of the run.
  EXPECT_EQ(pages[2].value("_panelnumber_"), 1.0);
  EXPECT_EQ(pages[2].value("TITLE1"), "Group 2");
  EXPECT_EQ(pages[2].rows, 3u);
}

TEST_F(PanelRunTest, OnePageRendersOnceUnderTheUndeclaredName) {
  open_panels({numeric("G"), character("P", 1), numeric("X"), numeric("Y")}, kByRows, {"P"}, {"G"});
  register_columns({"P", "X", "Y"});
  MatrixRun run;
  start_run(run, true);
  run.flags.layout_code = kLayoutPanel;
  run.flags.columns = 3;
  run.flags.rows = 2;
  ASSERT_TRUE(prepare_and_render(run).ok());
  const std::vector<Record> pages = records("publish");
  ASSERT_EQ(pages.size(), 2u);
  for (const Record& page : pages) {
    EXPECT_EQ(page.value("_panelnum_"), 1.0);
    EXPECT_FALSE(page.has("_panelnumber_"));
  }
}

// Ten cells without BY, summarized: the cell tables are joined and drawn on 2 by 2 pages.
TEST_F(PanelRunTest, TenSummarizedCellsOnThreePages) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 10; ++i)
    rows.push_back({std::string(1, static_cast<char>('a' + i)), "x", std::to_string(i)});
  open_panels({character("P", 1), character("C", 1), numeric("Y")}, rows, {"P"});
  register_columns({"P", "C", "Y"});
  state_.category_var = static_cast<uint32_t>(var("C"));
  SummaryEntry entry;
  entry.response = var("Y");
  entry.stat = kStatSum;
  entry.plot_kind = kSummaryBar;
  entry.response_axis = 1;
  int32_t ordinal = 0;
  ASSERT_TRUE(summary_append_entry(state_, entry, ordinal).ok());
  MatrixRun run;
  start_run(run);
  run.flags.layout_code = kLayoutPanel;
  run.flags.summarised_present = true;
  run.flags.bar_present = true;
  const host::Status done = prepare_and_render(run, "BarChartParm X=C Y=_Sum1_Y_;");
  ASSERT_TRUE(done.ok()) << done.code();
  EXPECT_EQ(run.flags.columns, 2);
  EXPECT_EQ(run.flags.rows, 1);
  EXPECT_EQ(entries(state_.cell_table_counts), std::vector<int32_t>{10});
  const std::vector<Record> drawn = records("render");
  // Ten cells in one row of two: five pages, the joined table of all ten cells each time.
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0].value("_panelnum_"), 1.0);
  for (size_t page = 1; page < drawn.size(); ++page)
    EXPECT_EQ(drawn[page].value("_panelnumber_"), static_cast<double>(page + 1));
  EXPECT_EQ(drawn[0].rows, 10u);
  // Vertical bars whose smallest sum (0) is at the offset: the axis starts at it.
  EXPECT_EQ(drawn[0].value("_offsetmin_"), 0);
}

TEST_F(PanelRunTest, MoreCellsThanTheHostAllowsStop) {
  open_panels({character("P", 1), numeric("X"), numeric("Y")},
              {{"a", "1", "1"}, {"b", "2", "2"}, {"c", "3", "3"}}, {"P"});
  OutputLimits* limits = host_get_limits_context(0)->limits;
  const int32_t saved = limits->max_panels;
  limits->max_panels = 2;
  MatrixRun run;
  start_run(run);
  lend_records(run);
  const host::Status stopped = matrix_sort_and_size_panels(run);
  lend_records(run);
  limits->max_panels = saved;
  // The message said why: a user error, which the driver ends with 112.
  EXPECT_EQ(stopped.code(), host::kUserError);
  EXPECT_EQ(message_count(id(msg::matrix::too_many_panel_cells)), 1);
}

}  // namespace
}  // namespace matrixtest
