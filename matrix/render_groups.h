// Drawing the compiled template from what the data step left: the dynamic values the
// template declared, and the render calls of the data step's tables or the publish calls
// that feed the input rows, once per BY group, and within a group once per page when its
// panels do not fit on one page.
#pragma once

#include "host/status.h"
#include "matrix/matrix_run.h"

// Goes on when every group was drawn. A failure ends the run (a failing host call after its
// report, 1016 when memory ran out).
host::Status matrix_render_groups(MatrixRun& run);
