// The panel procedure's summary step: one table of statistics per panel cell for the
// summarized VBAR, HBAR, VLINE, HLINE and DOT charts, with the shared summary machinery
// reading the panel procedure's numbers.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/data/summary_step.h"
#include "template/graph_state.h"

// Appends one entry per panel cell to `results` (the cell's "Summary" or re-sorted
// "Internal" table, or an empty entry for a cell without summary rows) and sets `count` to
// the number of cells. A failing summary or percent-total run gives count 0 with its status,
// passed up for the driver to report, so that the run ends instead of drawing wrong
// percentages.
host::Status matrix_summarize_plot_data(HostObject* manager, GraphState& state, AxisExtents& extents,
                                        host::List& results, int32_t& count, const SummaryPlaces& places);
