// The VUMATRIX plot writer: the shared frame (template/plot/plot_frame.h) over this
// procedure's steps and option groups.
#pragma once

#include "host/abi_parse.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/plot_write_context.h"

class TemplateOut;

namespace host {
class Stream;
}

// Writes one plot statement to the plot section. A user error (after its message) or a failed
// host call's status leaves it unfinished; the driver then ends the run.
host::Status matrix_write_plot_statement(const StatementNode& statement, GraphState& state,
                                         host::Stream& stream, bool primary);
host::Status matrix_write_plot_statement(const StatementNode& statement, GraphState& state, TemplateOut& out,
                                         bool primary);

// Plans the summary columns of the summarized charts among `first` and the statements after
// it, before any of them is written, so that a label or tip of any chart can name them.
void matrix_plan_summary_columns(const StatementNode* first, GraphState& state);
