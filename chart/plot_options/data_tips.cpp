// Plot option group: data tips. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_data_tips(PlotWriteContext&) { return 0; }
