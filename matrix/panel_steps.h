// The panel steps of the VUMATRIX run as the driver calls them: sorting and the grid before
// the completion steps, and what the driver's other panel steps (the binding and scan, the
// rendering) read of the run.
#pragma once

#include "matrix/panel_data.h"
#include "template/procedure_run.h"

class MatrixRun;

// Sorting by the panel (and BY) variables, stacked extents, panel cell count and the grid:
// fills run.flags.columns, rows, lattice_columns, lattice_rows and design_shape.
host::Status matrix_prepare_panel_data(MatrixRun& run);

// What the statement passes and the grid found, as the panel steps read it.
PanelRunFacts matrix_panel_facts(const MatrixRun& run);
// A panel step's result as the run's: a failing host call's status is reported and ends the
// run (1016 when memory ran out), a user error already reported ends it with 112.
host::Status matrix_panel_step_outcome(MatrixRun& run, host::Status status);
