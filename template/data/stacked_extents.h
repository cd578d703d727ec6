// Stacked bars reach the sum of a category's stacked values: the positive and negative
// sums of each stack widen the response axis before the data scan.
#pragma once

#include <cstdint>

#include "host/status.h"
#include "template/graph_state.h"

enum StackedKeyMode : int32_t {
  kStackByVariables = 1,  // the input's BY variables order the rows
  kStackSortKeys = 2,     // the sort keys of the input view; a change of the last one closes a stack
};

// Resets all four pairs of `extents`, then widens the response role of every
// (category, response) pair of state.stacked_bars. Result: Status::user_error() when there is
// no input, when kStackSortKeys finds no sort keys or when a variable cannot be described;
// Status() after a failed sort or view (reported through the host) and when done; a host
// failure when a collection call fails.
host::Status data_compute_stacked_extents(GraphState& state, AxisExtents& extents, int32_t mode);
