// Between the statement passes and the titles: the input brought into the order that
// panels and categories need, the cells each BY group shows counted, and the columns and
// rows of cells on one page chosen.
#pragma once

#include "host/status.h"
#include "matrix/matrix_run.h"

// The driver's phase: the panel data of matrix_sort_and_size_panels; a failure ends the run
// (a failing host call after its report, 1016 when memory ran out; 112 after a user error).
host::Status matrix_prepare_panel_data(MatrixRun& run);

// The sort by the BY and panel variables (run.panel_by_variables: the BY variables of the
// step, negative = descending), the class-index data of panels ordered by a statistic,
// stacked extents, the cell count and the grid (run.flags: columns, rows, lattice_columns,
// lattice_rows, design_shape). A sorted view that replaces the input belongs to the record
// (owned_input) from then on. Ends with a failing host call's status, passed up, or a user
// error whose message it has issued.
host::Status matrix_sort_and_size_panels(MatrixRun& run);
