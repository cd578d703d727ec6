// The panel steps of the VUMATRIX run: the driver's view of the sort, cell count and grid.
#include <algorithm>

#include "matrix/matrix_run.h"
#include "matrix/panel_data.h"
#include "matrix/panel_grid.h"
#include "matrix/panel_steps.h"

namespace {

// Clamped before the narrowing, so -3 becomes 0 and a count too large for 32 bits becomes
// kLargestCount instead of wrapping.
int32_t as_count(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kLargestCount)); }

}  // namespace

PanelRunFacts matrix_panel_facts(const MatrixRun& run) {
  const MatrixRunFlags& f = run.flags;
  PanelRunFacts facts;
  // Without a text context the limits stay null.
  facts.limits = run.text_context != nullptr ? run.text_context->limits : nullptr;
  facts.flags = f;
  facts.by_run = run.by_run();
  facts.by_variables = run.panel_by_variables;
  facts.columns = f.columns;
  facts.rows = f.rows;
  facts.lattice_columns = f.lattice_columns;
  facts.lattice_rows = f.lattice_rows;
  facts.design_shape = f.design_shape;
  return facts;
}

host::Status matrix_panel_step_outcome(MatrixRun& run, host::Status status) {
  // A host failure goes to run.fail with its status; any other failure only stops the run.
  if (status.host_failure()) return run.fail(status);
  if (status.failed()) return run.stop();
  return {};
}

host::Status matrix_prepare_panel_data(MatrixRun& run) {
  // The step works on this copy of the facts, so what it finds must be carried back to the run
  // below. That happens before the status is looked at, so a failed step's values are copied too.
  PanelRunFacts facts = matrix_panel_facts(run);
  const host::Status step = matrix_sort_and_size_panels(run.manager.get(), run.graph, run.extents, facts);
  run.panel_by_variables = facts.by_variables;
  MatrixRunFlags& f = run.flags;
  f.columns = as_count(facts.columns);
  f.rows = as_count(facts.rows);
  f.lattice_columns = as_count(facts.lattice_columns);
  f.lattice_rows = as_count(facts.lattice_rows);
  f.design_shape = facts.design_shape;
  return matrix_panel_step_outcome(run, step);
}
