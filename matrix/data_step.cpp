#include "matrix/data_step.h"

#include "host/messages.h"
#include "matrix/panel_data.h"
#include "matrix/panel_steps.h"

host::Status matrix_bind_and_scan_data(MatrixRun& run) {
  VU_TRY(matrix_panel_step_outcome(
      run, matrix_bind_and_scan_panels(run.root, run.graph, run.extents, matrix_panel_facts(run))));
  // A histogram whose variable holds only missing values has nothing to bin: nothing is
  // drawn, as in VUCHART, and that is no error of the step.
  if (run.flags.histogram_present && run.extents.x_min == AxisExtents::kLargest) {
    (void)host::message<msg::matrix::no_histogram_value>();
    return run.end_quietly();
  }
  return host::Status();
}

host::Status matrix_data_step(MatrixRun& run) {
  const PanelRunFacts facts = matrix_panel_facts(run);
  PanelRenderRun panels = matrix_panel_render_run(run, facts);
  return matrix_panel_step_outcome(run, matrix_panel_data_step(panels));
}

PanelRenderRun matrix_panel_render_run(MatrixRun& run, const PanelRunFacts& facts) {
  PanelRenderRun panels;
  panels.root = run.root;
  panels.manager = run.manager.get();
  panels.compiled = run.compiled_template;
  panels.description = run.description;
  panels.state = &run.graph;
  panels.extents = &run.extents;
  panels.results = &run.result_list;
  panels.dynamic_values = &run.dynamic_values;
  panels.observation_count = run.observation_count;
  panels.facts = &facts;
  return panels;
}
