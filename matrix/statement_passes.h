// The two walks over the statement list of a VUMATRIX step: the first only looks (primary
// plot, plots present, continuous-legend places, category order), the second hands every
// statement to its writer; after it the axis tables, the checks that can stop the run and
// the automatic legends.
#pragma once

#include "matrix/matrix_run.h"

// Pass 1, then the decisions between the passes (reversed row axis, forced UNISCALE, the
// summary lists, the cycling mode).
RunStep matrix_first_pass(MatrixRun& run);
// Pass 2 and everything up to the automatic legends and the BAND model check.
RunStep matrix_second_pass(MatrixRun& run);
// The automatic discrete legend (its own stream at the bottom) and the continuous legend of
// coloured plots, unless legend statements or NOAUTOLEGEND forbid them.
host::Status matrix_write_automatic_legends(MatrixRun& run);
