// Plot option group: data label position, segment labels and label attributes. Not written yet: writes
// nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_data_label_position(PlotWriteContext&) { return 0; }
