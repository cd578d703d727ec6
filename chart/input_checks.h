// Checks of the input data set and of the optional data sets, and two run-wide settings
// decided while the host objects are made: name literals and the BY-run UNIFORM rules.
#pragma once

#include "chart/chart_run.h"

// The input data set; a stop with return code kReturnDone (nothing to draw) or kReturnError
// (after (854,18)).
host::Status chart_check_input_data(ChartRun& run);
// VUANNO, DATTRMAP and RATTRMAP: an unusable one is dropped with its message.
host::Status chart_check_optional_data_sets(ChartRun& run);
// BY runs: the dynamic-value map, shared axis ranges and group attribute maps from UNIFORM.
host::Status chart_read_by_settings(ChartRun& run);
