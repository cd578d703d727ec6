#include "matrix/summary_step.h"

#include "host/services.h"
#include "matrix/matrix_tables.h"
#include "template/data/summary_step.h"
#include "template/template_status.h"

host::Status matrix_summarize_plot_data(HostObject* manager, GraphState& state, AxisExtents& extents,
                                        host::List& results, int32_t& count) {
  count = 0;
  int32_t before = 0;
  VU_TRY(results.count(before));
  const host::Status status =
      data_summarize_plot_data(manager, state, extents, results, 1, matrix_summary_step_table());
  if (status.failed()) {
    if (status.code() != kStatusOutOfMemory) host_report_object_error(0, status.code());
    return status;
  }
  int32_t after = 0;
  VU_TRY(results.count(after));
  count = after - before;
  return {};
}
