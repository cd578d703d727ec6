// The roles of a plot statement (between its name and " /") and the summary set-up of a
// summarized chart (among its option groups).
#pragma once

#include <cstdint>

struct PlotWriteContext;

// Writes the roles, records the category variable and axis kinds, and prepares the summary
// entry of a summarized chart. Returns 0 or the first non-zero result.
int32_t write_plot_roles(PlotWriteContext& context);

// Completes and appends the summary entry of a summarized chart (statistic, limits, label
// flag) and writes the error roles of DOT and bar charts.
int32_t write_summary_setup(PlotWriteContext& context);
