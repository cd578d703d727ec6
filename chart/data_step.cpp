#include "chart/data_binding.h"

#include <algorithm>

#include "chart/uniform_ranges.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/object_keys.h"
#include "template/data/data_scan.h"
#include "template/data/render_binding.h"

namespace {

// The range of the histograms' and densities' values: on X, on X2 or on both.
void binned_range(const ChartRunState& state, const AxisExtents& extents, double& low, double& high) {
  low = AxisExtents::kLargest;
  high = -AxisExtents::kLargest;
  if (state.plots.binnedOnX) {
    low = extents.x_min;
    high = extents.x_max;
  }
  if (state.plots.binnedOnX2) {
    low = std::min(low, extents.x2_min);
    high = std::max(high, extents.x2_max);
  }
}

// A histogram whose variable holds only missing values has nothing to bin: the run draws
// nothing and says so, whether or not its bins are shared across BY groups. The scan for
// shared ranges has found the extents already, and the range of the shared bins is kept
// here; other runs look at the data here.
host::Status check_histogram_values(ChartRun& run) {
  ChartRunState& state = run.state;
  if (state.kind.histogramOrDensity == 0) return host::Status();
  double low = 0, high = 0;
  binned_range(state, run.extents, low, high);
  if ((state.uniform.dataScanMode & kScanExtents) != 0) {
    state.uniform.binLow = low;
    state.uniform.binHigh = high;
  }
  if (state.plots.histogramCount == 0) return host::Status();
  if ((state.uniform.dataScanMode & kScanExtents) == 0) {
    if (run.graph.category_var != 0) return host::Status();  // the scan would read categories too
    AxisExtents extents;
    extents.reset();
    if (host::Status scanned = data_scan_extents_and_values(run.root, run.graph, extents, kScanExtents);
        scanned.failed())
      return run.fail(scanned);
    binned_range(state, extents, low, high);
  }
  if (low != AxisExtents::kLargest) return host::Status();
  (void)host::message<msg::chart::no_histogram_value>();
  return run.end_quietly();
}

}  // namespace

host::Status chart_bind_and_scan_data(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  // The renderer reads its columns from the input rows through this binding.
  host::Args none;
  if (host::Status ended = graph.render_data.invoke(host::method::end_columns, none); ended.failed())
    return run.fail(ended);
  host::Status binding_failure;
  graph.input_binding =
      data_bind_table_columns(graph.input_data, graph.render_data.get(), graph, 0, &binding_failure);
  if (graph.input_binding == nullptr)
    return binding_failure.failed() ? run.fail(binding_failure) : run.stop();

  if (host::Status scanned = chart_uniform_scan(run); scanned.failed()) return run.fail(scanned);
  VU_TRY(check_histogram_values(run));
  if (state.kind.parmBarChart != 0 &&
      (state.uniform.uniformMode == 1 ||
       (state.kind.horizontalChart != 0 &&
        (state.uniform.uniformMode == 3 || state.uniform.uniformMode == 4)) ||
       (state.kind.horizontalChart == 0 &&
        (state.uniform.uniformMode == 5 || state.uniform.uniformMode == 6)))) {
    // The category axis then gets no shared tick list.
    (void)graph.class_values_num.clear();
    (void)graph.class_values_num.reset();
    (void)graph.class_values_text.clear();
    (void)graph.class_values_text.reset();
  }
  return host::Status();
}
