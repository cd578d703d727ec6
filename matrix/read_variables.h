// Reading a table panel cell by panel cell: the host's BY groups of the table are set to
// the panel variables (or the class-index columns that stand for them), each with the
// direction of its sort key, so that each BY group is one cell. And the translation of a
// variable number of the input into another table, by name.
#pragma once

#include <cstdint>
#include <vector>

#include "host/abi.h"
#include "host/status.h"
#include "template/graph_state.h"

// The signed read list for `table`: the panel variables in order (all class-index columns
// in their place when the record has them, a statistic's column first), found by name in
// `table` when it is not the input, negative where the variable's sort key is descending.
host::Status matrix_read_variable_list(DataSetHandle* table, GraphState& state, std::vector<int32_t>& out);

// Sets up BY-group reading of `table` by the panel variables. When the host cannot set up
// BY groups on the table it issues (860, 4) and leaves the table as it is (the caller goes on).
host::Status matrix_select_read_variables(DataSetHandle* table, GraphState& state);

// The number in `to` of the variable of `from` named as `variable` is: the number itself
// when both are the same table, 0 when `to` has no such variable. A failed lookup is passed up.
host::Status matrix_map_variable(DataSetHandle* from, DataSetHandle* to, int32_t variable, int32_t& number);
