#include "matrix/render_groups.h"

#include "matrix/data_step.h"
#include "matrix/panel_render.h"
#include "matrix/panel_steps.h"

host::Status matrix_render_groups(MatrixRun& run) {
  const PanelRunFacts facts = matrix_panel_facts(run);
  PanelRenderRun panels = matrix_panel_render_run(run, facts);
  return matrix_panel_step_outcome(run, matrix_render_panels(panels));
}
