// Writers that later work provides. Each is called at its place and writes nothing yet.
#include "chart/component_writers.h"

int32_t chart_write_inset(const StatementNode&, GraphState&, host::Stream&) { return 0; }
int32_t chart_write_axis_tables(const StatementNode&, GraphState&, host::Stream&, host::Map*, int32_t,
                                int32_t, int32_t&, int32_t&) {
  return 0;
}
int32_t chart_write_uniform_axis_options(GraphState&, AxisExtents&, const StatementNode* const[4],
                                         host::Stream&, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}
