// Not written yet: each entry reports success and writes nothing.
#include "template/components/attribute_maps.h"

host::Status attrmap_collect_ids(HostObject*, DataSetHandle*, GraphState&, host::Map&) {
  return host::Status();
}
int32_t attrmap_write_discrete_maps(HostObject*, DataSetHandle*, GraphState&, host::Stream&) { return 0; }
int32_t attrmap_write_range_maps(HostObject*, DataSetHandle*, GraphState&, host::Stream&) { return 0; }
int32_t attrmap_write_group_maps(GraphState&, host::Stream&, int32_t) { return 0; }
