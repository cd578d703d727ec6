// Plot option group: error bars, justification and curve labels. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_error_bars_and_curve_labels(PlotWriteContext&) { return 0; }
