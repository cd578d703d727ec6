// Drawing the compiled template once per BY group: the data step before it (fit or
// histogram read-back, or the summary step), the dynamic values of each group, and the
// render or publish calls.
#pragma once

#include <cstdint>
#include <optional>

#include "chart/chart_run.h"

// Goes on when every group was drawn (or there was nothing to draw).
RunStep chart_render_groups(ChartRun& run);

// The value passed for a view-range bound under log code `log_code` (0 as is, 1 natural,
// 2 base 2, 10 base 10, others 0); none when the result is not finite.
std::optional<double> view_range_value(uint32_t log_code, double value);
