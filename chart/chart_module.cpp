/*
 * Builds the constant-initialized procedure record that gives the host chart_main's address.
 */
#include "chart/chart_main.h"
#include "host/module_frame.h"

namespace host {
constinit const ProcedureRecord g_procedure_record =
    make_procedure_record("orvvucha", &chart_main, 0x2051AEF7u);
}
