// Plot option group: fringe height, polygon offsets, label placement, rotation and label splitting. Not
// written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_fringe_and_polygon(PlotWriteContext&) { return 0; }
