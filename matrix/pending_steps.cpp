// The steps of the VUMATRIX run that are not built yet: each writes nothing and reports
// success. Each comment says what the step will do.
#include "matrix/pending_steps.h"

#include "template/text/template_out.h"

// One ReferenceLine statement per value or value variable of REFLINE.
int32_t matrix_write_reference_lines(const StatementNode&, GraphState&, host::Stream&) { return 0; }

// The DropLine statement of DROPLINE.
int32_t matrix_write_drop_line(const StatementNode&, GraphState&, host::Stream&) { return 0; }

// The AxisTable statements of COLAXISTABLE and ROWAXISTABLE.
int32_t matrix_write_axis_tables(const StatementNode&, GraphState&, host::Stream&, int32_t, int32_t,
                                 int32_t) {
  return 0;
}
