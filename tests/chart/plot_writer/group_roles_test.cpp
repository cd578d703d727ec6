// The group roles of plot statements: plain, through a DATTRMAP attribute map or through an
// automatic attribute variable, the registrations they leave for the attribute-map writers,
// and the group variable that the summarized charts of a graph share.
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/plot/group_attribute_maps.h"
#include "tests/chart/plot_writer/fixture.h"

#include "tests/support/message_id.h"

using vutest::id;

namespace vutest {
namespace {

namespace opt = chart_options;

// Adds readers for the collections that group roles leave in the run record, so that a test can
// check what was registered as well as the text written.
class GroupRoleTest : public PlotWriterTest {
 protected:
  // The names in group_map_vars, in order.
  std::vector<std::string> map_vars() {
    std::vector<std::string> names;
    int32_t count = 0;
    // A collection that was never made and one that can't be counted both read as an empty list.
    if (!state_.group_map_vars || state_.group_map_vars.count(count).failed()) return names;
    // Items are numbered from 1, so the loop includes `count` itself.
    for (int32_t i = 1; i <= count; ++i) {
      host::Value value;
      bool found = false;
      EXPECT_TRUE(state_.group_map_vars.get(i, value, found, kArgAtom).ok());
      // An item that is not found becomes "?" and keeps its place, so a gap shows up in the
      // comparison instead of shortening the list.
      names.emplace_back(found ? host::atom_text(value.as_atom()) : "?");
    }
    return names;
  }
  static int32_t entries_of(host::Object& collection) {
    int32_t count = 0;
    EXPECT_TRUE(collection_count(collection, count).ok());
    return count;
  }
};

// With a known identifier the role names the map's variable instead of the data column: M and the
// key REGION make M_REGION. The registrations use the name in upper case, while group_var_name
// keeps the spelling "Region".
TEST_F(GroupRoleTest, KnownMapIdentifierNamesTheMapsAttributeVariable) {
  attribute_maps({"M"});
  TestStatement needle("NEEDLE");
  needle.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::group, kRegion)
      .text(opt::plot::slot::attrid, "M");
  ASSERT_EQ(write(needle), 0);
  EXPECT_EQ(take(), "NeedlePlot X=Sales Y=Cost / Group=M_REGION LegendLabel=\"Cost\" NAME=\"NEEDLE\";");
  EXPECT_EQ(stored(state_.discrete_attr_vars, "REGION"), "M_REGION");
  EXPECT_EQ(map_vars(), std::vector<std::string>{"REGION"});
  EXPECT_EQ(state_.group_var, static_cast<uint32_t>(kRegion));
  EXPECT_EQ(host::atom_text(state_.group_var_name), "Region");
  EXPECT_EQ(host::atom_text(state_.group_var_label), "Region") << "no label: the name";
  EXPECT_EQ(entries(state_.registered_vars), (std::vector<int32_t>{kSales, kCost, kRegion}))
      << "the group variable is a renderer column although the role names the map's variable";
  EXPECT_TRUE(message_ids().empty());
}

// A group variable belongs to the first map that claims it. The second plot asks for N on the same
// variable, gets a message and is still written with code 0; what it names instead depends on
// group_map_mode, so the same statement is written under both modes.
TEST_F(GroupRoleTest, AnotherIdentifierForTheSameVariableFallsBack) {
  attribute_maps({"M", "N"});
  TestStatement first("NEEDLE");
  first.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::group, kRegion)
      .text(opt::plot::slot::attrid, "M");
  ASSERT_EQ(write(first), 0);
  // Takes the first statement out of the text, so that the next take() returns the second one
  // alone.
  take();
  TestStatement second("NEEDLE");
  second.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::group, kRegion)
      .text(opt::plot::slot::attrid, "N");
  ASSERT_EQ(write(second), 0);
  EXPECT_EQ(take(), "NeedlePlot X=Sales Y=Cost / Group=Region LegendLabel=\"Cost\" NAME=\"NEEDLE1\";")
      << "plain outside shared group attributes";
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::attribute_map_conflict)});
  EXPECT_EQ(message_args(0).at(0), "REGION");

  // Changed on the live record, so the registration of M from the first plot is still there. The
  // only difference from the write before is the mode: Group=Region turns into Group=__ATTRVAR1__.
  // The plot's NAME= moves on as well, from NEEDLE1 to NEEDLE2, since it is numbered per graph.
  state_.group_map_mode = GroupMapMode::all_plots;
  ASSERT_EQ(write(second), 0);
  EXPECT_EQ(take(), "NeedlePlot X=Sales Y=Cost / Group=__ATTRVAR1__ LegendLabel=\"Cost\" NAME=\"NEEDLE2\";")
      << "automatic when shared";
  EXPECT_EQ(stored(state_.discrete_attr_vars, "REGION"), "M_REGION") << "the first map keeps the variable";
  EXPECT_EQ(stored(state_.group_attr_vars, "REGION"), "__ATTRVAR1__");
  EXPECT_EQ(map_vars(), std::vector<std::string>{"REGION"}) << "listed once";
}

// Z is not among the maps. The identifier is dropped with a message, the role falls back to the
// plain column, and neither collection gets an entry, so the attribute-map writers find nothing to
// do for Shop.
TEST_F(GroupRoleTest, UnknownIdentifierIsReportedAndDropped) {
  attribute_maps({"M"});
  TestStatement needle("NEEDLE");
  needle.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::group, kShop)
      .text(opt::plot::slot::attrid, "Z");
  ASSERT_EQ(write(needle), 0);
  EXPECT_EQ(take(), "NeedlePlot X=Sales Y=Cost / Group=Shop LegendLabel=\"Cost\" NAME=\"NEEDLE\";");
  ASSERT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::unknown_attribute_map_id)});
  EXPECT_EQ(message_args(0).at(0), "Z");
  EXPECT_EQ(entries_of(state_.discrete_attr_vars), 0);
  EXPECT_TRUE(map_vars().empty());
}

TEST_F(GroupRoleTest, IdentifierCountsOnlyWithAUsableDataSet) {
  attribute_maps({"M"});
  // M itself is known; this flag alone makes both ATTRID= and LCATTRID= ignored. No message is
  // expected, in contrast to an unknown identifier in a usable data set.
  state_.dattrmap_usable = 0;
  TestStatement series("SERIES");
  series.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::group, kShop)
      .text(opt::plot::slot::attrid, "M")
      .variable(opt::plot::slot::grouplc, kRegion)
      .text(opt::plot::slot::lcattrid, "M");
  ASSERT_EQ(write(series), 0);
  EXPECT_EQ(
      take(),
      "SeriesPlot X=Sales Y=Cost / Group=Shop LineColorGroup=Region LegendLabel=\"Cost\" NAME=\"SERIES\";");
  EXPECT_TRUE(message_ids().empty());
  EXPECT_EQ(entries_of(state_.discrete_attr_vars), 0);
}

// Automatic variables are numbered by group variable and not by role or plot. Shop comes first and
// gets __ATTRVAR1__, which GROUPLC= uses again; Region gets __ATTRVAR2__. The second plot uses two
// other roles with the same two variables, so it finds both names and the counter stays at 2.
TEST_F(GroupRoleTest, SharedGroupAttributesGiveOneAutomaticVariablePerGroupVariable) {
  state_.group_map_mode = GroupMapMode::all_plots;
  TestStatement series("SERIES");
  series.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::group, kShop)
      .variable(opt::plot::slot::grouplc, kShop)
      .variable(opt::plot::slot::groupms, kRegion);
  ASSERT_EQ(write(series), 0);
  EXPECT_EQ(take(),
            "SeriesPlot X=Sales Y=Cost / Group=__ATTRVAR1__ LineColorGroup=__ATTRVAR1__"
            " MarkerSymbolGroup=__ATTRVAR2__ LegendLabel=\"Cost\" NAME=\"SERIES\";");
  TestStatement again("SERIES");
  again.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::grouplp, kShop)
      .variable(opt::plot::slot::groupmc, kRegion);
  ASSERT_EQ(write(again), 0);
  EXPECT_EQ(take(),
            "SeriesPlot X=Sales Y=Cost / LinePatternGroup=__ATTRVAR1__ MarkerColorGroup=__ATTRVAR2__ "
            "LegendLabel=\"Cost\" "
            "NAME=\"SERIES1\";");
  EXPECT_EQ(state_.attr_var_counter, 2);
  EXPECT_EQ(stored(state_.group_attr_vars, "SHOP"), "__ATTRVAR1__");
  EXPECT_EQ(stored(state_.group_attr_vars, "REGION"), "__ATTRVAR2__");
  // The list keeps the order of first use, Shop before Region, and holds each variable once
  // although five roles named them.
  EXPECT_EQ(map_vars(), (std::vector<std::string>{"SHOP", "REGION"}));
  EXPECT_EQ(state_.group_var, static_cast<uint32_t>(kShop)) << "only GROUP= records the group variable";
}

// Under GroupMapMode::fits the group of this plot stays a plain column and nothing is registered,
// while under all_plots the role would name an automatic variable.
TEST_F(GroupRoleTest, GroupAttributesOfAFitPrimaryPlotDoNotMakeAutomaticVariables) {
  state_.group_map_mode = GroupMapMode::fits;
  TestStatement needle("NEEDLE");
  needle.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::group, kShop);
  ASSERT_EQ(write(needle), 0);
  EXPECT_EQ(take(), "NeedlePlot X=Sales Y=Cost / Group=Shop LegendLabel=\"Cost\" NAME=\"NEEDLE\";");
  EXPECT_EQ(entries_of(state_.group_attr_vars), 0);
}

// One statement shows three outcomes. GROUPLC= takes M for Shop and writes M_SHOP; GROUPLP= asks
// for N on the same variable, which M already holds, and falls back to Shop; GROUPMC= names the
// unknown Q and falls back to Region. The messages come from msg::matrix, where GROUP= uses those
// of msg::chart, so the two sets must not be mixed up.
TEST_F(GroupRoleTest, SingleAttributeRolesHaveMessagesOfTheirOwn) {
  attribute_maps({"M", "N"});
  TestStatement series("SERIES");
  series.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::grouplc, kShop)
      .text(opt::plot::slot::lcattrid, "M")
      .variable(opt::plot::slot::grouplp, kShop)
      .text(opt::plot::slot::lpattrid, "N")
      .variable(opt::plot::slot::groupmc, kRegion)
      .text(opt::plot::slot::mcattrid, "Q");
  ASSERT_EQ(write(series), 0);
  EXPECT_EQ(take(),
            "SeriesPlot X=Sales Y=Cost / LineColorGroup=M_SHOP LinePatternGroup=Shop MarkerColorGroup=Region "
            "LegendLabel=\"Cost\" NAME=\"SERIES\";");
  ASSERT_EQ(message_ids(), (std::vector<std::string>{id(msg::matrix::attribute_map_conflict),
                                                     id(msg::matrix::unknown_attribute_map_id)}));
  EXPECT_EQ(message_args(0).at(0), "SHOP");
  EXPECT_EQ(message_args(1).at(0), "Q");
  // There is no GROUP= here, and the single-attribute roles leave the recorded group variable and
  // its name unset.
  EXPECT_EQ(state_.group_var, 0u);
  EXPECT_EQ(state_.group_var_name, nullptr);
}

// A waterfall writes its group as colorGroup. The two plots then show that the record's fields
// follow different rules: variable and label stay with the first grouped plot, the name moves to
// the latest. After the needle they are Sales, "Sales in k$" and Shop, so code that reads them
// can't assume that they describe one variable.
TEST_F(GroupRoleTest, WaterfallColourGroupAndLabelOfTheFirstGroupVariable) {
  TestStatement waterfall("WATERFALL");
  waterfall.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kSales)
      .variable(opt::plot::slot::group, kSales);
  ASSERT_EQ(write(waterfall), 0);
  EXPECT_EQ(take(),
            "WaterfallChart Category=Region Response=Sales / colorGroup=Sales LegendLabel=\"Sales in k$\" "
            "NAME=\"WATERFALL\";");
  EXPECT_EQ(host::atom_text(state_.group_var_label), "Sales in k$");
  TestStatement needle("NEEDLE");
  needle.variable(opt::plot::slot::x, kSales)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::group, kShop);
  ASSERT_EQ(write(needle), 0);
  take();
  EXPECT_EQ(state_.group_var, static_cast<uint32_t>(kSales)) << "another plot keeps the recorded variable";
  EXPECT_EQ(host::atom_text(state_.group_var_name), "Shop") << "the name is the latest grouped plot's";
  EXPECT_EQ(host::atom_text(state_.group_var_label), "Sales in k$") << "the label is the first one";
}

// The colour group stands before the slash, among the roles, and must not be repeated as an option
// after it. It is also not recorded as the group variable of the graph.
TEST_F(GroupRoleTest, HeatMapColourGroupIsWrittenOnceWithTheRoles) {
  TestStatement heat("HEATMAPPARM");
  heat.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kShop)
      .variable(opt::plot::slot::group, kRegion);
  ASSERT_EQ(write(heat), 0);
  EXPECT_EQ(take(),
            "HeatMapParm X=Region Y=Shop colorGroup=Region / xBinAxis=false yBinAxis=false "
            "NAME=\"HEATMAPPARM\";");
  EXPECT_EQ(state_.group_var, 0u);
}

// The summarized charts of a graph agree on their group variable.
TEST_F(GroupRoleTest, SummarizedChartsShareOneGroupVariable) {
  // Groups of two summarized charts written one after the other into the same graph, with what the
  // second one is expected to return and report.
  struct Case {
    const char* name;
    int32_t first_group;   // 0: none
    int32_t second_group;  // 0: none
    std::string message;   // empty: none
    int32_t result;
  };
  const Case cases[] = {
      {"same group", kShop, kShop, "", 0},
      {"another group", kShop, kRegion, id(msg::chart::group_variables_differ), 1},
      {"group dropped", kShop, 0, id(msg::chart::group_use_differs), 1},
      {"group added", 0, kShop, id(msg::chart::group_use_differs), 1},
      {"no group", 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one run record. Releasing it drops the group variable and registrations of
    // the previous case, so that each case begins a new graph; the input data set is then put back
    // before anything is written.
    ASSERT_TRUE(graph_state_release(state_).ok());
    state_.input_data = input_;
    host_.messages().clear();
    TestStatement first("VBAR");
    first.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kSales);
    // For 0 the role is left out altogether, which is the case of a chart without GROUP=, and not
    // a role that holds variable 0.
    if (c.first_group != 0) first.variable(opt::plot::slot::group, c.first_group);
    // The first chart has nothing to agree with, so it must succeed in every row; a disagreement
    // can show only at the second.
    ASSERT_EQ(write(first), 0);
    take();
    // Another keyword and another response on purpose: the agreement is about the group variable
    // alone and reaches across the kinds of summarized charts.
    TestStatement second("HBAR");
    second.variable(opt::plot::slot::x, kRegion).variable(opt::plot::slot::y, kCost);
    if (c.second_group != 0) second.variable(opt::plot::slot::group, c.second_group);
    EXPECT_EQ(write(second), c.result);
    take();
    EXPECT_EQ(message_ids(),
              !c.message.empty() ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // When just one of the two charts has a group, the record ends without one. That holds for
    // "group dropped" too, although its first chart did have Shop.
    if (c.message == id(msg::chart::group_use_differs)) {
      EXPECT_EQ(state_.group_var, 0u);
    }
    // Where the charts agree, the record holds their common variable, or 0 when neither has a
    // group.
    if (c.result == 0) {
      EXPECT_EQ(state_.group_var, static_cast<uint32_t>(c.second_group));
    }
  }
}

// A grouped line chart over stacked bars is still written and ends with 0; the message is only a
// note. The numbers in _Sum1_Sales_ and _Sum2_Cost_ keep the two summarized columns of the graph
// apart.
TEST_F(GroupRoleTest, GroupedLineChartAfterStackedBarsIsNoted) {
  TestStatement bars("VBAR");
  bars.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kSales)
      .variable(opt::plot::slot::group, kShop);
  ASSERT_EQ(write(bars), 0);
  EXPECT_EQ(take(),
            "BarChartParm X=Region Y=_Sum1_Sales_ / Group=Shop LegendLabel=\"Sales in k$\" NAME=\"VBAR\";");
  // Set by hand, since the bar statement above has no option for it; it must be in place before
  // the line chart is written, which is when the message arises.
  state_.group_display = 1;  // the bars stack their groups
  TestStatement line("VLINE");
  line.variable(opt::plot::slot::x, kRegion)
      .variable(opt::plot::slot::y, kCost)
      .variable(opt::plot::slot::group, kShop);
  ASSERT_EQ(write(line), 0);
  EXPECT_EQ(take(),
            "SeriesPlot X=Region Y=_Sum2_Cost_ / Group=Shop LegendLabel=\"Cost (Sum)\" NAME=\"VLINE\";");
  EXPECT_EQ(message_ids(), std::vector<std::string>{id(msg::chart::line_groups_side_by_side)});
}

// Identifier and key are joined with an underscore. The last argument decides about blanks in the
// key: with true, "MY VAR" becomes MY_VAR; with false, blanks stay in both parts, as in "My map_MY
// VAR".
TEST(GroupAttributeVariableName, JoinedFromIdentifierAndKey) {
  EXPECT_EQ(tpl_attribute_variable_name("M", "TYPE", false), "M_TYPE");
  EXPECT_EQ(tpl_attribute_variable_name("M", "MY VAR", true), "M_MY_VAR");
  EXPECT_EQ(tpl_attribute_variable_name("My map", "MY VAR", false), "My map_MY VAR");
}

}  // namespace
}  // namespace vutest
