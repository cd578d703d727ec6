// Plot option group: marker options. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_marker_options(PlotWriteContext&) { return 0; }
