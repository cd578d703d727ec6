// UNIFORM in BY runs: shared axis ranges and the data scan that finds them.
#pragma once

#include "chart/chart_run.h"
#include "host/status.h"

// Decides the range and scan modes from UNIFORM and runs the data scan; a scan cut short
// fails the step (shared ranges would miss data).
host::Status chart_uniform_scan(ChartRun& run);
// Resets the extents that are not shared and writes the uniform axis options; only a failing
// host call fails.
host::Status chart_shared_range_axes(ChartRun& run);
