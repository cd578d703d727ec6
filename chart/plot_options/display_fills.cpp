// Plot option group: display lists, transparency, confidence level and fill options. Not written yet: writes
// nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_display_and_fills(PlotWriteContext&) { return 0; }
