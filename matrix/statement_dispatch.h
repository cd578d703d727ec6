// What the second pass does with each body statement of a VUMATRIX step: the table of
// statement keywords and, for each, the writer it goes to and what the run notes for the
// later steps.
#pragma once

#include <cstdint>

#include "host/abi_parse.h"
#include "matrix/matrix_run.h"
#include "template/plot/statement_dispatch.h"

// The action of a statement by its keyword; anything the table does not name is a plot.
StatementAction matrix_statement_action(const StatementNode* statement);
// COLAXISTABLE and ROWAXISTABLE, which the pass only notes (they are written after it).
bool matrix_is_axis_table(const StatementNode* statement);
// Hands the statement to its writer; `primary` is 1 for the primary plot. A writer's user
// error or a failing host call stops the run, as each writer's rule says.
host::Status matrix_write_statement(MatrixRun& run, StatementNode* statement, StatementAction action,
                                    int32_t primary);
