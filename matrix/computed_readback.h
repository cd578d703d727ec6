// The panel procedure's read-back of what only the renderer computes (histogram bins,
// density curves, box statistics, fits, ellipses, heat-map cells): every panel cell is
// rendered once, its computed columns are read back into a table of the procedure's own
// per cell, and these tables are what the graph is finally drawn from, so that all cells
// share their bins and ranges.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"

// How the cells share their axes (the mode of the read-back).
enum ComputedShareMode : int32_t {
  kShareNone = 0,    // boxes, heat maps, ellipses
  kShareFits = 1,    // LOESS, REG, PBSPLINE: fit columns widen the Y extents
  kShareColumn = 2,  // histograms with UNISCALE=COLUMN: shared bins
  kShareAll = 3,     // histograms with UNISCALE=ALL (or absent): shared bins and Y extents
};

// Renders every panel cell of the input's current BY groups, reads its computed columns
// back and publishes one "VUMatrix" table per cell, whose name goes to `results`. `count`
// receives the number of cell tables; it is 0 when the step stopped on a message (the
// caller then ends the run). A failing host call ends the step with its status.
host::Status matrix_render_and_read_computed_data(HostObject* manager, HostObject* compiled,
                                                  GraphState& graph, AxisExtents& extents,
                                                  host::List& results, int32_t& count, int32_t mode,
                                                  bool horizontal);
