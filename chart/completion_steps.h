// The completion steps after the second pass, which finish every section before the
// template is assembled.
#pragma once

#include "chart/chart_run.h"
#include "host/status.h"

host::Status chart_completion_steps(ChartRun& run);
