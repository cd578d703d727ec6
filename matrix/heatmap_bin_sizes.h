// The heat-map bin sizes of the panel cells: every cell is rendered with the renderer's own
// bins and the smallest increments any cell got are the ones all cells share.
#pragma once

#include <string_view>

#include "host/abi.h"
#include "host/status.h"
#include "template/graph_state.h"

// The smallest heat-map bin increments along X and Y that the renderer chose over all
// panel cells; each is written only when some cell gave one (the caller starts them at 0).
host::Status matrix_read_heatmap_bin_sizes(HostObject* manager, HostObject* compiled, GraphState& graph,
                                           double& x_size, double& y_size);

namespace matrix_readback {

// A heat-map column that carries the renderer's bin increments.
bool is_heatmap_bin_column(std::string_view name);

}  // namespace matrix_readback
