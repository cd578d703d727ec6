// Plot option group: arrowheads, cap scale, error-bar attributes and legend label. Not written yet: writes
// nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_arrowheads_and_legend_label(PlotWriteContext&) { return 0; }
