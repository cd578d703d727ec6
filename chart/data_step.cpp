#include "chart/data_step.h"

#include <algorithm>

#include "chart/chart_tables.h"
#include "chart/uniform_ranges.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/object_keys.h"
#include "template/components/uniform_axes.h"
#include "template/data/data_scan.h"
#include "template/data/readback.h"
#include "template/data/render_binding.h"
#include "template/data/stacked_extents.h"
#include "template/data/summary_step.h"
#include "template/plot/statement_access.h"

namespace {

namespace uniform = chart_options::proc::code;  // UNIFORM=

// The range of the histograms' and densities' values: on X, on X2 or on both.
void binned_range(const ChartRunState& state, const AxisExtents& extents, double& low, double& high) {
  low = AxisExtents::kLargest;
  high = -AxisExtents::kLargest;
  if (state.plots.binned_on_x) {
    low = extents.x_min;
    high = extents.x_max;
  }
  if (state.plots.binned_on_x2) {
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
  if ((state.uniform.scan_contents & kScanExtents) != 0) {
    state.uniform.bin_low = low;
    state.uniform.bin_high = high;
  }
  if (state.plots.histogramCount == 0) return host::Status();
  if ((state.uniform.scan_contents & kScanExtents) == 0) {
    if (run.graph.category_var != 0) return host::Status();  // the scan would read categories too
    AxisExtents extents;
    extents.reset();
    VU_TRY(data_scan_extents_and_values(run.root, run.graph, extents, kScanExtents));
    binned_range(state, extents, low, high);
  }
  if (low != AxisExtents::kLargest) return host::Status();
  (void)host::message<msg::chart::no_histogram_value>();
  return run.end_quietly();
}

bool is_reset_min(double v) { return v == AxisExtents::kLargest; }
bool is_reset_max(double v) { return v == -AxisExtents::kLargest; }

// A bar starts at its baseline: the response axis shows it in every BY group.
void merge_bar_baseline(ChartRun& run) {
  AxisExtents& e = run.extents;
  const double base = run.graph.bar_baseline;
  e.y_min = std::min(base, e.y_min);
  e.y_max = std::max(base, e.y_max);
  if (!is_reset_min(e.y2_min)) e.y2_min = std::min(base, e.y2_min);
  if (!is_reset_max(e.y2_max)) e.y2_max = std::max(base, e.y2_max);
}

}  // namespace

host::Status chart_bind_and_scan_data(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  // Stacked bars that share their ranges across BY groups (every UNIFORM= but GROUP shares a
  // scale): the extents start from the stacks.
  if (tpl::has_flag(run.procedure, chart_options::proc::flag::by) &&
      tpl::option_given(run.procedure, chart_options::proc::slot::uniform) &&
      tpl::option_code(run.procedure, chart_options::proc::slot::uniform) !=
          chart_options::proc::code::uniform_group &&
      graph.has_stacked_bars != 0)
    VU_TRY(data_compute_stacked_extents(graph, run.extents, 1));
  // The renderer reads its columns from the input rows through this binding.
  host::Args none;
  VU_TRY(graph.render_data.invoke(host::method::end_columns, none));
  VU_TRY(data_bind_table_columns(graph.input_data, graph.render_data.get(), graph, 0, graph.input_binding));
  if (graph.input_binding == nullptr) return run.stop();

  VU_TRY(chart_uniform_scan(run));
  VU_TRY(check_histogram_values(run));
  const int32_t applied = state.uniform.applied_uniform;
  if (state.kind.parmBarChart != 0 &&
      (applied == uniform::uniform_group ||
       (state.kind.horizontalChart != 0 &&
        (applied == uniform::uniform_xscale || applied == uniform::uniform_xscalegroup)) ||
       (state.kind.horizontalChart == 0 &&
        (applied == uniform::uniform_yscale || applied == uniform::uniform_yscalegroup)))) {
    // The category axis then gets no shared tick list.
    (void)graph.class_values_num.clear();
    (void)graph.class_values_num.reset();
    (void)graph.class_values_text.clear();
    (void)graph.class_values_text.reset();
  }
  return host::Status();
}

host::Status chart_data_step(ChartRun& run) {
  ChartRunState& state = run.state;
  GraphState& graph = run.graph;
  if (state.plots.fitWritten != 0 && state.uniform.shared_range_mode != uniform_range::fixed) {
    VU_TRY(host::List::create(run.result_list, run.root));
    const host::Status read = data_read_back_fits(run.manager.get(), run.compiled_template, graph,
                                                  run.extents, chart_readback_table());
    VU_TRY(run.result_list.reset());
    VU_TRY(read);
    return host::view_rewind(graph.input_data, host::RewindMode::FirstObservation);
  }
  if (state.kind.histogramOrDensity != 0 && state.uniform.shared_range_mode != uniform_range::fixed) {
    // The bins cover the values the scan found on the histograms' own axis, also where the
    // shared-range step has since dropped the range of an axis that is not shared.
    run.extents.x_min = state.uniform.bin_low;
    run.extents.x_max = state.uniform.bin_high;
    VU_TRY(host::List::create(run.result_list, run.root));
    return data_read_back_histograms(run.manager.get(), run.compiled_template, graph, run.extents,
                                     run.result_list, 1, chart_readback_table());
  }
  if (state.kind.summarizedChart != 0) {
    // One produced table per BY group in the result list.
    const int32_t extents_flag =
        state.kind.barChart != 0 || state.uniform.shared_range_mode != uniform_range::fixed ? 1 : 0;
    VU_TRY(host::List::create(run.result_list, run.root));
    const SummaryPlaces places{.horizontal = state.kind.horizontalChart != 0,
                               .by_run = tpl::has_flag(run.procedure, chart_options::proc::flag::by)};
    VU_TRY(data_summarize_plot_data(run.manager.get(), graph, run.extents, run.result_list, extents_flag,
                                    chart_summary_step_table(), places));
    if (state.kind.barChart != 0) merge_bar_baseline(run);
  }
  return host::Status();
}
