// Plot option group: line and outline attributes. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_line_attributes(PlotWriteContext&) { return 0; }
