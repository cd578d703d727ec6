// The renderer objects a procedure's step makes (the manager, a data object, the data object
// bound to the input's rows), made here by the same named calls, for tests that run a data
// step, a read-back or a render without the driver.
#pragma once

#include <string_view>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"

namespace vutest {

// The step's render manager, made on the object root.
host::Status make_render_manager(host::Object& manager);

// A renderer data object named and labelled `name`, made on `manager` (the object root when
// null).
host::Status make_render_data(host::Object& data, std::string_view name, HostObject* manager);

// The renderer data object of a data step over `input`: made on `manager` as
// make_render_data does, one column for each variable of the input in its order, named and
// labelled by the variable's name with the variable's type and length, the list of columns
// ended, and the input's rows bound to it (state.render_data, state.input_binding).
host::Status make_input_render_data(GraphState& state, std::string_view name, HostObject* manager,
                                    DataSetHandle* input);

}  // namespace vutest
