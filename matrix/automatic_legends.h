// The legends a VUMATRIX step makes when no legend statement is given.
#pragma once

#include "host/status.h"
#include "matrix/matrix_run.h"

// The automatic discrete legend (its own stream at the bottom) and the continuous legend of
// coloured plots, unless legend statements or NOAUTOLEGEND forbid them.
host::Status matrix_write_automatic_legends(MatrixRun& run);
