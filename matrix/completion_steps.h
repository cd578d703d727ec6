// The completion steps after the panel data is prepared, which finish every section before
// the template is assembled.
#pragma once

#include "matrix/matrix_run.h"

// Titles and footnotes, the deferred axis tables, the data binding and scan, attribute maps,
// annotation and the percent settings.
host::Status matrix_completion_steps(MatrixRun& run);
