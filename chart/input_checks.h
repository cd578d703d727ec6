// Checks of the input data set and of the optional data sets, and two run-wide settings
// decided while the host objects are made: name literals and the BY-run UNIFORM rules.
#pragma once

#include "chart/chart_run.h"

enum class RunFlow { go_on, end };

// The input data set; `end` with run.code 0 (nothing to draw) or 112 (after (854,18)).
RunFlow chart_check_input_data(ChartRun& run);
// VUANNO, DATTRMAP and RATTRMAP: an unusable one is dropped with its message.
RunFlow chart_check_optional_data_sets(ChartRun& run);
// Host option 4429: generated names are name literals when it is exactly "ANY".
RunFlow chart_read_name_literal_option(ChartRun& run);
// BY runs: the dynamic-value map, shared axis ranges and group attribute maps from UNIFORM.
RunFlow chart_read_by_settings(ChartRun& run);
