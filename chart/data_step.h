// The renderer's columns bound to the input, and the data scan for shared axis ranges,
// tick values and group values.
#pragma once

#include "chart/chart_run.h"

// After the deferred axis tables: the binding into GraphState.input_binding, the scan that
// UNIFORM and the group maps ask for, and the class values the category axis keeps. A
// histogram whose variable holds only missing values ends the run with nothing drawn.
host::Status chart_bind_and_scan_data(ChartRun& run);
