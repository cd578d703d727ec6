// The renderer's columns bound to the input, and the data scan for extents, tick values and
// group values.
#pragma once

#include "matrix/matrix_run.h"

// After the titles: the binding into GraphState.input_binding, then the scan. A histogram
// whose variable holds only missing values ends the run with nothing drawn.
host::Status matrix_bind_and_scan_data(MatrixRun& run);
