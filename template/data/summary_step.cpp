/*
 * Drives the summary step from the plot lists to one table reference per BY group. run reads the
 * plots, makes the category ordering pass, sets up the engine and hands over to by_loop, which
 * publishes a table for each group, lets summarize_group feed it row by row and records its
 * reference. Errors are held back while a group or the whole run is being closed, so the closing
 * calls still happen and the first error is the one returned. StackPair at the end keeps the sums
 * behind the stacked extents.
 */
#include "template/data/summary_step.h"

#include "template/data/summary_step_internal.h"

namespace summary_step_detail {

// The response list sets the number of plots. The parallel lists are read at the same 1-based
// positions, and a missing entry reads as 0.
host::Status SummaryStep::read_plots() {
  int32_t count = 0;
  VU_TRY(collection_count(state_.summary_responses, count));
  plots_.resize(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    Plot& p = plots_[static_cast<size_t>(i - 1)];
    VU_TRY(list_int(state_.summary_responses, i, p.response));
    VU_TRY(list_int(state_.summary_stats, i, p.stat));
    VU_TRY(list_int(state_.summary_kinds, i, p.kind));
    VU_TRY(list_int(state_.summary_axes, i, p.axis));
    VU_TRY(list_int(state_.summary_label_flags, i, p.label_flag));
    host::Value value;
    bool found = false;
    if (state_.summary_limits) {
      VU_TRY(state_.summary_limits.get(i, value, found));
      // The plot points at the LimitSpec itself, not at a copy, so what process_row writes there
      // is seen by the columns that read it.
      if (found) p.limits = static_cast<LimitSpec*>(value.as_pointer());
    }
    if (p.kind == kSummaryBar) any_bar_ = true;
  }
  // stacks_ runs parallel to plots_: widen_extents uses one index for both.
  stacks_.assign(plots_.size(), {});
  carried_ = {&state_.carried_vars,       &state_.plot_carried_vars, &state_.ref_value_columns,
              &state_.ref_label_columns,  &state_.drop_line_vars,    &state_.inset_vars,
              &state_.plot_carried_vars2, &state_.axis_table_vars};
  return {};
}

host::Status SummaryStep::summarize_group(HostAtom reference) {
  VU_TRY(engine_.run());
  VU_TRY(engine_.open_results(table_));
  bool end = true;
  double frequency = 0;
  VU_TRY(engine_.first_row(table_, end, frequency));
  // begin_view_group runs for each group whatever the percent level, and the index has to move
  // before the first row asks for its total.
  if (summary::level_begins(state_.pct_level, by_groups_.begin_view_group())) ++total_index_;
  int32_t rows = 0;
  while (!end) {
    VU_TRY(engine_.row_data(table_, row_));
    VU_TRY(process_row(row_, frequency));
    note_drawn(row_);
    ++rows;
    VU_TRY(engine_.next_row(table_, end, frequency));
  }
  host::Args commit;
  commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
  VU_TRY(data_.invoke(host::method::commit, commit));
  // Set only after a successful commit, so a failed group keeps the 0 that by_loop gave it.
  group_rows_ = rows;
  (void)reference;
  return {};
}

host::Status SummaryStep::by_loop() {
  extents_.reset();
  VU_TRY(host::set_manager_state(manager_, host::ManagerState::running));
  const HostAtom table_class = host::make_atom("base.document.table");
  VU_TRY(start_missing_count());
  while (host::view_next_group(state_.input_data)) {
    // The maps are used up in group order, one per BY group; a group beyond the last map gets none
    // and its sort keys become 0.
    if (cat_sort_wanted_)
      cat_sort_current_ =
          cat_sort_next_ < cat_sort_maps_.size() ? &cat_sort_maps_[cat_sort_next_++] : nullptr;
    HostAtom reference = nullptr;
    host::Args publish;
    publish.out_object(host::key::positional)
        .object(host::key::data, data_.get())
        .atom(host::key::compiled, table_class)
        .atom(host::key::name, host::make_atom("Summary"))
        .atom(host::key::label, host::make_atom("Summary Data"))
        .result_location(host::key::location, &reference)
        .flag32(host::key::final, 1);
    VU_TRY(host::invoke(manager_, host::method::publish, publish));
    HostObject* output = publish.result(0).as_object();
    group_rows_ = 0;
    // The status is kept rather than returned at once, because the group must still be ended, its
    // output taken and its results closed.
    host::Status status = summarize_group(reference);
    if (status.ok()) status = count_missing_rows();
    (void)by_groups_.end_view_group();
    if (output != nullptr) {
      host::Args take;
      take.object(host::key::positional, output);
      const host::Status taken = host::invoke(manager_, host::method::take_result, take);
      if (status.ok()) status = taken;
    }
    if (status.ok() && state_.pct_level == summary::kPctGroup) group_new_unit_ = true;
    // resort can replace the reference, so it comes before the reference is recorded.
    if (status.ok() && group_rows_ > 0 && orders_by_response(state_.category_order) &&
        state_.order_column != nullptr && reference != nullptr)
      status = resort(reference);
    // A group without rows still adds a null entry, which keeps the list in step with the BY
    // groups.
    if (status.ok()) status = result_.add(host::Value::atom(group_rows_ > 0 ? reference : nullptr));
    // The group's last stacks are closed here: the next group starts its own.
    if (extents_flag_ && state_.group_var != 0 && stacking_ && any_bar_) flush_stacks();
    stack_previous_known_ = false;
    // The results are closed before either status is tested, and the earlier failure is reported
    // first.
    const host::Status closed = engine_.close_results();
    VU_TRY(status);
    VU_TRY(closed);
    VU_TRY(tell_nothing_drawn());
  }
  tell_missing_rows();
  return {};
}

host::Status SummaryStep::run() {
  VU_TRY(host::object_root(root_));
  VU_TRY(read_plots());
  host::Status status = category_order_pass();
  if (status.ok()) status = set_up();
  if (status.ok()) status = by_loop();
  // The manager returns to idle after a failure too; a failed reset is reported only when nothing
  // failed before it.
  const host::Status reset = host::set_manager_state(manager_, host::ManagerState::idle);
  if (status.ok()) status = reset;
  // cat_sort_current_ points into this vector, so it is cleared only once the loop is done.
  cat_sort_maps_.clear();
  (void)formatted_values_.reset();
  for (Plot& plot : plots_) (void)plot.totals.reset();
  (void)data_.reset();
  (void)engine_.release();
  (void)probe_.release();
  (void)missing_count_.release();
  return status;
}

}  // namespace summary_step_detail

using summary_step_detail::SummaryStep;

// Values of opposite sign stack away from zero separately: 3, -2 and 4 give positive 7 and
// negative -2. kNone marks that no negative value has come yet.
void StackPair::add(double v) {
  used = true;
  if (v >= 0)
    positive = range_safe::held_sum(positive, v);
  else
    negative = negative == kNone ? v : range_safe::held_sum(negative, v);
}

// With sums 7 and -2 the range widens to -2 and 7. Without a negative value the low end is tested
// against the positive sum, not 0; a stack of negatives alone still brings 0 in as its high end.
void StackPair::flush(double& low, double& high) {
  if (used) {
    low = std::min(low, negative != kNone ? negative : positive);
    high = std::max(high, positive);
  }
  *this = StackPair{};
}

host::Status data_summarize_plot_data(HostObject* manager, GraphState& state, AxisExtents& extents,
                                      host::List& result_list, int32_t extents_flag,
                                      const SummaryStepTable& table, const SummaryPlaces& places) {
  SummaryStep step(manager, state, extents, result_list, extents_flag, table, places);
  return step.run();
}
