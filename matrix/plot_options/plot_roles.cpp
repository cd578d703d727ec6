// The main roles of a plot statement: the category or X variable and the response or Y
// variable, each through the role writer with the statement keyword (which decides the
// discrete category roles and the positional analysis column of HISTOGRAM, DENSITY and
// FRINGE).
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"

namespace {
namespace slot = matrix_options::plot::slot;
}  // namespace

int32_t write_main_roles(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (options.holds_variable(slot::x)) {
    // A DOT's categories run along the vertical axis.
    const std::string_view role = context.is(PlotKind::dot) ? " Y=" : " X=";
    const int32_t result = matrix_write_role_variable(context.out, role, options.variable(slot::x),
                                                      context.state, context.keyword);
    if (result != 0) return result;
  }
  // The response of a summarized plot is a summary column and a BLOCK names its block
  // variable: both have roles of their own.
  if (options.holds_variable(slot::y) && !context.has(kMarkSummarizedChart) && !context.is(PlotKind::block)) {
    const int32_t result = matrix_write_role_variable(context.out, " Y=", options.variable(slot::y),
                                                      context.state, context.keyword);
    if (result != 0) return result;
  }
  return 0;
}
