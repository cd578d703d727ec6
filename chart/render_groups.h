// Drawing the compiled template once per BY group, from what the data step left: the
// dynamic values of each group, and the render calls of the data step's tables or the
// publish calls that feed the input rows.
#pragma once

#include <cstdint>

#include "chart/chart_run.h"
#include "template/data/dynamic_values.h"

// Goes on when every group was drawn (or there was nothing to draw).
host::Status chart_render_groups(ChartRun& run);
