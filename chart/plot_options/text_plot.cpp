// Plot option group: text plot position, size and thickness responses, text splitting, cluster axis and
// display. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_text_plot_options(PlotWriteContext&) { return 0; }
