/*
 * Runs the shared summary over the panel procedure's own table and reports how many entries that
 * run added to the results list.
 */
#include "matrix/summary_step.h"

#include "matrix/matrix_tables.h"
#include "template/data/summary_step.h"

host::Status matrix_summarize_plot_data(HostObject* manager, GraphState& state, AxisExtents& extents,
                                        host::List& results, int32_t& count, const SummaryPlaces& places) {
  count = 0;
  int32_t before = 0;
  VU_TRY(results.count(before));
  VU_TRY(data_summarize_plot_data(manager, state, extents, results, 1, matrix_summary_step_table(), places));
  int32_t after = 0;
  VU_TRY(results.count(after));
  // Earlier entries don't count: 3 before and 7 after give 4.
  count = after - before;
  return {};
}
