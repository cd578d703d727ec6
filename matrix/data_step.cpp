#include "matrix/data_step.h"

#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "matrix/computed_readback.h"
#include "matrix/read_variables.h"
#include "matrix/summary_step.h"
#include "template/data/collection_values.h"
#include "template/data/data_scan.h"
#include "template/data/readback_common.h"
#include "template/data/render_binding.h"

namespace {

constexpr char kSplitClass[] = "base.datastep.table";

// The binding of the renderer's columns to the input and the scan for extents and group
// values, as far as the plots need them.
host::Status bind_and_scan(MatrixRun& run) {
  GraphState& graph = run.graph;
  const MatrixRunFlags& flags = run.flags;
  const bool by = run.by_run();
  if (!flags.summarised_present || by) {
    host::Args none;
    VU_TRY(graph.render_data.invoke(host::method::end_columns, none));
    VU_TRY(data_bind_table_columns(graph.input_data, graph.render_data.get(), graph, 0, graph.input_binding));
    if (graph.input_binding == nullptr) return host::Status::user_error();
  }
  if (graph.group_map_mode == GroupMapMode::none && !by && !flags.histogram_present && !flags.fit_present &&
      !flags.box_present && !flags.parm_bar_present)
    return {};
  const bool basic_bar = flags.basic_bar_present;
  int32_t mode = kScanGroupValues;
  if (by && !basic_bar)
    mode = kScanBoth;
  else if (flags.histogram_present)
    mode = kScanExtents;
  else if ((flags.box_present || flags.fit_present || flags.parm_bar_present) && !basic_bar)
    mode = kScanBoth;
  return data_scan_extents_and_values(run.root, graph, run.extents, mode);
}

host::Status set_read_keys(DataSetHandle* view, const std::vector<int32_t>& keys) {
  bool enabled = false;
  VU_TRY(host::view_enable_by(view, &enabled));
  if (!enabled) {
    // Drawing the table's rows as one group would put every group's cells in one graph.
    (void)host::message<msg::matrix::by_groups_not_set_up>();
    return host::Status::user_error();
  }
  return host::view_set_by_vars(view, keys);
}

// BY runs: one split table of the input per BY group.
host::Status split_by_groups(MatrixRun& run) {
  GraphState& graph = run.graph;
  VU_TRY(host::List::create(graph.by_group_tables, run.root));
  while (host::view_next_group(graph.input_data)) {
    host::Args publish;
    publish.out_object(host::key::positional)
        .object(host::key::data, graph.render_data.get())
        .atom(host::key::compiled, host::make_atom(kSplitClass))
        .atom(host::key::name, host::make_atom("ByData"))
        .atom(host::key::label, host::make_atom("By-group split"))
        .flag32(host::key::final, 1);
    VU_TRY(run.manager.invoke(host::method::publish, publish));
    HostObject* output = publish.result(0).as_object();
    const host::Status fed = readback::feed_group_rows(graph);
    host::Args commit;
    commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
    const host::Status committed = graph.render_data.invoke(host::method::commit, commit);
    HostAtom table = nullptr;
    host::Args take;
    take.object(host::key::positional, output).result_location(host::key::location, &table);
    const host::Status taken = run.manager.invoke(host::method::take_result, take);
    for (const host::Status& status : {fed, committed, taken}) VU_TRY(status);
    VU_TRY(graph.by_group_tables.add(host::Value::atom(table)));
  }
  VU_TRY(host::view_rewind(graph.input_data, host::RewindMode::FirstObservation));
  return host::Status();
}

// The data steps walk the input cell by cell: its BY groups become the panel cells (after
// the BY variables in a BY run).
host::Status read_cells_as_groups(MatrixRun& run) {
  GraphState& graph = run.graph;
  std::vector<int32_t> keys;
  VU_TRY(matrix_read_variable_list(graph.input_data, graph, keys));
  if (run.by_run()) keys.insert(keys.begin(), run.panel_by_variables.begin(), run.panel_by_variables.end());
  VU_TRY(set_read_keys(graph.input_data, keys));
  return host::Status();
}

// Back to the BY groups of the step for the BY lines of the drawing.
host::Status read_by_groups(MatrixRun& run) {
  VU_TRY(set_read_keys(run.graph.input_data, run.panel_by_variables));
  VU_TRY(host::view_rewind(run.graph.input_data, host::RewindMode::FirstObservation));
  return host::Status();
}

// The read-back of what the renderer computes, or the summary step: the tables of the cells.
host::Status cell_tables(MatrixRun& run) {
  GraphState& graph = run.graph;
  const MatrixRunFlags& flags = run.flags;
  int32_t count = 0;
  if (flags.reads_back()) {
    const bool distributions_only = flags.histogram_present && !flags.box_present && !flags.fit_present &&
                                    !flags.heatmap_binned && !flags.ellipse_seen;
    // Histograms alone share their bins as UNISCALE says (all cells when absent).
    const int32_t mode = distributions_only
                             ? (flags.uniscale == kUniscaleNone ? kUniscaleAll : flags.uniscale)
                             : (flags.fit_present ? kShareFits : kShareNone);
    VU_TRY(matrix_render_and_read_computed_data(run.manager.get(), run.compiled_template, graph, run.extents,
                                                run.result_list, count, mode, flags.horizontal));
  } else {
    const SummaryPlaces places{.horizontal = flags.horizontal,
                               .by_run = run.by_run(),
                               .by_variables = run.panel_by_variables.size()};
    VU_TRY(matrix_summarize_plot_data(run.manager.get(), graph, run.extents, run.result_list, count, places));
  }
  if (count == 0) return host::Status::user_error();
  if (!run.by_run()) {
    if (!graph.cell_table_counts) VU_TRY(host::List::create(graph.cell_table_counts));
    int32_t entries = 0;
    VU_TRY(collection_count(graph.cell_table_counts, entries));
    if (entries == 0)
      VU_TRY(graph.cell_table_counts.add(host::Value::int32(count)));
    else
      VU_TRY(graph.cell_table_counts.put(1, host::Value::int32(count)));
  }
  return host::Status();
}

host::Status panel_data_step(MatrixRun& run) {
  if (run.output_limits() == nullptr) return host::Status(kStatusNotFound);
  {
    host::Args setting;
    setting.int32(host::key::template_setting, 1);
    VU_TRY(host::set_attributes(run.compiled_template, setting));
  }
  if (!run.flags.drawn_from_tables()) return host::Status();
  const bool by = run.by_run();
  if (by) VU_TRY(split_by_groups(run));
  VU_TRY(read_cells_as_groups(run));
  VU_TRY(cell_tables(run));
  if (by) VU_TRY(read_by_groups(run));
  return host::Status();
}

}  // namespace

host::Status matrix_bind_and_scan_data(MatrixRun& run) {
  VU_TRY(run.check(bind_and_scan(run)));
  // A histogram whose variable holds only missing values has nothing to bin: nothing is
  // drawn, as in VUCHART, and that is no error of the step.
  if (run.flags.histogram_present && run.extents.x_min == AxisExtents::kLargest) {
    (void)host::message<msg::matrix::no_histogram_value>();
    return run.end_quietly();
  }
  return host::Status();
}

host::Status matrix_data_step(MatrixRun& run) { return run.check(panel_data_step(run)); }
