// Plot option group: heat-map axes and plot switches. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_heatmap_axes_and_switches(PlotWriteContext&) { return 0; }
