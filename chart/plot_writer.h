// The VUCHART plot writer: every plot statement becomes one template plot statement:
// its name, its roles, " /", its option groups in a fixed order and ";".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "chart/plot_write_context.h"
#include "host/abi_parse.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"

class TemplateOut;

namespace host {
class Stream;
}

// Writes one plot statement to the plot section. Returns 0 when written, 1 after a message
// or when the host cannot describe a variable; the driver then ends the run.
int32_t chart_write_plot_statement(const StatementNode& statement, GraphState& state, host::Stream& stream,
                                   int32_t primary);
int32_t chart_write_plot_statement(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                   int32_t primary);

// Plans the summary columns of the summarized charts among `first` and the statements after
// it, before any of them is written, so that a label or tip of any chart can name them.
void chart_plan_summary_columns(const StatementNode* first, GraphState& state);
