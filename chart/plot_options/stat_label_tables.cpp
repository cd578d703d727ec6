// Plot option group: statistic label axis tables. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_stat_label_tables(PlotWriteContext&) { return 0; }
