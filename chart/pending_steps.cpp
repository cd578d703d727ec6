#include "chart/pending_steps.h"

host::Status attrmap_collect_ids(HostObject*, DataSetHandle*, GraphState&, host::Map&) { return host::Status(); }

int32_t chart_second_pass(ChartRun&) { return 0; }
int32_t chart_completion_steps(ChartRun&) { return 0; }
int32_t chart_assemble_and_compile(ChartRun&) { return 0; }
int32_t chart_render_by_groups(ChartRun&) { return 0; }
