// Summary roles: a summarized chart draws a column that the summary step computes, not
// its response variable. The role names that column ("_Mean1_weight_").
#pragma once

#include <cstdint>
#include <string_view>

#include "template/graph_state.h"

class TemplateOut;

// Writes " Y=" (" X=" for DOT and the horizontal limit overlay "HLIMIT", " VALUE=" for
// XAXISTABLE and YAXISTABLE) and the summary column of `stat`, `ordinal` and the
// response's name; registers the response like a role variable and records a time axis.
// The summary entry itself (with its SummaryPlotKind) is appended by the caller through
// summary_append_entry. Returns 0, or 1 when the variable cannot be described or after
// message (854, 6) for a character response (nothing written).
int32_t chart_write_summary_role(TemplateOut& out, int32_t response, GraphState& state,
                                 std::string_view keyword, int32_t stat, int32_t ordinal);
