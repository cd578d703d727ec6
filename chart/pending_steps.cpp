#include "chart/pending_steps.h"

#include "chart/render_groups.h"
#include "chart/second_pass.h"
#include "chart/template_assembly.h"

host::Status attrmap_collect_ids(HostObject*, DataSetHandle*, GraphState&, host::Map&) { return host::Status(); }

int32_t chart_second_pass(ChartRun& run) { return chart_run_second_pass(run); }
int32_t chart_completion_steps(ChartRun& run) { return chart_run_completion_steps(run); }
int32_t chart_assemble_and_compile(ChartRun& run) { return chart_assemble_template(run); }
int32_t chart_render_by_groups(ChartRun& run) { return chart_render_groups(run); }
int32_t chart_summarize_plot_data(ChartRun& run, int32_t) {
  if (host::Status released = run.result_list.reset(); released.failed()) return run.object_failure(released);
  return 0;
}
