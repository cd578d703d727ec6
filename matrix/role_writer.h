// The VUMATRIX role writers: the shared role and summary-role writers with this
// procedure's table and plot kinds.
#pragma once

#include <cstdint>
#include <string_view>

#include "template/graph_state.h"
#include "template/plot/role_writer.h"

class TemplateOut;

const RoleWriterTable& matrix_role_writer_table();

// Writes `role` and the variable's reference; `keyword` is the statement keyword for the
// main roles of a statement and empty otherwise. Status(), Status::user_error() after
// message (860, 12) for a character variable in a numeric role, or a host failure (a variable
// the input cannot describe among them).
host::Status matrix_write_role_variable(TemplateOut& out, std::string_view role, int32_t variable,
                                        GraphState& state, std::string_view keyword);

// The summary role of a statement keyword: " X=" for DOT and the horizontal line chart's
// limits scatter ("HLIMIT"), " VALUE=" for COLAXISTABLE and ROWAXISTABLE, " Y=" otherwise.
// The caller appends the summary entry (with its plot kind) itself.
host::Status matrix_write_summary_role(TemplateOut& out, int32_t response, GraphState& state,
                                       std::string_view keyword, int32_t stat, int32_t ordinal);
