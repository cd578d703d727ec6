// Registration of the columns of an axis table that is written later.
#include "chart/chart_tables.h"
#include "host/object_handles.h"
#include "host/services.h"
#include "template/graph_state.h"
#include "template/plot/primary_axis.h"
#include "template/text/template_out.h"
#include "tests/chart/driver/driver_fixture.h"

namespace chart_test {
namespace {

// The strings own their text, because the callback receives views and the records are compared
// only after registration has returned.
struct RoleCall {
  std::string role;
  int32_t variable;
  std::string keyword;
  bool operator==(const RoleCall&) const = default;
};
// Keeps the calls in order, which the comparisons check too. The vector outlives a single test, so
// SetUp must empty it.
std::vector<RoleCall> g_calls;

// Leaves the output untouched and returns a default status, so registration carries on to the next
// role and the whole sequence is captured.
host::Status record_role(TemplateOut&, std::string_view role, int32_t variable, GraphState&,
                         std::string_view keyword) {
  g_calls.push_back({std::string(role), variable, std::string(keyword)});
  return {};
}

std::ostream& operator<<(std::ostream& out, const RoleCall& call) {
  return out << "{'" << call.role << "', " << call.variable << ", '" << call.keyword << "'}";
}

class AxisTableColumnsTest : public PassTest {
 protected:
  void SetUp() override {
    // The variable numbers in the expectations follow this column order, counted from 1: x is 1, y
    // is 2, g is 3 and Grp is 4.
    write_file("a.csv", "x,y,g,Grp\n1,2,a,u\n2,3,a,v\n");
    g_calls.clear();
  }
  // Makes by hand the collections that column registration works with, since the tests call it
  // straight after the parse, without a first pass.
  void prepare(const std::string& statements) {
    parse(statements);
    // A failed ASSERT in parse returns only from parse, so the code below must not go on with a
    // run that may be half built.
    if (HasFatalFailure()) return;
    GraphState& g = run().graph;
    ASSERT_TRUE(host::Map::create(g.dattrmap_ids, run().root).ok());
    ASSERT_TRUE(host::Map::create(g.discrete_attr_vars, run().root).ok());
    ASSERT_TRUE(host::List::create(g.group_map_vars, run().root).ok());
    // MAPA is the one map id entered here, so ATTRID=MAPA is known and ATTRID=OTHER is not.
    ASSERT_TRUE(g.dattrmap_ids.add(host::Value::atom(host::make_atom("MAPA")), host::Value::int32(1)).ok());
    g.dattrmap_usable = 1;
  }
  StatementNode* table() const { return body(1); }
};

TEST_F(AxisTableColumnsTest, SummarisedVerticalChartPairsEachValueWithTheCategory) {
  prepare("vbar g / response=y; xaxistable x y;");
  run().graph.category_var = 3;
  run().graph.group_var = 4;
  ASSERT_TRUE(tpl_register_axis_table_columns(run().root, table(), run().graph, true, false, record_role,
                                              chart_primary_axis_table())
                  .ok());
  // The table lists x and y, so the sequence runs twice: value 1 with category 3 and group 4, then
  // value 2 with the same pair. Both partners come from the graph state set above, as the table
  // itself names neither.
  const std::vector<RoleCall> expected = {
      {" Value=", 1, ""}, {" X=", 3, "XAXISTABLE"}, {" Class=", 4, ""},
      {" Value=", 2, ""}, {" X=", 3, "XAXISTABLE"}, {" Class=", 4, ""},
  };
  EXPECT_EQ(g_calls, expected);
}

TEST_F(AxisTableColumnsTest, HorizontalSummarisedChartPutsTheCategoryOnY) {
  prepare("hbar g / response=y; yaxistable x / class=g;");
  run().graph.category_var = 3;
  ASSERT_TRUE(tpl_register_axis_table_columns(run().root, table(), run().graph, true, true, record_role,
                                              chart_primary_axis_table())
                  .ok());
  const std::vector<RoleCall> expected = {{" Value=", 1, ""}, {" Y=", 3, "YAXISTABLE"}};
  EXPECT_EQ(g_calls, expected) << "no group variable: no class role; CLASS= counts only for other charts";
}

TEST_F(AxisTableColumnsTest, PlainChartUsesTheTablesOwnRoles) {
  prepare("scatter x=x y=y; xaxistable y / x=x class=g;");
  ASSERT_TRUE(tpl_register_axis_table_columns(run().root, table(), run().graph, false, false, record_role,
                                              chart_primary_axis_table())
                  .ok());
  // The graph state has no category or group set here; X=x gives 1 and CLASS=g gives 3, both from
  // the table's own options.
  const std::vector<RoleCall> expected = {{" Value=", 2, ""}, {" X=", 1, "XAXISTABLE"}, {" Class=", 3, ""}};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(AxisTableColumnsTest, ColourGroupUnderAKnownMapIsRegisteredWithItsAttributeVariable) {
  prepare("scatter x=x y=y; xaxistable y / colorgroup=Grp attrid=MAPA;");
  ASSERT_TRUE(tpl_register_axis_table_columns(run().root, table(), run().graph, false, false, record_role,
                                              chart_primary_axis_table())
                  .ok());
  // Under a known map, variable 4 arrives with a blank role instead of colorGroup=.
  const std::vector<RoleCall> expected = {{" Value=", 2, ""}, {" ", 4, ""}};
  EXPECT_EQ(g_calls, expected);
  host::Value name;
  bool found = false;
  // The key is the upper-case variable name, and the value joins map id and key: MAPA and GRP give
  // MAPA_GRP.
  ASSERT_TRUE(
      run().graph.discrete_attr_vars.get(host::Value::atom(host::make_atom("GRP")), name, found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(host::atom_text(name.as_atom()), "MAPA_GRP");
  int32_t listed = 0;
  ASSERT_TRUE(run().graph.group_map_vars.find(host::Value::atom(host::make_atom("GRP")), listed).ok());
  EXPECT_EQ(listed, 1);
}

TEST_F(AxisTableColumnsTest, ColourGroupUnderAnUnknownMapIsOnlyAColumn) {
  prepare("scatter x=x y=y; xaxistable y / colorgroup=Grp attrid=OTHER;");
  ASSERT_TRUE(tpl_register_axis_table_columns(run().root, table(), run().graph, false, false, record_role,
                                              chart_primary_axis_table())
                  .ok());
  const std::vector<RoleCall> expected = {{" Value=", 2, ""}, {" colorGroup=", 4, ""}};
  EXPECT_EQ(g_calls, expected);
  int32_t entries = 0;
  ASSERT_TRUE(run().graph.discrete_attr_vars.count(entries).ok());
  EXPECT_EQ(entries, 0);
}

TEST_F(AxisTableColumnsTest, VariableGovernedByAnotherMapKeepsItsRegistration) {
  prepare("scatter x=x y=y; xaxistable y / colorgroup=Grp attrid=MAPA;");
  // This must follow prepare, which creates the map. GRP already belongs to MAPB_GRP, so
  // ATTRID=MAPA does not claim it and variable 4 gets the plain colorGroup= role.
  ASSERT_TRUE(
      run()
          .graph.discrete_attr_vars
          .add(host::Value::atom(host::make_atom("GRP")), host::Value::atom(host::make_atom("MAPB_GRP")))
          .ok());
  ASSERT_TRUE(tpl_register_axis_table_columns(run().root, table(), run().graph, false, false, record_role,
                                              chart_primary_axis_table())
                  .ok());
  const std::vector<RoleCall> expected = {{" Value=", 2, ""}, {" colorGroup=", 4, ""}};
  EXPECT_EQ(g_calls, expected);
}

}  // namespace
}  // namespace chart_test
