// The VUMATRIX graph template joined from its sections in its fixed order and compiled
// under the name "vumatrix".
#pragma once

#include "matrix/matrix_run.h"

// Goes on with run.compiled_template, run.description and run.template_text set.
host::Status matrix_assemble_template(MatrixRun& run);
