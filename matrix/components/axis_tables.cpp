// COLAXISTABLE and ROWAXISTABLE: the axis-table core with VUMATRIX's numbers. A table is
// an inner margin of the panel cell's prototype, so it is repeated in every cell like the
// plots. Its text goes into the plot section only when it is complete: a role that fails
// leaves nothing of the table behind, and its result ends the run.
#include "template/components/axis_tables.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/components/component_writers.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/statement_access.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::axis_table::slot;
// A panel table has no secondary axis; without LABELPOS= the labels of both kinds of table
// stand at the near end of their axis.
constexpr AxisTableTable kMatrixAxisTables = [] {
  AxisTableTable table = tpl_axis_table_table<opt::axis_table::names>(opt::mark::name_literals);
  table.side_names = {"COL", "ROW"};
  table.keyword_shown = 12;
  table.category_stat_replaced = host::message_ref<msg::matrix::axis_table_category_counted>;
  table.y_labels_at_far_end = false;
  return table;
}();

}  // namespace

host::Status matrix_write_axis_tables(const StatementNode& statement, GraphState& state,
                                      host::Stream& plot_section, int32_t summarized, int32_t horizontal) {
  AxisTableCall call;
  call.x_table = tpl::keyword_is(&statement, "COLAXISTABLE");
  call.summarized = summarized != 0;
  call.horizontal = horizontal != 0;
  call.keyword = tpl::keyword_of(&statement);
  const HostAtom axis_name = call.x_table ? state.primary_x_name : state.primary_y_name;
  if (axis_name != nullptr) call.axis_variable_name = host::atom_text(axis_name);
  if (!tpl_axis_table_allowed(statement, kMatrixAxisTables, call, axis_name != nullptr)) return {};
  const int32_t position =
      tpl::option_given(&statement, slot::position) ? tpl::option_code(&statement, slot::position) : 0;
  return tpl_write_inner_axis_table(statement, state, plot_section, kMatrixAxisTables, call, position,
                                    matrix_write_role_variable, matrix_write_summary_role);
}
