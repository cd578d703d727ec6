// Annotation: the rows of an annotation data set turned into draw statements inside the
// graph cell. Shared by both procedures; the driver does not test the result.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"

// Reads every row in stored order and appends the statements of all rows to the section:
// each row's `function` value names its writer; a POLYGON or POLYLINE row opens a block
// that the POLYCONT rows after it fill, and a TEXT row a text that the TEXTCONT rows after
// it continue. The statements reach the section only when every row was read: Status() then,
// or the failing host call's status, with the section unchanged; the caller
// reports it. Rows that cannot be drawn are reported row by row and do not fail the call.
// The run record is not used.
host::Status anno_write_annotations(HostObject* root, DataSetHandle* annotation_data, GraphState& state,
                                    host::Stream& annotation_section);
