// Plot option group: plot name, legend-name registration and box display list. Not written yet: writes
// nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_plot_name(PlotWriteContext&) { return 0; }
