// The shared rows of the statement dispatch: every plot keyword of either procedure reaches
// the plot writer (fits their own writer), and the shared statements their actions.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "template/plot/plot_kind.h"
#include "template/plot/statement_dispatch.h"
#include "tests/support/test_statement.h"

namespace vutest {
namespace {

TEST(StatementDispatch, EveryPlotKeywordOfBothProceduresIsAPlotOrAFit) {
  for (const PlotProcedure procedure : {PlotProcedure::chart, PlotProcedure::matrix}) {
    for (const PlotKindRow& row : tpl_plot_kinds(procedure)) {
      SCOPED_TRACE(std::string(row.keyword));
      const TestStatement statement(row.keyword);
      const StatementAction expected = row.has(kMarkFit) ? StatementAction::fit_plot : StatementAction::plot;
      EXPECT_EQ(tpl_statement_action({}, &statement.node()), expected);
    }
  }
}

TEST(StatementDispatch, SharedStatementsAndOwnRowsFirst) {
  struct Case {
    std::string_view keyword;
    StatementAction action;
  };
  const Case cases[] = {
      {"STYLEATTRS", StatementAction::style_attrs},     {"REFLINE", StatementAction::reference_line},
      {"DROPLINE", StatementAction::drop_line},         {"LEGENDITEM", StatementAction::legend_item},
      {"KEYLEGEND", StatementAction::discrete_legend},  {"DISCRETELEGEND", StatementAction::discrete_legend},
      {"GRADLEGEND", StatementAction::gradient_legend}, {"INSET", StatementAction::inset},
      {"SYMBOLCHAR", StatementAction::symbol},          {"REG", StatementAction::fit_plot},
      {"YAXISTABLE", StatementAction::axis_table},      {"YAXIS", StatementAction::axis},
  };
  // A procedure's own rows are searched first: its axis table before the axis it begins with.
  constexpr StatementActionRow kOwn[] = {{"YAXISTABLE", StatementAction::axis_table},
                                         {"YAXIS", StatementAction::axis}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword));
    const TestStatement statement(c.keyword);
    EXPECT_EQ(tpl_statement_action(kOwn, &statement.node()), c.action);
  }
}

// A shared row never hides a later one: no keyword begins with an earlier row's keyword.
TEST(StatementDispatch, NoSharedRowHidesALaterOne) {
  for (size_t later = 0; later < kSharedStatementActions.size(); ++later)
    for (size_t earlier = 0; earlier < later; ++earlier)
      EXPECT_FALSE(
          kSharedStatementActions[later].keyword.starts_with(kSharedStatementActions[earlier].keyword))
          << kSharedStatementActions[later].keyword;
}

}  // namespace
}  // namespace vutest
