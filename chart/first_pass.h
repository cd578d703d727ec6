// The first walk over the body statements: the primary plot and its axis variables, the
// kinds of plots present, GRADLEGEND positions, what the axis statements say, and at the
// end the per-plot summary lists and the cycling decision. No writer runs here.
#pragma once

#include "chart/chart_run.h"

// Stops only on a failing host call.
host::Status chart_first_pass(ChartRun& run);
