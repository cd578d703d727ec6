// Plot option groups: what ties a plot to something outside it: the drill-down link variable
// (after the distribution options) and the fit model a band names (after the link).
#include "host/object_handles.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

}  // namespace

// The summary step carries the link variables of every plot into its tables.
host::Status write_url_link(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (!options.holds_variable(slot::url)) return {};
  const int32_t variable = options.variable(slot::url);
  GraphState& state = context.state;
  VU_TRY(matrix_write_role_variable(context.out, " URL=", variable, state, {}));
  if (!state.carried_vars) VU_TRY(host::List::create(state.carried_vars));
  VU_TRY(state.carried_vars.add(host::Value::int32(variable)));
  return {};
}

host::Status write_model_name(MatrixPlotContext& context) {
  // The model is named as its plot's NAME= is written, so that the two match.
  if (context.options.given(opt::band::slot::modelname))
    context.out.text(" modelName=").quoted_name(context.options.text(opt::band::slot::modelname));
  return {};
}
