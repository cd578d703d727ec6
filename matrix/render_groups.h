// The rendering of a VUMATRIX run once its template is compiled.
#pragma once

#include "matrix/matrix_run.h"

// From what the data step left: the dynamic values and the rendering per BY group and page.
host::Status matrix_render_groups(MatrixRun& run);
