// The axis options the driver writes itself, before or instead of the axis-options writer.
#pragma once

#include "chart/chart_run.h"
#include "host/status.h"

// Texts of the axis options that the driver writes itself.
namespace chart_axis_text {
inline constexpr const char* kSplitX = " xaxisopts=(labelFitPolicy=Split)";
inline constexpr const char* kSplitX2 = " x2axisopts=(labelFitPolicy=Split)";
inline constexpr const char* kSplitY = " yaxisopts=(labelFitPolicy=Split)";
inline constexpr const char* kSplitY2 = " y2axisopts=(labelFitPolicy=Split)";
}  // namespace chart_axis_text

// Every axis in turn: the split text, then the axis statement through the axis-options
// writer or the built-in text of an axis without statement.
host::Status chart_write_driver_axis_options(ChartRun& run);
