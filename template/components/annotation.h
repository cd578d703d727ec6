// Annotation: the rows of an annotation data set turned into draw statements inside the
// graph cell. Shared by both procedures; the driver does not test the result.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/object_handles.h"
#include "template/graph_state.h"

int32_t anno_write_annotations(HostObject* root, DataSetHandle* annotation_data, GraphState& state,
                               host::Stream& annotation_section);
