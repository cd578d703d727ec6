// The steps of the VUMATRIX run that are not built yet: each writes nothing and reports
// success. Each comment says what the step will do.
#include "matrix/pending_steps.h"

#include "template/text/template_out.h"

// The LOESS, REG or PBSPLINE fit with its scatter of observations and confidence bands.
int32_t matrix_write_fit_plot(const StatementNode&, GraphState&, host::Stream&, int32_t) { return 0; }
