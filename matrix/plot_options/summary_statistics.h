// The summarized charts (VBAR, HBAR, VLINE, HLINE, DOT): the column each draws (a statistic
// of its response, or the frequency or percentage of its categories), the statistic named
// in its response label, and its entry in the run's summary lists with its limits. The
// roles call the column writers; the statistics group writes the limits and the entry.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "matrix/plot_options/matrix_plot_context.h"

// The response's summary column (" Y=", " X=" for DOT). Status(), or the summary role
// writer's failure.
host::Status write_response_column(MatrixPlotContext& context, int32_t response);
// The frequency or percent column of a chart without a response.
host::Status write_count_column(MatrixPlotContext& context);
// Appends " (statistic)" to the response label of a summarized chart when the statistic is
// named.
void name_statistic_in_label(MatrixPlotContext& context);
// The colour of a summarized chart as one more summary entry: its colour response (0 for
// colouring by frequency or percentage) with its colour statistic (11 to 15). The entry
// carries the chart's plot kind and no limits, like every entry, so that the summary lists
// stay parallel. Status(), or a host failure.
host::Status append_color_summary_entry(MatrixPlotContext& context, int32_t response, int32_t color_stat);
