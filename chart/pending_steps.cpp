#include "chart/pending_steps.h"

OptionValueCallback chart_option_value_callback() { return nullptr; }

host::Status attrmap_collect_ids(HostObject*, DataSetHandle*, GraphState&, HostObject*) { return host::Status(); }

int32_t chart_second_pass(ChartRun&) { return 0; }
int32_t chart_completion_steps(ChartRun&) { return 0; }
int32_t chart_assemble_and_compile(ChartRun&) { return 0; }
int32_t chart_render_by_groups(ChartRun&) { return 0; }
