// The primary plot's axis variables, and registration of the columns that an axis
// table will show before the table itself is written.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/abi_parse.h"
#include "host/status.h"
#include "template/plot/role_writer.h"

#include <string_view>

struct GraphState;
class TemplateOut;

// The procedure's numbers the two routines read: options and flags of the plot and
// axis-table statements, and the name-literal mark of the statement copy.
struct PrimaryAxisTable {
  int plot_category_or_x;
  int plot_response_or_y;
  int plot_x2axis_flag;
  int plot_y2axis_flag;
  int name_literals_mark;
  int table_values;
  int table_x;
  int table_y;
  int table_class;
  int table_colorgroup;
  int table_attrid;
};

// The table over a procedure's generated names of the plot statements (`Plot`) and of the axis
// tables (`AxisTable`). The procedure gives its secondary-axis flags (kNoStatementFlag where it
// has none), its name-literal mark and the slot of an axis table's VALUES=.
template <class Plot, class AxisTable>
constexpr PrimaryAxisTable tpl_primary_axis_table(int x2axis_flag, int y2axis_flag, int name_literals_mark,
                                                  int table_values) {
  using table = typename AxisTable::slot;
  return {.plot_category_or_x = Plot::slot::x,
          .plot_response_or_y = Plot::slot::y,
          .plot_x2axis_flag = x2axis_flag,
          .plot_y2axis_flag = y2axis_flag,
          .name_literals_mark = name_literals_mark,
          .table_values = table_values,
          .table_x = table::x,
          .table_y = table::y,
          .table_class = table::class_,
          .table_colorgroup = table::colorgroup,
          .table_attrid = table::attrid};
}

// Records the X and Y variable names, label lengths and axes of the primary plot (a
// horizontal plot has its category on the Y axis). A variable the host cannot describe
// ends the recording quietly; a failing host call is passed up.
host::Status tpl_find_primary_axis_variables(const StatementNode* plot, bool horizontal, GraphState& graph,
                                             const PrimaryAxisTable& numbers);

// Runs the role writer over every column of the axis table into a scratch stream that is
// thrown away, so that each column is a renderer data column before the data steps run.
host::Status tpl_register_axis_table_columns(HostObject* root, const StatementNode* table, GraphState& graph,
                                             bool summarized, bool horizontal, RoleWriter write_role,
                                             const PrimaryAxisTable& numbers);
