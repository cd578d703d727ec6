// Plot option groups: what ties a plot to something outside it: the fit model a band names
// (after the statistic options) and the drill-down link variable (after the distribution
// options).
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/object_handles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

}  // namespace

host::Status write_model_name(ChartPlotContext& context) {
  // The model is named as its plot's NAME= is written, so that the two match.
  if (context.type.is(PlotKind::band) && context.options.given(slot::modelname))
    context.out.text(" modelName=").quoted_name(context.options.text(slot::modelname));
  return {};
}

host::Status write_url_link(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  if (!options.holds_variable(slot::url)) return {};
  const int32_t variable = options.variable(slot::url);
  VU_TRY(chart_write_role_variable(context.out, " URL=", variable, context.state, {}));
  // The summary step carries the URL variables into its tables.
  GraphState& state = context.state;
  if (state.carried_vars) VU_TRY(state.carried_vars.add(host::Value::int32(variable)));
  return {};
}
