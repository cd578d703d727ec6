// Plot option group: fill gradient, interval bar width, bar statistic and waterfall bar options. Not written
// yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_bar_statistics(PlotWriteContext&) { return 0; }
