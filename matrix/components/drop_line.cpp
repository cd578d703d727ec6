// DROPLINE of the panel procedure: the drop-line core over VUMATRIX's names. Its lines fall
// to the X and Y axes of each panel cell; there are no secondary axes.
#include "matrix/components/component_writers.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/components/drop_lines.h"

namespace {

constexpr DropLineTable kDropLine = tpl_drop_line_table<matrix_options::dropline::names>();

}  // namespace

host::Status matrix_write_drop_line(const StatementNode& statement, GraphState& state,
                                    host::Stream& plot_section) {
  return tpl_write_drop_line(statement, state, plot_section, kDropLine, matrix_write_role_variable);
}
