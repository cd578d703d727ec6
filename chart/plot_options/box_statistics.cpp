// Plot option group: box plot displayed statistics, connect line and element attributes. Not written yet:
// writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_box_statistics(PlotWriteContext&) { return 0; }
