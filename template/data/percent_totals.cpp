/*
 * Runs a summary over the view, one view group at a time, and adds its statistic into the unit
 * totals that percent shares are divided by. data_compute_percent_totals defines the class
 * variables and the analysis, sizes its row buffers from that layout, then runs the engine for
 * each view group and walks the result rows. UnitTotals keeps one running sum and closes it where
 * the percent level ends a unit; the closed totals are appended together at the end. The
 * definition has to come first, because it fixes the offsets the row reader uses.
 */
#include "template/data/percent_totals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "host/dataset.h"
#include "host/render_objects.h"
#include "template/data/range_safe.h"
#include "template/data/summary_engine.h"
#include "template/template_status.h"

namespace {

// The totals are kept scaled (range_safe::ScaledTotal): a unit's total may lie beyond the
// double range although every share of it fits. They reach the list when the pass ends, all
// in one unit of 2^exponent, so that the summary step can take the shares.
struct UnitTotals {
  range_safe::ScaledTotal sum;
  double largest_share = 0;
  double largest_value = -std::numeric_limits<double>::max();
  bool decimals_wanted = false;
  std::vector<range_safe::ScaledTotal> closed;

  void close() {
    // Has to precede the reset below, since the share is taken against the sum being closed.
    if (decimals_wanted && sum.sum() != 0) largest_share = std::max(largest_share, sum.share(largest_value));
    closed.push_back(sum);
    sum = {};
  }
  host::Status append(host::List& totals, int32_t& exponent) const {
    exponent = 0;
    // The largest exponent becomes the common unit, so scaling only ever shrinks a sum and cannot
    // overflow. With exponents 0 and 64, the first sum is stored times 2^-64 and the second
    // unchanged.
    for (const range_safe::ScaledTotal& total : closed) exponent = std::max(exponent, total.exponent());
    for (const range_safe::ScaledTotal& total : closed)
      VU_TRY(totals.add(host::Value::real(std::ldexp(total.sum(), total.exponent() - exponent))));
    return {};
  }
};

}  // namespace

// A largest share of 0.004 gets three decimals and prints as 0.400%. A share of 0, as when no unit
// had a total, falls through to 4.
int32_t percent_decimals_for_share(double r) {
  if (r >= 0.1) return 1;
  if (r >= 0.01) return 2;
  if (r >= 0.001) return 3;
  return 4;
}

host::Status data_compute_percent_totals(HostObject* manager, GraphState& state, int32_t statistic,
                                         int32_t response, int32_t pct_level, host::List& totals,
                                         int32_t& total_exponent, bool panel_cells) {
  total_exponent = 0;
  HostObject* root = nullptr;
  VU_TRY(host::object_root(root));
  summary::Engine engine;
  VU_TRY(engine.create(root, state));

  int64_t table = 0;
  int64_t offset = 0;
  bool category_numeric = true;
  int32_t category_length = 8;
  int64_t category_offset = 0;
  std::vector<int32_t> panels;
  // Adds one class variable and moves `offset` past its value in the result row, so the order of
  // the calls is the row layout. The category's place, type and length are noted on the way for
  // the run comparison in read_group.
  auto add_class = [&](uint32_t variable, int32_t order, int32_t include_missing,
                       bool is_category) -> host::Status {
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(state.input_data, static_cast<int32_t>(variable), &info));
    const bool numeric = info->type == kVarNumeric;
    const int32_t length = numeric ? 8 : info->length;
    VU_TRY(engine.add_class(static_cast<int32_t>(variable), order, include_missing, table, offset));
    if (is_category) {
      category_numeric = numeric;
      category_length = length;
      category_offset = offset;
    }
    offset += summary::round_up8(length);
    return {};
  };
  auto is_panel = [&](uint32_t variable) {
    return std::find(panels.begin(), panels.end(), static_cast<int32_t>(variable)) != panels.end();
  };
  auto define = [&]() -> host::Status {
    VU_TRY(engine.new_table(table));
    // The panel procedure's cells take the same class variables as its summary tables, so
    // that a total covers exactly the rows whose shares are drawn.
    if (panel_cells) {
      VU_TRY(summary::panel_variables(state, panels));
      for (const int32_t variable : panels)
        VU_TRY(add_class(static_cast<uint32_t>(variable), summary::kClassOrderInternal, state.panel_missing,
                         static_cast<uint32_t>(variable) == state.category_var));
    }
    // A panel variable is already in the table, so it is not added a second time; if it is also
    // the category, the loop above has noted its place. Without panel cells `panels` is empty and
    // this test passes.
    if (!is_panel(state.category_var))
      VU_TRY(add_class(state.category_var, summary::category_class_order(state.category_order).code,
                       state.include_missing, true));
    if (state.group_var != 0 && state.group_var != state.category_var && !is_panel(state.group_var)) {
      const summary::ClassOrder order =
          summary::group_class_order(static_cast<int32_t>(state.group_order), state.category_order);
      VU_TRY(add_class(state.group_var, order.code, state.include_missing, false));
    }
    int64_t analysis = 0, variable = 0;
    VU_TRY(engine.new_analysis(analysis, false));
    VU_TRY(engine.set_analysis(analysis, response, variable, false));
    VU_TRY(engine.request(analysis, statistic, variable, offset, false));
    VU_TRY(engine.table_add(table, analysis, false));
    return engine.prepare();
  };
  if (host::Status s = define(); s.failed()) return s;
  // After define() the offset stands just past the last class value, which is where the statistic
  // was requested. The row buffer therefore needs eight bytes more, for one double.
  const int64_t statistic_offset = offset;
  auto* row = static_cast<unsigned char*>(engine.allocate(offset + 8));
  auto* previous = static_cast<unsigned char*>(engine.allocate(category_length));
  summary::ByGroupWalk by_groups;
  if (host::Status s = by_groups.start(state, panel_cells); s.failed()) return s;
  if (row == nullptr || previous == nullptr) return host::Status(kStatusOutOfMemory);

  UnitTotals unit;
  unit.decimals_wanted = state.pct_decimals_given == 0;
  // These two flags decide when a category run starts: no unit is closed before the first row, and
  // a pending new unit closes the old one even if the next view group opens with the same
  // category. Rows A, A, B close a unit at B; B's own unit closes at the next group's first row or
  // after the last group.
  bool have_previous = false;
  bool new_unit_pending = false;
  const bool count_from_frequency = state.include_missing != 0 && statistic == summary::kCount;
  // One BY group's rows. Every call is checked: a total built from a failed read would be
  // drawn as a wrong percentage.
  auto read_group = [&]() -> host::Status {
    VU_TRY(engine.open_results(table));
    bool end = true;
    double frequency = 0;
    host::Status read = engine.first_row(table, end, frequency);
    while (read.ok() && !end) {
      read = engine.row_data(table, row);
      if (read.failed()) break;
      double d;
      std::memcpy(&d, row + statistic_offset, sizeof d);
      // Counts that include missing categories use the row's frequency. The row itself is still
      // read, because the category is taken from it.
      if (count_from_frequency) d = frequency;
      const bool present = !is_missing_value(d);
      if (present) unit.largest_value = std::max(unit.largest_value, std::fabs(d));
      if (pct_level == summary::kPctGroup) {
        if (have_previous &&
            (new_unit_pending ||
             !summary::same_category(row + category_offset, previous, category_numeric, category_length))) {
          unit.close();
        }
        std::memcpy(previous, row + category_offset, static_cast<size_t>(category_length));
        have_previous = true;
        new_unit_pending = false;
      }
      read = engine.next_row(table, end, frequency);
      // Added after a possible close above, so the row that starts a new category counts in the
      // new unit. The absolute value keeps the total non-negative, as ScaledTotal requires;
      // missing statistics add nothing.
      if (present) unit.sum.add(std::fabs(d));
    }
    // Asked once per view group, before the read status is looked at, so the walk stays in step
    // with the view. With panel cells several view groups can make up one BY group.
    const bool by_group_ends = by_groups.end_view_group();
    if (read.ok() && summary::level_ends(pct_level, by_group_ends)) unit.close();
    if (pct_level == summary::kPctGroup) new_unit_pending = true;
    const host::Status closed = engine.close_results();
    // The results are closed even after a failed read, and the read's failure is the one reported.
    return read.failed() ? read : closed;
  };
  host::Status passed = host::set_manager_state(manager, host::ManagerState::running);
  while (passed.ok() && host::view_next_group(state.input_data)) {
    passed = engine.run();
    if (passed.failed()) break;
    passed = read_group();
  }
  // GRAPH and GROUP close their last total here.
  if (passed.ok() && pct_level != summary::kPctBy && pct_level != summary::kPctCell) unit.close();
  // The totals of the units closed so far, also after a failed run.
  const host::Status appended = unit.append(totals, total_exponent);
  if (passed.ok()) passed = appended;
  if (passed.ok() && unit.decimals_wanted)
    state.pct_decimals = percent_decimals_for_share(unit.largest_share);
  // From here on the steps run whatever happened before, so that the manager is set idle, the view
  // rewound and the engine released after a failure too. The first failure in order is what the
  // caller gets.
  const host::Status reset = host::set_manager_state(manager, host::ManagerState::idle);
  const host::Status rewound = host::view_rewind(state.input_data, host::RewindMode::FirstObservation);
  const host::Status released = engine.release();
  for (const host::Status& step : {reset, rewound, released})
    if (passed.ok()) passed = step;
  return passed;
}
