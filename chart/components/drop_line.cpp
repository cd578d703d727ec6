// DROPLINE: the drop-line core over VUCHART's names.
#include "chart/component_writers.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/components/drop_lines.h"

namespace {

constexpr DropLineTable kDropLine = tpl_drop_line_table<chart_options::dropline::names>();

}  // namespace

// Has no logic of its own: the core gets this procedure's option numbers from kDropLine and calls
// back chart_write_role_variable for variables, and its status is returned unchanged.
host::Status chart_write_drop_line(const StatementNode& statement, GraphState& state,
                                   host::Stream& plot_section) {
  return tpl_write_drop_line(statement, state, plot_section, kDropLine, chart_write_role_variable);
}
