// The first walk over the statement list of a VUMATRIX step, which only looks: the primary
// plot and its axis variables, the plots present, the GRADLEGEND places, what the axis
// statements say of the category order; then the decisions between the passes.
#pragma once

#include "matrix/matrix_run.h"

// Pass 1, then the decisions between the passes (reversed row axis, forced UNISCALE, the
// summary lists, the cycling mode). Stops only on a failing host call.
host::Status matrix_first_pass(MatrixRun& run);
