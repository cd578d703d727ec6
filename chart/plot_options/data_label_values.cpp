// Plot option group: data label values, fit policies and split labels. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_data_label_values(PlotWriteContext&) { return 0; }
