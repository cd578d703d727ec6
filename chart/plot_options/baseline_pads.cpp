// Plot option group: baseline line attributes, bubble scale, text pad, offset contribution, draw order and
// backlight. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_baseline_and_pads(PlotWriteContext&) { return 0; }
