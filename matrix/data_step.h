// The data step: the data passes of a run, apart from the statements' writers and the panel
// data's sort. Before the completion steps, what the template is written from: the
// renderer's columns bound to the input and the scan for extents, tick values and group
// values. After the template is compiled, what the renderer draws from: the summary of
// summarized plots or the read-back of what it computes, one table per panel cell.
#pragma once

#include "host/status.h"
#include "matrix/matrix_run.h"

// After the panel data: the binding into GraphState.input_binding, then the scan. A histogram
// whose variable holds only missing values ends the run with nothing drawn.
host::Status matrix_bind_and_scan_data(MatrixRun& run);

// After the template is compiled, when the graph is drawn from the data step's tables: in a
// BY run the input split into a table per BY group (GraphState.by_group_tables), then the
// summary step or the read-back over the input read cell by cell, its tables in
// run.result_list and the cells of each group in GraphState.cell_table_counts. A data step
// that gave no table ends the run after its message.
host::Status matrix_data_step(MatrixRun& run);
