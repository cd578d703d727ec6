// Plot option group: block plot values, labels, classes and alternate fills. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_block_options(PlotWriteContext&) { return 0; }
