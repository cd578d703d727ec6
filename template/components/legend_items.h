// LEGENDITEM statements: a named legend entry that legends can list. Shared by both
// procedures; a non-zero result stops the run (the writer has issued its message).
#pragma once

#include <cstdint>

#include "host/abi_parse.h"
#include "host/object_handles.h"
#include "template/graph_state.h"

int32_t legend_write_legend_item(const StatementNode& statement, GraphState& state,
                                 host::Stream& legend_item_section);
