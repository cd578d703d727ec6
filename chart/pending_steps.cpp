/*
 * Forwards the driver's steps to the routines that do the work, passing their completion codes
 * through. Only the summary step converts its result, from a host::Status to such a code.
 */
#include "chart/pending_steps.h"

#include "chart/chart_tables.h"
#include "chart/render_groups.h"
#include "chart/second_pass.h"
#include "chart/template_assembly.h"
#include "template/data/summary_step.h"

int32_t chart_second_pass(ChartRun& run) { return chart_run_second_pass(run); }
int32_t chart_completion_steps(ChartRun& run) { return chart_run_completion_steps(run); }
int32_t chart_assemble_and_compile(ChartRun& run) { return chart_assemble_template(run); }
int32_t chart_render_by_groups(ChartRun& run) { return chart_render_groups(run); }
int32_t chart_summarize_plot_data(ChartRun& run, int32_t extents_flag) {
  const host::Status summarized = data_summarize_plot_data(
      run.manager.get(), run.graph, run.extents, run.result_list, extents_flag, chart_summary_step_table());
  // On failure, a code above 0 becomes kReturnError; any other goes to object_failure, whose
  // result is returned.
  if (summarized.ok()) return 0;
  // A user error has its message already; a host failure is reported and stops the run.
  return summarized.code() > 0 ? host::kReturnError : run.object_failure(summarized);
}
