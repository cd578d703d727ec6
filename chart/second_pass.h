// The second walk over the body statements, in which every statement goes to its writer;
// after it the axis tables, the checks that can stop the run, the automatic legends and the
// BAND model check.
#pragma once

#include <cstdint>

#include "chart/chart_run.h"
#include "host/status.h"

host::Status chart_second_pass(ChartRun& run);
