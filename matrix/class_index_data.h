// Panels ordered by a statistic of the response (PANELBY SORT= ASCMEAN to DESCFREQ): the
// statistic of every panel cell, computed by the host summary engine, is carried on every
// row of a copy of the sorted input ("tempdata") in one more class-index column, so that a
// later sort orders the panels by it first.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/status.h"
#include "template/graph_state.h"

// Builds and opens "tempdata" from `sorted_view` (sorted by the class-index columns of
// state.class_index_columns). The new column's number goes first into
// state.class_index_columns and the column is added to state.render_data too. When the
// summary run fails, the view itself is given back. `table` stays null after a failure, which
// is passed up.
host::Status matrix_build_class_index_data(HostObject* manager, DataSetHandle* sorted_view, GraphState& state,
                                           DataSetHandle*& table);

// Summary statistic codes that order the panels, by panel sort mode: mean, median, else count.
int32_t panel_order_statistic(int32_t panel_sort_mode);
