// The second walk over the body statements, in which every statement goes to its writer,
// and the completion steps that finish every section before the template is assembled.
#pragma once

#include <cstdint>

#include "chart/chart_run.h"
#include "host/status.h"

RunStep chart_run_second_pass(ChartRun& run);
RunStep chart_run_completion_steps(ChartRun& run);

// The automatic discrete and continuous legends, into the plot section (completion step).
host::Status chart_write_automatic_legends(ChartRun& run);

// Texts of the axis options that the driver writes itself.
namespace chart_axis_text {
inline constexpr const char* kSplitX = " xaxisopts=(labelFitPolicy=Split)";
inline constexpr const char* kSplitX2 = " x2axisopts=(labelFitPolicy=Split)";
inline constexpr const char* kSplitY = " yaxisopts=(labelFitPolicy=Split)";
inline constexpr const char* kSplitY2 = " y2axisopts=(labelFitPolicy=Split)";
}  // namespace chart_axis_text
