// Attribute maps: the identifier sets of the DATTRMAP and RATTRMAP data sets, the discrete
// and range maps written from them, and the automatic group maps. Shared by both procedures.
// A user problem in a map data set is reported by message and leaves out what it concerns;
// the writers then return Status(). A failed host call ends a writer with its failure, the
// text appended before it stays and every block it opened is closed, so that a driver may
// go on or stop.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"

// Identifiers of an attribute-map data set into `ids`: none, with Status(), when the data set
// has no ID column (the data-set check has reported it).
host::Status attrmap_collect_ids(HostObject* root, DataSetHandle* map_data, GraphState& graph,
                                 host::Map& ids);
// The same for a range attribute-map data set (none also without usable bound columns); an
// identifier whose map the writer will drop for a faulty row has the value kAttrMapDropped,
// so that no plot names the attribute variable of a map the template will not hold.
host::Status attrmap_collect_range_ids(HostObject* root, DataSetHandle* map_data, GraphState& graph,
                                       host::Map& ids);

// The maps that the references in discrete_attr_vars, range_attr_vars and group_attr_vars
// use; nothing is read or written without references. `name_literals_mark` is the
// procedure's flag that has generated variable names written as name literals.
host::Status attrmap_write_discrete_maps(HostObject* root, DataSetHandle* map_data, GraphState& state,
                                         host::Stream& map_section, int name_literals_mark);
host::Status attrmap_write_range_maps(HostObject* root, DataSetHandle* map_data, GraphState& state,
                                      host::Stream& map_section, int name_literals_mark);
host::Status attrmap_write_group_maps(GraphState& state, host::Stream& map_section, int32_t cycle_attrs,
                                      int name_literals_mark);
