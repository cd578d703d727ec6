// The panel steps of the VUMATRIX run as the driver calls them: sorting and the grid before
// the assembly, the binding and scan after the titles, the rendering after the compile.
#pragma once

#include "template/procedure_run.h"

class MatrixRun;

// Sorting by the panel (and BY) variables, stacked extents, panel cell count and the grid:
// fills run.flags.columns, rows, lattice_columns, lattice_rows and design_shape.
RunStep matrix_prepare_panel_data(MatrixRun& run);
// After the titles: the renderer's columns bound to the input (GraphState.input_binding)
// and the data scan for extents, tick values and group values.
RunStep matrix_bind_and_scan_data(MatrixRun& run);
// After the compile: the data step (read-back or summary), the dynamic values and the
// rendering per BY group and page.
RunStep matrix_render_groups(MatrixRun& run);
