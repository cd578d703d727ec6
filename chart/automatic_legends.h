// The legends a VUCHART step makes when no legend statement is given.
#pragma once

#include "chart/chart_run.h"
#include "host/status.h"

// The automatic discrete and continuous legends, into the plot section, unless legend
// statements or NOAUTOLEGEND forbid them.
host::Status chart_write_automatic_legends(ChartRun& run);
