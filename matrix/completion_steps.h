// The completion steps after the data step's scan, which finish every section before the
// template is assembled.
#pragma once

#include "matrix/matrix_run.h"

// Titles and footnotes, the deferred axis tables, attribute maps, annotation and the percent
// settings.
host::Status matrix_completion_steps(MatrixRun& run);
