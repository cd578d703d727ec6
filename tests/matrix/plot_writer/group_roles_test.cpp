// The group roles of panel plots: plain, through a DATTRMAP attribute map or through an
// automatic attribute variable of a BY run, what they record for the attribute-map writers,
// and the group variable that the summarized charts of the panels share.
#include <string>
#include <vector>

#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "tests/matrix/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

// Runs write_group_roles over hand-built statements and compares the text, the messages and what
// is left in the run's GraphState. The outcome depends on that state as much as on the statement,
// so the tests set attribute maps, the BY-run mode or an earlier group variable first, or run
// statements in sequence so that the second meets what the first recorded. The helper roles()
// checks the status and hands back the text.
class GroupRolesTest : public MatrixPlotWriterTest {
 protected:
  // Runs the group roles over the statement; `category_given` as the dispatch decides it.
  std::string roles(const TestStatement& statement, int32_t expected = 0, bool category_given = false) {
    // The callback prepares the context before the writer runs. EXPECT is needed here, since an
    // ASSERT macro cannot stand in a function that returns a string.
    EXPECT_EQ(
        run_group(statement, write_group_roles,
                  [category_given](MatrixPlotContext& context) { context.category_given = category_given; }),
        expected);
    return take();
  }
};

TEST_F(GroupRolesTest, WaysOfTheGroupRole) {
  struct Case {
    const char* what;
    bool maps;    // a usable DATTRMAP data set with the identifier M
    bool by_run;  // group attributes are shared across BY groups
    const char* attrid;
    const char* written;
    std::vector<std::string> messages;
  };
  // A mapped role is the identifier, an underscore and the upper-case variable name: M with Region
  // gives M_REGION. In the last row the automatic variable is written, yet the unknown X is still
  // reported.
  const Case cases[] = {
      {"plain", false, false, nullptr, " Group=Region", {}},
      {"known identifier", true, false, "M", " Group=M_REGION", {}},
      {"unknown identifier", true, false, "X", " Group=Region", {id(msg::matrix::unknown_attribute_map_id)}},
      {"identifier while the DATTRMAP data set is unusable", false, false, "M", " Group=Region", {}},
      {"BY run", false, true, nullptr, " Group=__ATTRVAR1__", {}},
      {"BY run with an unknown identifier",
       true,
       true,
       "X",
       " Group=__ATTRVAR1__",
       {id(msg::matrix::unknown_attribute_map_id)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh state, or the binding of REGION to M_REGION made by the second case
    // would meet the later ones. The new state holds no input, so that is set again.
    ASSERT_TRUE(graph_state_release(state_).ok());
    state_ = GraphState{};
    state_.input_data = input_;
    if (c.maps) attribute_maps({"M"});
    state_.group_map_mode = c.by_run ? GroupMapMode::all_plots : GroupMapMode::none;
    TestStatement scatter("SCATTER");
    scatter.variable(slot::group, kRegion);
    if (c.attrid != nullptr) scatter.text(slot::attrid, c.attrid);
    // Messages pile up over the cases, so only those added from this index on are compared.
    const size_t before = message_ids().size();
    EXPECT_EQ(roles(scatter), c.written);
    const std::vector<std::string> all = message_ids();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              c.messages);
    // The same in each case: the column itself is recorded, not the attribute variable written in
    // its place.
    EXPECT_EQ(state_.group_var, static_cast<uint32_t>(kRegion));
    EXPECT_EQ(host::atom_text(state_.group_var_name), "Region");
    EXPECT_EQ(host::atom_text(state_.group_var_label), "Region") << "no label: the name";
  }
}

TEST_F(GroupRolesTest, MappedRoleRecordsItsAttributeVariable) {
  attribute_maps({"a", "b"});
  ASSERT_TRUE(host::Map::create(state_.group_column_map).ok());
  TestStatement first("SCATTER");
  first.variable(slot::group, kRegion).text(slot::attrid, "a");
  EXPECT_EQ(roles(first), " Group=a_REGION");
  // The key here is the upper-case name REGION, while group_column_map below is looked up with
  // Region as spelled.
  EXPECT_EQ(stored(state_.discrete_attr_vars, "REGION"), "a_REGION");
  EXPECT_EQ(entries(state_.registered_vars), std::vector<int32_t>{kRegion})
      << "a renderer column all the same";

  // The variable is bound to a_REGION: another identifier cannot bind it again.
  TestStatement second("SCATTER");
  second.variable(slot::group, kRegion).text(slot::attrid, "b");
  // The status is 0: the conflict is reported and the statement goes on with the plain variable.
  EXPECT_EQ(roles(second), " Group=Region");
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::attribute_map_conflict)});
  EXPECT_EQ(message_args(0), std::vector<std::string>{"REGION"});
  EXPECT_EQ(stored(state_.discrete_attr_vars, "REGION"), "a_REGION");

  host::Value count;
  bool found = false;
  ASSERT_TRUE(state_.group_column_map.get(host::Value::atom(host::make_atom("Region")), count, found).ok());
  EXPECT_TRUE(found) << "the read-back step counts the group's values";
}

TEST_F(GroupRolesTest, AutomaticAttributeVariablesAreOnePerVariable) {
  state_.group_map_mode = GroupMapMode::all_plots;
  TestStatement series("SERIES");
  // GROUP= and the marker colour name the same variable and share __ATTRVAR1__; Shop is new and
  // takes the next number, which leaves the counter at 2.
  series.variable(slot::group, kRegion).variable(slot::groupmc, kRegion).variable(slot::groupms, kShop);
  EXPECT_EQ(roles(series),
            " Group=__ATTRVAR1__ MarkerColorGroup=__ATTRVAR1__ MarkerSymbolGroup=__ATTRVAR2__");
  EXPECT_EQ(stored(state_.group_attr_vars, "SHOP"), "__ATTRVAR2__");
  EXPECT_EQ(state_.attr_var_counter, 2);
}

TEST_F(GroupRolesTest, AttributeGroupsInTheirOrderWithTheirIdentifiers) {
  attribute_maps({"LC"});
  TestStatement series("SERIES");
  // The options are set in the reverse of the expected order, so the written order is the
  // writer's. Each role uses its own identifier: LC maps the line colour, while the line pattern
  // on the same Region stays plain.
  series.variable(slot::groupms, kShop)
      .variable(slot::groupmc, kShop)
      .variable(slot::grouplp, kRegion)
      .variable(slot::grouplc, kRegion)
      .text(slot::lcattrid, "LC")
      .text(slot::mcattrid, "MC");
  EXPECT_EQ(roles(series),
            " LineColorGroup=LC_REGION LinePatternGroup=Region MarkerColorGroup=Shop MarkerSymbolGroup=Shop");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::unknown_attribute_map_id)})
      << "MC is no identifier of the data set";
  EXPECT_EQ(state_.group_var, 0u) << "only GROUP= records the run's group variable";
}

TEST_F(GroupRolesTest, ChartsOfACategoryAgreeOnGrouping) {
  // A chart with GROUP= after one without.
  TestStatement grouped("VBAR");
  // group_var is still 0 here, which stands for an earlier chart without GROUP=.
  grouped.variable(slot::group, kRegion);
  EXPECT_EQ(roles(grouped, 1, true), "");
  // One without after one with.
  state_.group_var = kShop;
  TestStatement plain("VBAR");
  EXPECT_EQ(roles(plain, 1, true), "");
  // The ungrouped chart resets the recorded variable even though it is refused.
  EXPECT_EQ(state_.group_var, 0u);
  EXPECT_EQ(message_ids(), (std::vector<std::string>{id(msg::matrix::group_use_differs),
                                                     id(msg::matrix::group_use_differs)}));
}

TEST_F(GroupRolesTest, SummarizedChartsShareOneGroupVariable) {
  TestStatement first("VLINE");
  first.variable(slot::group, kRegion);
  EXPECT_EQ(roles(first), " Group=Region");
  TestStatement second("VLINE");
  second.variable(slot::group, kShop);
  EXPECT_EQ(roles(second, 1), " Group=Shop") << "refused after its role";
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::group_variables_differ)});

  // Cleared so that the first SERIES records its variable as in a new run.
  state_.group_var = 0;
  TestStatement series("SERIES"), other("SERIES");
  series.variable(slot::group, kRegion);
  other.variable(slot::group, kShop);
  EXPECT_EQ(roles(series), " Group=Region");
  EXPECT_EQ(roles(other), " Group=Shop");
  EXPECT_EQ(state_.group_var, static_cast<uint32_t>(kRegion)) << "the first plot's variable stays";
  // Still the single message of the VLINE pair: these SERIES plots may group by different
  // variables.
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::group_variables_differ)});
}

TEST_F(GroupRolesTest, StackedGroupsOfALineChartAreNoted) {
  state_.group_var = kRegion;
  state_.group_display = 1;
  TestStatement line("VLINE");
  line.variable(slot::group, kRegion);
  // Only a note: the status stays 0 and the role is written.
  EXPECT_EQ(roles(line), " Group=Region");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::matrix::line_groups_side_by_side)});
}

TEST_F(GroupRolesTest, LabelOfTheGroupVariableAndFailures) {
  TestStatement labelled("SCATTER");
  // This column has a label, so name and label differ: the role takes the name, the state keeps
  // both.
  labelled.variable(slot::group, kSales);
  EXPECT_EQ(roles(labelled), " Group=Sales");
  EXPECT_EQ(host::atom_text(state_.group_var_label), "Sales in k$");

  TestStatement unknown("SCATTER");
  unknown.variable(slot::grouplc, 99);
  // The status is kStatusNotFound, not the 1 of the refusals above.
  EXPECT_EQ(roles(unknown, kStatusNotFound), "") << "a variable the input lacks ends the statement";
}

}  // namespace
}  // namespace vutest
