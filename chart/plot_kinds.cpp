/*
 * Gives the chart procedure's view of the shared plot kinds: its rows, the lookup by keyword or
 * statement, and the table for the plot list checks.
 */
#include "chart/plot_kinds.h"

#include "chart_options.h"
#include "template/plot/statement_access.h"

const PlotListTable& chart_plot_list_table() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const PlotListTable table{chart_plot_kinds(),
                                   chart_options::plot::flag::nomarkers,
                                   {msg::chart::mixed_orientations},
                                   {msg::chart::plots_cannot_mix}};
  return table;
}

std::span<const PlotKindRow> chart_plot_kinds() { return tpl_plot_kinds(PlotProcedure::chart); }

const PlotKindRow* chart_plot_kind(std::string_view keyword) {
  return find_plot_kind(chart_plot_kinds(), keyword);
}

const PlotKindRow* chart_plot_kind(const StatementNode* statement) {
  return chart_plot_kind(tpl::keyword_of(statement));
}
