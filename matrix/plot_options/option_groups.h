// The VUMATRIX plot writer's option groups, one file each in this folder. A group writes
// its options for the statement in the context and returns 0, or non-zero to end the
// statement (after its message). The frame runs them in the order of its group tables.
#pragma once

#include <cstdint>

#include "matrix/plot_write_context.h"

// Between the statement word and " /": the X (or category) and Y (or response) roles.
int32_t write_main_roles(MatrixPlotContext& context);

// Between " /" and the end.
int32_t write_legend_entry_name(MatrixPlotContext& context);  // the plot's NAME= and its legend entry
// draw order, size and thickness responses, text position and splitting, and the closing ";"
int32_t write_statement_end(MatrixPlotContext& context);
