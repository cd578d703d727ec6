// Plot option group: high-low open and close roles, end caps and clipped caps. Not written yet: writes
// nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_highlow_options(PlotWriteContext&) { return 0; }
