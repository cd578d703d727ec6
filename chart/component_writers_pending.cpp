// Writers that later work provides. Each is called at its place and writes nothing yet.
#include "chart/component_writers.h"

int32_t chart_write_fit_plot(const StatementNode&, GraphState&, host::Stream&, int32_t) { return 0; }
