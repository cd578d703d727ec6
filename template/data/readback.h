// The read-backs that render every BY group once before the real drawing, so that the
// axes shared across BY groups take in what only the renderer computes.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/data/readback_common.h"
#include "template/graph_state.h"

// Histograms and densities: computes common bins from the scanned X extents (compute_bins
// non-zero), renders each BY group with them, copies each group's produced table into a
// table of the module's own, publishes it and adds its name to `results`; the Y extents are
// reset and widened by the produced "__Y" columns. A failing host call ends the read-back
// with its status; the table's message-level ends give success.
host::Status data_read_back_histograms(HostObject* manager, HostObject* compiled, GraphState& graph,
                                       AxisExtents& extents, host::List& results, int32_t compute_bins,
                                       const ReadBackTable& table);

// Fit plots: renders each BY group and widens the Y extents by the produced columns whose
// names end in "__Y", "LL" or "LU".
host::Status data_read_back_fits(HostObject* manager, HostObject* compiled, GraphState& graph,
                                 AxisExtents& extents, const ReadBackTable& table);

// The name tests of the read-backs.
bool is_histogram_value_name(std::string_view name);
bool is_fit_value_name(std::string_view name);
