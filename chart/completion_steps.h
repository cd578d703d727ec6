// The completion steps after the second pass, which finish every section before the
// template is assembled.
#pragma once

#include "chart/chart_run.h"
#include "host/status.h"

RunStep chart_run_completion_steps(ChartRun& run);

// The automatic discrete and continuous legends, into the plot section.
host::Status chart_write_automatic_legends(ChartRun& run);
