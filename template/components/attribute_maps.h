// Attribute maps: the identifier sets of the DATTRMAP and RATTRMAP data sets, the discrete
// and range maps written from them, and the automatic group maps. Shared by both procedures;
// the driver calls them at their places and does not test their results.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"

// Identifiers of an attribute-map data set into `ids`.
host::Status attrmap_collect_ids(HostObject* root, DataSetHandle* map_data, GraphState& graph,
                                 host::Map& ids);

int32_t attrmap_write_discrete_maps(HostObject* root, DataSetHandle* map_data, GraphState& state,
                                    host::Stream& map_section);
int32_t attrmap_write_range_maps(HostObject* root, DataSetHandle* map_data, GraphState& state,
                                 host::Stream& map_section);
int32_t attrmap_write_group_maps(GraphState& state, host::Stream& map_section, int32_t cycle_attrs);
