// The second walk over the statement list of a VUMATRIX step, which hands every statement
// to its writer; after it the axis tables, the checks that can stop the run, the automatic
// legends and the BAND model check.
#pragma once

#include "matrix/matrix_run.h"

host::Status matrix_second_pass(MatrixRun& run);
