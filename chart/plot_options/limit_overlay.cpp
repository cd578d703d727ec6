// Plot option group: limit overlay of summarized line charts. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_limit_overlay(PlotWriteContext&) { return 0; }
