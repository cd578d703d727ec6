// Plot option group: weight and freq, box, histogram and density options. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_distribution_options(PlotWriteContext&) { return 0; }
