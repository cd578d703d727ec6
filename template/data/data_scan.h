// The one pass over the input after the statement passes: response extents per axis role,
// the distinct values of the category variable and the distinct formatted values of the
// group variables that need an automatic attribute map.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/status.h"
#include "template/graph_state.h"

enum ScanMode : int32_t {
  kScanGroupValues = 1,
  kScanExtents = 2,
  kScanBoth = 3,
};

// Reads every BY group of state.input_data once. The drivers do not test the result: a
// failing host call ends the scan early and what was collected so far stays.
host::Status data_scan_extents_and_values(HostObject* root, GraphState& state, AxisExtents& extents,
                                          int32_t mode);
