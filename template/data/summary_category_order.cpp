/*
 * Ranks categories by a statistic of their response and sorts summary tables to match.
 * category_order_pass runs a summary of its own over each group of the input view and keeps one
 * map from category value to statistic per group. Once that pass has fully succeeded,
 * cat_sort_wanted_ makes resort_opened look for the _CAT_SORT_ column too. resort opens a finished
 * table, resort_opened sorts it, and publish_sorted publishes the sorted data and has its location
 * written to the caller's reference.
 */
#include "template/data/summary_step_internal.h"

namespace summary_step_detail {

host::Status SummaryStep::category_order_pass() {
  // With nothing to order by, or with a group variable that is absent or is the category itself,
  // the pass succeeds without touching the maps or cat_sort_wanted_.
  if (!orders_by_response(state_.category_order) || state_.order_column == nullptr || state_.group_var == 0 ||
      state_.group_var == state_.category_var)
    return {};
  int32_t variable = 0;
  if (state_.order_source_var != nullptr)
    VU_TRY(host::find_variable(state_.input_data, host::atom_text(state_.order_source_var), &variable));
  // kSum also serves the codes that the switch does not list. Percent ranks by the undivided sum,
  // or by the row count when there is no response variable.
  int32_t stat = summary::kSum;
  switch (state_.order_stat) {
    case kStatMean: stat = summary::kMean; break;
    case kStatFrequency: stat = summary::kCount; break;
    case kStatPercent: stat = variable != 0 ? summary::kSum : summary::kCount; break;
    case kStatMedian: stat = summary::kMedian; break;
    default: break;
  }
  const bool median = stat == summary::kMedian;
  Engine engine;
  VU_TRY(engine.create(root_, state_));
  const VarInfo* info = nullptr;
  VU_TRY(host::get_variable(state_.input_data, static_cast<int32_t>(state_.category_var), &info));
  const bool numeric = info->type == kVarNumeric;
  const int32_t length = numeric ? 8 : info->length;
  int64_t table = 0, analysis = 0, handle = 0;
  // The category value starts at byte 0 and the statistic follows at the next multiple of 8. A
  // 12-byte text gives offset 16 and a 24-byte row; a number gives offset 8 and a 16-byte row.
  const int64_t stat_offset = summary::round_up8(length);
  VU_TRY(engine.new_table(table));
  // The 3 is kClassOrderInternal. Row order has no effect on the ranking, because the values are
  // stored by category key.
  VU_TRY(engine.add_class(static_cast<int32_t>(state_.category_var), 3, state_.include_missing, table, 0));
  VU_TRY(engine.new_analysis(analysis, median));
  VU_TRY(engine.set_analysis(analysis, variable, handle, median));
  VU_TRY(engine.request(analysis, stat, handle, stat_offset, median));
  VU_TRY(engine.table_add(table, analysis, median));
  auto* row = static_cast<unsigned char*>(engine.allocate(stat_offset + 8));
  if (row == nullptr) return host::Status(kStatusOutOfMemory);
  VU_TRY(engine.prepare());
  cat_sort_maps_.clear();
  // One map per BY group; every call is checked, so that no group is ordered by values that
  // could not be read.
  auto read_group = [&](host::Map& current) -> host::Status {
    // After a successful open the results are closed even when reading a row fails, and the
    // reading failure is the one returned. A category with a missing statistic gets no map entry.
    VU_TRY(engine.open_results(table));
    bool end = true;
    double frequency = 0;
    host::Status status = engine.first_row(table, end, frequency);
    while (status.ok() && !end) {
      status = engine.row_data(table, row);
      if (status.failed()) break;
      const double value = cell(row, stat_offset);
      if (!is_missing_value(value)) {
        const host::Value key =
            numeric ? host::Value::real(cell(row, 0))
                    : host::Value::atom(host::make_atom(
                          trimmed({reinterpret_cast<const char*>(row), static_cast<size_t>(length)})));
        status = current.add(key, host::Value::real(value));
        if (status.failed()) break;
      }
      status = engine.next_row(table, end, frequency);
    }
    const host::Status closed = engine.close_results();
    return status.failed() ? status : closed;
  };
  host::Status passed = host::set_manager_state(manager_, host::ManagerState::running);
  // The status is tested first, so no group is fetched after a failure. The map is stored before
  // the run, which makes back() the current group's map and keeps the maps in view-group order.
  while (passed.ok() && host::view_next_group(state_.input_data)) {
    host::Map map;
    passed = host::Map::create(map, root_);
    if (passed.failed()) break;
    cat_sort_maps_.push_back(std::move(map));
    passed = engine.run();
    if (passed.failed()) break;
    passed = read_group(cat_sort_maps_.back());
  }
  // These three steps run after a failed loop as well, so that the manager returns to idle, the
  // view is back at its first observation and the engine is released. The earliest failure wins.
  const host::Status reset = host::set_manager_state(manager_, host::ManagerState::idle);
  const host::Status rewound = host::view_rewind(state_.input_data, host::RewindMode::FirstObservation);
  const host::Status released = engine.release();
  for (const host::Status& step : {reset, rewound, released})
    if (passed.ok()) passed = step;
  VU_TRY(passed);
  cat_sort_wanted_ = true;
  return {};
}

// Re-sorts the group's summary table by its ordering column into a table of its own; the
// reference then names the sorted table. Every step is checked: a failing one ends the run
// rather than drawing the categories in the wrong order.
host::Status SummaryStep::resort(HostAtom& reference) {
  host::Args open;
  open.atom(host::key::location, reference)
      .out_kind(host::key::dataset_handle, kArgRawPointer)
      .int32(host::key::open_mode, 1);
  VU_TRY(host::invoke(manager_, host::method::open, open));
  auto* opened = static_cast<DataSetHandle*>(open.result_of(host::key::dataset_handle).as_pointer());
  if (opened == nullptr) return {};
  // The table is closed whether or not the sort succeeds, and a sort failure takes precedence over
  // a close failure.
  host::Status status = resort_opened(opened, reference);
  host::Args close;
  close.pointer(host::key::dataset_handle, opened);
  const host::Status closed = host::invoke(manager_, host::method::close, close);
  return status.failed() ? status : closed;
}

host::Status SummaryStep::resort_opened(DataSetHandle* opened, HostAtom& reference) {
  int32_t column = 0, cat_sort = 0;
  VU_TRY(host::find_variable_in(opened, host::atom_text(state_.order_column), &column));
  if (cat_sort_wanted_) VU_TRY(host::find_variable_in(opened, "_CAT_SORT_", &cat_sort));
  // Without the ordering column the table stays as it is and the reference keeps its old value.
  if (column == 0) return {};
  DataSetHandle* sorted = nullptr;
  // When _CAT_SORT_ was found it goes ahead of the ordering column; otherwise the ordering column
  // is passed alone, with 0 for the second variable.
  VU_TRY(cat_sort != 0 ? sort_data_by_two_vars(opened, cat_sort, column, descending_, sorted)
                       : sort_data_by_two_vars(opened, column, 0, descending_, sorted));
  host::Status status = publish_sorted(sorted, reference);
  const host::Status finished = host::view_finish(sorted);
  return status.failed() ? status : finished;
}

host::Status SummaryStep::publish_sorted(DataSetHandle* sorted, HostAtom& reference) {
  host::Object data;
  host::Args none;
  VU_TRY(host::create_object("rvx", "data", none, data, host::ReleaseStyle::plain, manager_));
  host::Args attach;
  attach.pointer(host::key::dataset_handle, sorted);
  VU_TRY(data.invoke(host::method::attach_data, attach));
  host::Args publish;
  publish.out_object(host::key::positional)
      .object(host::key::data, data.get())
      .atom(host::key::compiled, host::make_atom("base.datastep.table"))
      .atom(host::key::name, host::make_atom("Internal"))
      .atom(host::key::label, host::make_atom("Internal"))
      .result_location(host::key::location, &reference);
  VU_TRY(host::invoke(manager_, host::method::publish, publish));
  host::Args run;
  // Commit follows only a successful run, but take_result below is called in either case, since
  // publishing has already produced the object in result 0.
  host::Status status = data.invoke(host::method::run, run);
  if (status.ok()) {
    host::Args commit;
    commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
    status = data.invoke(host::method::commit, commit);
  }
  host::Args take;
  take.object(host::key::positional, publish.result(0).as_object());
  const host::Status taken = host::invoke(manager_, host::method::take_result, take);
  return status.failed() ? status : taken;
}

}  // namespace summary_step_detail
