#include "matrix/data_binding.h"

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
