// The data step: the data passes of a run, apart from the statements' writers. Before the
// completion steps, what the template is written from: the extents of stacked bars, the
// renderer's columns bound to the input and the scan for shared axis ranges, tick values and
// group values. After the template is compiled, what the renderer draws from: the read-back
// of what it computes for fits and histograms, or the summary of summarized plots.
#pragma once

#include "chart/chart_run.h"
#include "host/status.h"

// After the second pass: the stacked extents of a BY run with shared ranges, the binding into
// GraphState.input_binding, the scan that UNIFORM and the group maps ask for, and the class
// values the category axis keeps. A histogram whose variable holds only missing values ends
// the run with nothing drawn.
host::Status chart_bind_and_scan_data(ChartRun& run);

// After the template is compiled: the fit or histogram read-back of a BY run with shared
// ranges, or the summary step (one table per BY group in run.result_list, the extents widened
// to the bars' baseline).
host::Status chart_data_step(ChartRun& run);
