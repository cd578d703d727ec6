// How many panel cells each BY group shows: one pass of the host summary engine over the
// sorted input, classified by the panel variables alone, each result row one non-empty cell.
// For a lattice, also how many distinct column and row values there are, per BY group and
// over the run.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/status.h"
#include "template/graph_state.h"

struct PanelCellCount {
  bool lattice = false;           // LAYOUT=LATTICE: count the column and row levels
  bool all_combinations = false;  // LATTICE or SPARSE: every combination of the class values
  int64_t columns = 0;            // lattice: distinct values of the first panel variable in the run
  int64_t rows = 0;               // lattice: distinct values of the last panel variable in the run
};

// Appends one entry per BY group of the input view to state.cell_table_counts (and, for a
// lattice, to new lists state.panel_row_levels and state.panel_col_levels), then rewinds the
// input. A failing host call ends the count with its status.
host::Status matrix_count_panel_cells(GraphState& state, PanelCellCount& count);
