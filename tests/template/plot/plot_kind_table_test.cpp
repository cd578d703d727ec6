// The one plot-kind table seen from each procedure: the rows both share, the rows that hold
// for one procedure only, and the order of the primary-plot classes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "template/plot/plot_kind.h"

namespace vutest {
namespace {

using P = PlotProcedure;

struct RowCase {
  P procedure;
  std::string_view keyword;
  PlotKind kind;  // none: the procedure has no such plot
  uint16_t roles;
  int8_t primary_class;
  std::string_view refused_text;
};

TEST(PlotKindTable, EachProcedureSeesItsOwnRows) {
  const RowCase cases[] = {
      {P::chart, "WATERFALL", PlotKind::waterfall, 0, kWaterfallClass, ""},
      {P::matrix, "WATERFALL", PlotKind::none, 0, 0, ""},
      {P::chart, "VLINE", PlotKind::line_chart, kRolesVerticalCategory, kSummaryClass, " VLINE"},
      {P::matrix, "VLINE", PlotKind::line_chart, kRoleCategoryX | kRoleResponseY, kSummaryClass, ""},
      {P::chart, "HLINE", PlotKind::line_chart, kRolesHorizontalCategory, kSummaryClass, " HLINE"},
      {P::matrix, "HLINE", PlotKind::line_chart, kRoleCategoryY | kRoleResponseX, kSummaryClass, ""},
      {P::chart, "HISTOGRAM", PlotKind::histogram, kRolePositional, kDistributionClass, ""},
      {P::matrix, "HISTOGRAM", PlotKind::histogram, kRolePositional, kDistributionClass, " HISTOGRAM"},
      {P::chart, "DENSITY", PlotKind::density, kRolePositional, kDistributionClass, ""},
      {P::matrix, "DENSITY", PlotKind::density, kRolePositional, kDistributionClass, " DENSITY"},
      // Shared rows read the same from both sides.
      {P::chart, "FRINGE", PlotKind::fringe, kRolePositional, kNeverPrimaryClass, ""},
      {P::matrix, "FRINGE", PlotKind::fringe, kRolePositional, kNeverPrimaryClass, ""},
      {P::chart, "HEATMAPPARM", PlotKind::heatmap_parm, 0, kHeatMapClass, ""},
      {P::matrix, "HEATMAP", PlotKind::heatmap, kRoleBinnedAxes, kHeatMapClass, ""},
      {P::matrix, "VBARPARM", PlotKind::bar, kRolesVerticalCategory, kSummaryClass, " VBAR"},
      {P::chart, "HBAR", PlotKind::bar, kRolesHorizontalCategory, kSummaryClass, " HBAR"},
      // A box plot names its analysis variable by position: its Y role is its own.
      {P::matrix, "HBOX", PlotKind::box, kRolesHorizontalCategory | kRoleOwnY, kBoxClass, " HBOX"},
      {P::chart, "VBOX", PlotKind::box, kRolesVerticalCategory | kRoleOwnY, kBoxClass, " VBOX"},
      {P::matrix, "PBSPLINE", PlotKind::pbspline, kRolesNumericXY, kFitClass, ""},
      {P::chart, "TEXT", PlotKind::text, 0, kPolygonTextClass, ""},
      {P::chart, "REFLINE", PlotKind::none, 0, 0, ""},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + (c.procedure == P::chart ? " in VUCHART" : " in VUMATRIX"));
    const PlotKindRow* row = find_plot_kind(tpl_plot_kinds(c.procedure), c.keyword);
    if (c.kind == PlotKind::none) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, c.kind);
    EXPECT_EQ(row->roles, c.roles);
    EXPECT_EQ(row->primary_class, c.primary_class);
    EXPECT_EQ(row->refused_text, c.refused_text);
  }
}

TEST(PlotKindTable, EveryKeywordIsFoundAndOnlyOnce) {
  for (const P procedure : {P::chart, P::matrix}) {
    const auto rows = tpl_plot_kinds(procedure);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NE(rows[i].procedure, procedure == P::chart ? P::matrix : P::chart) << rows[i].keyword;
      // A row stands before no row whose keyword it begins, so each keyword finds its own.
      EXPECT_EQ(find_plot_kind(rows, rows[i].keyword), &rows[i]) << rows[i].keyword;
    }
  }
  EXPECT_EQ(tpl_plot_kinds(P::chart).size(), tpl_plot_kinds(P::matrix).size() + 1) << "WATERFALL";
}

TEST(PlotKindTable, HeatMapsOutrankEveryOtherPlot) {
  for (const P procedure : {P::chart, P::matrix}) {
    for (const PlotKindRow& row : tpl_plot_kinds(procedure)) {
      if (row.is(PlotKind::heatmap) || row.is(PlotKind::heatmap_parm)) continue;
      EXPECT_LT(row.primary_class, kHeatMapClass) << row.keyword;
    }
  }
}

}  // namespace
}  // namespace vutest
