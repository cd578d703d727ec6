/*
 * Narrows the shared plot-kind table to this procedure's rows; a statement lookup goes through its
 * keyword, and both lookups and the list checks draw on those same rows.
 */
#include "matrix/plot_kinds.h"

#include "matrix_options.h"
#include "template/plot/statement_access.h"

const PlotListTable& matrix_plot_list_table() {
  // Built on the first call and kept until program exit, so callers may hold the returned
  // reference.
  static const PlotListTable table{matrix_plot_kinds(),
                                   matrix_options::plot::flag::nomarkers,
                                   {msg::chart::mixed_orientations},
                                   {msg::chart::plots_cannot_mix}};
  return table;
}

std::span<const PlotKindRow> matrix_plot_kinds() { return tpl_plot_kinds(PlotProcedure::matrix); }

const PlotKindRow* matrix_plot_kind(std::string_view keyword) {
  return find_plot_kind(matrix_plot_kinds(), keyword);
}

const PlotKindRow* matrix_plot_kind(const StatementNode* statement) {
  return matrix_plot_kind(tpl::keyword_of(statement));
}
