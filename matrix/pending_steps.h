// The writers and data steps of the VUMATRIX run that the driver calls at their places but
// that are not built yet. Until they are, each writes nothing and reports success
// (pending_steps.cpp), so that a run compiles a template of what the built writers wrote.
#pragma once

#include <cstdint>

#include "host/abi_parse.h"
#include "matrix/components/component_writers.h"
#include "template/graph_state.h"
#include "template/procedure_run.h"

class MatrixRun;
namespace host {
class Stream;
}

// ---- component writers of the second pass: non-zero stops the run (the writer has issued
// its message, or a negative host status). Axis tables: a positive result (a reported
// problem of their own) does not stop the run, a negative one does. The axis option lists,
// the legends and the inset: matrix/components/component_writers.h.

int32_t matrix_write_panel_layout(const StatementNode& panelby, GraphState& state,
                                  host::Stream& panel_layout_section);
int32_t matrix_write_reference_lines(const StatementNode& statement, GraphState& state,
                                     host::Stream& plot_section);
int32_t matrix_write_drop_line(const StatementNode& statement, GraphState& state, host::Stream& plot_section);
int32_t matrix_write_fit_plot(const StatementNode& statement, GraphState& state, host::Stream& plot_section,
                              int32_t primary);
// `pass` 0 in the second pass, 1 after the titles (summarised tables).
int32_t matrix_write_axis_tables(const StatementNode& statement, GraphState& state,
                                 host::Stream& plot_section, int32_t pass, int32_t summarized,
                                 int32_t horizontal);

// ---- data steps of the run.

// Sorting by the panel (and BY) variables, stacked extents, panel cell count and the grid:
// fills run.flags.columns, rows, lattice_columns, lattice_rows and design_shape.
RunStep matrix_prepare_panel_data(MatrixRun& run);
// After the titles: the renderer's columns bound to the input (GraphState.input_binding)
// and the data scan for extents, tick values and group values.
RunStep matrix_bind_and_scan_data(MatrixRun& run);
// After the compile: the data step (read-back or summary), the dynamic values and the
// rendering per BY group and page.
RunStep matrix_render_groups(MatrixRun& run);
