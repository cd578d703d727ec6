// Between the statement passes and the titles: the input brought into the order that
// panels and categories need, the cells each BY group shows counted, and the columns and
// rows of cells on one page chosen. After the titles: the renderer's columns bound to the
// input and the data scanned for extents and class values.
#pragma once

#include <cstdint>
#include <vector>

#include "host/abi.h"
#include "host/status.h"
#include "matrix/matrix_run.h"
#include "template/graph_state.h"

// The parts of the run that the panel steps read and set.
struct PanelRunFacts {
  // The limits block of the run's text context (panel count, page counter); when absent the
  // steps ask the host for it.
  OutputLimits* limits = nullptr;
  // What the statement passes found; the panel steps only read it.
  MatrixRunFlags flags;
  bool by_run = false;
  // BY runs: the BY variables of the step (negative = descending), found by the sort.
  std::vector<int32_t> by_variables;
  // Given by PANELBY (0: not given), then the grid's result (0: not written). The run's own
  // counts are clamped copies of these.
  int64_t columns = 0;
  int64_t rows = 0;
  // Set here: the lattice's distinct column and row levels and the design shape.
  int64_t lattice_columns = 0;
  int64_t lattice_rows = 0;
  int32_t design_shape = 0;
};

// The limits block the panel steps read: the run's, else the host's text context's.
OutputLimits* matrix_output_limits(const PanelRunFacts& facts);

// The panel steps end with a failing host call's status, passed up for the driver to report,
// or a user error whose message they have issued (the run then ends with 112).

// The sort, the class-index data of panels ordered by a statistic, stacked extents, the cell
// count and the grid. A sorted view that replaces the input belongs to the record
// (owned_input) from then on. `manager` is the run's renderer manager.
host::Status matrix_sort_and_size_panels(HostObject* manager, GraphState& state, AxisExtents& extents,
                                         PanelRunFacts& facts);

// The binding of the renderer's columns to the input and the data scan.
host::Status matrix_bind_and_scan_panels(HostObject* root, GraphState& state, AxisExtents& extents,
                                         const PanelRunFacts& facts);
