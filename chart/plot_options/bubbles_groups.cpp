// Plot option group: bubble sizes, group display and order, bar baseline, cluster width and data skin. Not
// written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_bubbles_and_group_display(PlotWriteContext&) { return 0; }
