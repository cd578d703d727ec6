// Plot option group: group roles and attribute maps. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_group_roles(PlotWriteContext&) { return 0; }
