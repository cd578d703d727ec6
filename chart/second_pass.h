// The second walk over the body statements, in which every statement goes to its writer.
#pragma once

#include <cstdint>

#include "chart/chart_run.h"
#include "host/status.h"

RunStep chart_run_second_pass(ChartRun& run);
