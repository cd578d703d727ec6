// The first walk over the body statements: the primary plot and its axis variables, the
// kinds of plots present, GRADLEGEND positions, what the axis statements say, and at the
// end the per-plot summary lists and the cycling decision. No writer runs here.
#pragma once

#include "chart/chart_run.h"

// 0 to go on; otherwise the completion code of a stop (a failing host call).
int32_t chart_first_pass(ChartRun& run);
