#include "matrix/render_groups.h"

#include "matrix/panel_render.h"
#include "matrix/panel_steps.h"

host::Status matrix_render_groups(MatrixRun& run) {
  const PanelRunFacts facts = matrix_panel_facts(run);
  PanelRenderRun render;
  render.root = run.root;
  render.manager = run.manager.get();
  render.compiled = run.compiled_template;
  render.description = run.description;
  render.state = &run.graph;
  render.extents = &run.extents;
  render.results = &run.result_list;
  render.dynamic_values = &run.dynamic_values;
  render.observation_count = run.observation_count;
  render.facts = &facts;
  return matrix_panel_step_outcome(run, matrix_render_panels(render));
}
