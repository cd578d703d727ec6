// Steps of the run that other work provides. Each stands at its place in the driver,
// does nothing and reports success until its real routine replaces it here.
#pragma once

#include <cstdint>

#include "chart/chart_run.h"
#include "host/abi_parse.h"

// The run steps after the first pass. Each gives 0 to go on, or the completion code of a stop.
int32_t chart_second_pass(ChartRun& run);
int32_t chart_completion_steps(ChartRun& run);
int32_t chart_assemble_and_compile(ChartRun& run);
int32_t chart_render_by_groups(ChartRun& run);
// The summary step of summarized plots: fills run.result_list with one produced table per
// BY group. Until it is in place it releases the list, so that the groups are published.
int32_t chart_summarize_plot_data(ChartRun& run, int32_t extents_flag);
