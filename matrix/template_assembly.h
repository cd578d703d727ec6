// The sections that need the whole run (titles and footnotes, deferred axis tables,
// attribute maps, annotation), then the VUMATRIX graph template joined from its sections in
// its fixed order and compiled under the name "vumatrix".
#pragma once

#include "matrix/matrix_run.h"

// Titles, footnotes, the deferred axis tables, the data binding and scan, attribute maps,
// annotation and the percent settings.
RunStep matrix_complete_sections(MatrixRun& run);
// Goes on with run.compiled_template, run.description and run.template_text set.
RunStep matrix_assemble_template(MatrixRun& run);
