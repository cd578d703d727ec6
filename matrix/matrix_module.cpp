/*
 * Defines the procedure record that leads the host to matrix_main.
 */
#include "host/module_frame.h"
#include "matrix/matrix_main.h"

namespace host {
constinit const ProcedureRecord g_procedure_record =
    make_procedure_record("orvvumat", &matrix_main, 0x2001AFF4u);
}
