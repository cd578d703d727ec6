// Plot option group: color statistic and color response. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_color_response(PlotWriteContext&) { return 0; }
