// Plot option group: axis, orientation and tip switches. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_axis_and_tip_switches(PlotWriteContext&) { return 0; }
