// Drawing the compiled template once per BY group: the data step before it (fit or
// histogram read-back, or the summary step), the dynamic values of each group, and the
// render or publish calls.
#pragma once

#include <cstdint>

#include "chart/chart_run.h"
#include "template/data/dynamic_values.h"

// Goes on when every group was drawn (or there was nothing to draw).
host::Status chart_render_groups(ChartRun& run);
