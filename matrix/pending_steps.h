// The writers and data steps of the VUMATRIX run that the driver calls at their places but
// that are not built yet. Until they are, each writes nothing and reports success
// (pending_steps.cpp), so that a run compiles a template of what the built writers wrote.
#pragma once

#include <cstdint>

#include "host/abi_parse.h"
#include "matrix/components/component_writers.h"
#include "matrix/panel_layout.h"
#include "matrix/panel_steps.h"
#include "template/graph_state.h"
#include "template/procedure_run.h"

class MatrixRun;
namespace host {
class Stream;
}

// ---- component writers of the second pass: non-zero stops the run (the writer has issued
// its message, or a negative host status). The other component writers:
// matrix/components/component_writers.h.

int32_t matrix_write_fit_plot(const StatementNode& statement, GraphState& state, host::Stream& plot_section,
                              int32_t primary);
