// Plot option group: offsets, bins and clipping. Not written yet: writes nothing.
#include "chart/plot_options/option_groups.h"

int32_t write_offsets_bins_and_clipping(PlotWriteContext&) { return 0; }
