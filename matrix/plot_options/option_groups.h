// The VUMATRIX plot writer's option groups, one file each in this folder. A group writes
// its options for the statement in the context and returns 0, or non-zero to end the
// statement (after its message). The frame runs them in the order of its group tables.
#pragma once

#include <cstdint>

#include "matrix/plot_write_context.h"

// Between the statement word and " /": the X (or category) and Y (or response) roles.
int32_t write_main_roles(MatrixPlotContext& context);

// Between " /" and the end.
int32_t write_type_options(MatrixPlotContext& context);          // connect order, bins, jitter, clipping ...
int32_t write_summary_statistics(MatrixPlotContext& context);    // statistics and limits of summarized plots
int32_t write_orientation_and_axes(MatrixPlotContext& context);  // orientation, line markers, discrete axes
int32_t write_data_tips(MatrixPlotContext& context);             // data tips
int32_t write_legend_entry_name(MatrixPlotContext& context);     // the plot's NAME= and its legend entry
// draw order, size and thickness responses, text position and splitting, and the closing ";"
int32_t write_statement_end(MatrixPlotContext& context);

// After the statement's ";".
int32_t write_limits_scatter(MatrixPlotContext& context);  // the limits scatter of line charts
