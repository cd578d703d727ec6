// The completion steps after the data step's scan, which finish every section before the
// template is assembled: the driver's axis options, titles and footnotes, the deferred axis
// tables, the shared-range axis options, attribute maps, annotation and the percent settings.
#pragma once

#include "chart/chart_run.h"
#include "host/status.h"

host::Status chart_completion_steps(ChartRun& run);
