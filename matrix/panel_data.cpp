/*
 * Puts the input into panel order, counts the panel cells of the BY groups and settles the columns
 * and rows of a page. PanelSort compares the data set's sort keys with the BY and key variables
 * and runs the sorts that state.panel_sort_mode calls for; each sort leaves its view in
 * state.input_data, where the next step picks it up. Stacked extents and the cell count come after
 * it, so they work on the sorted view. Results go back through run.flags and
 * run.panel_by_variables, and a failing step ends the sequence with its status.
 */
#include "matrix/panel_data.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "matrix/class_index_data.h"
#include "matrix/panel_cells.h"
#include "matrix/panel_grid.h"
#include "matrix/panel_layout.h"
#include "matrix_options.h"
#include "template/data/collection_values.h"
#include "template/data/render_binding.h"
#include "template/data/sorted_views.h"
#include "template/data/stacked_extents.h"
#include "template/data/summary_entries.h"

namespace {

constexpr int32_t kLargeCellCount = 1000;

// The SORT= codes of PANELBY that turn a class key round.
namespace sort_code = matrix_options::panelby::code;
constexpr PanelSortDescending kPanelSort{
    .descending = sort_code::sort_descending,
    .by_statistic = {sort_code::sort_descmean, sort_code::sort_descmedian, sort_code::sort_descfreq}};

// The sort step needs the manager in the record while it runs; the run keeps owning it.
class LentManager {
 public:
  // Lends only when the record has no manager yet and remembers that in lent_, so the destructor
  // detaches nothing that was there before.
  LentManager(GraphState& state, HostObject* manager) : state_(state), lent_(!state.render_manager) {
    if (lent_) (void)state_.render_manager.adopt(manager, host::ReleaseStyle::plain);
  }
  ~LentManager() {
    if (lent_) (void)state_.render_manager.detach();
  }
  // A copy would detach the manager a second time.
  LentManager(const LentManager&) = delete;
  LentManager& operator=(const LentManager&) = delete;

 private:
  GraphState& state_;
  bool lent_;
};

struct ByVariables {
  std::vector<int32_t> numbers;
  bool has_flags = false;
};

class PanelSort {
 public:
  PanelSort(HostObject* manager, GraphState& state, bool by_run)
      : manager_(manager), state_(state), by_run_(by_run) {}

  const std::vector<int32_t>& by_variables() const { return by_.numbers; }

  host::Status run() {
    if (by_run_) {
      int32_t count = 0;
      int32_t* numbers = nullptr;
      int32_t* flags = nullptr;
      const host::Status listed(host_get_variable_list(state_.input_data, &count, &numbers, &flags, 0, 0, 0,
                                                       host::kStatementByVariableList));
      if (listed.host_failure()) return listed;
      if (numbers != nullptr && count > 0) by_.numbers.assign(numbers, numbers + count);
      by_.has_flags = flags != nullptr;
    }
    // These three calls fill formatted_, marked_sorted_ and key_count_, which already_in_order(),
    // the choice of sorts and sort_failed() rely on.
    VU_TRY(data_key_variables_have_format(state_, formatted_));
    VU_TRY(read_sort_information());
    VU_TRY(collection_count(state_.key_vars, key_count_));
    const bool in_order = already_in_order();
    const int32_t mode = state_.panel_sort_mode;
    // Rows already in order need no reordering; only formatted key variables still ask for the
    // class index pass.
    if (in_order && mode == kPanelOrderAuto) return formatted_ ? sort(kSortClassIndex) : host::Status();
    if (mode == kPanelOrderData) return sort(kSortClassIndex);
    if (mode == kPanelOrderAuto || mode == kPanelOrderUnformatted) {
      // Formatted keys take two passes, kSortViewOnly and then kSortClassIndex on the view it
      // left; without formats one plain sort is enough.
      VU_TRY(sort(formatted_ ? kSortViewOnly : kSortPlain));
      return formatted_ ? sort(kSortClassIndex) : host::Status();
    }
    // The other modes take three steps that build on each other: the class index sort, the index
    // data made from its view, and a sort of that data by kSortIndexColumns.
    VU_TRY(sort(kSortClassIndex));
    DataSetHandle* indexed = nullptr;
    if (matrix_build_class_index_data(manager_, state_.input_data, state_, indexed).failed())
      return sort_failed();
    replace_input(indexed);
    return sort(kSortIndexColumns);
  }

 private:
  host::Status read_sort_information() {
    std::vector<int32_t> keys;
    VU_TRY(host::dataset_sort_keys(state_.input_data, &keys));
    marked_sorted_ = !keys.empty();
    state_.sort_keys = keys;
    state_.sort_key_count = static_cast<int32_t>(keys.size());
    return {};
  }

  // Sorted first by the BY variables and then by the key variables, one after the other.
  bool already_in_order() const {
    // With BY variable 3 and key variable 5, sort keys 3, 5 or 3, 5, 8 pass and 5, 3 does not.
    // Without flags the sign of a BY variable has to match, so 3 and -3 differ; the key variables
    // are compared without regard to direction.
    const std::vector<int32_t>& keys = state_.sort_keys;
    const int64_t key_total = static_cast<int64_t>(keys.size());
    if (!marked_sorted_ || key_total < key_count_) return false;
    size_t next = 0;
    if (!by_.has_flags) {
      for (int32_t variable : by_.numbers) {
        if (next >= keys.size() || keys[next] != variable) return false;
        ++next;
      }
    } else {
      // Only the last k BY variables, by absolute value, against the first k sort keys.
      const int64_t k = key_total - key_count_;
      // For sort keys 4, 7, 2 and one key variable, k is 2: BY variables 9, 4, 7 match by their
      // last two, and the key variable is then looked for at the third sort key. More leading sort
      // keys than BY variables cannot match.
      const int64_t by_count = static_cast<int64_t>(by_.numbers.size());
      if (k > by_count) return false;
      for (int64_t i = 0; i < k; ++i)
        if (std::abs(by_.numbers[static_cast<size_t>(by_count - k + i)]) !=
            std::abs(keys[static_cast<size_t>(i)]))
          return false;
      next = static_cast<size_t>(k > 0 ? k : 0);
    }
    // List positions count from 1. An entry that cannot be read counts as out of order, which
    // leads to a sort instead of an error.
    for (int32_t j = 1; j <= key_count_; ++j, ++next) {
      int32_t variable = 0;
      if (next >= keys.size() || list_int(const_cast<GraphState&>(state_).key_vars, j, variable).failed() ||
          variable != std::abs(keys[next]))
        return false;
    }
    return true;
  }

  // Picks the message by whether the data set claimed a sort order long enough for the key
  // variables, and turns whatever status the sort had into a user error.
  host::Status sort_failed() const {
    const bool marked = marked_sorted_ && static_cast<int64_t>(state_.sort_keys.size()) >= key_count_;
    if (!marked)
      (void)host::message<msg::matrix::panel_sort_failed>();
    else if (by_run_ && !by_.has_flags)
      (void)host::message<msg::matrix::marked_sorted_by_panel_sort_failed>();
    else
      (void)host::message<msg::matrix::marked_sorted_panel_sort_failed>();
    return host::Status::user_error();
  }

  // The sorted view replaces the input; a view this step made before is finished.
  void replace_input(DataSetHandle* view) {
    // The comparison keeps a view that is put in again from being finished while it is still the
    // input.
    if (state_.owned_input != nullptr && state_.owned_input != view)
      (void)host::view_finish(state_.owned_input);
    state_.owned_input = view;
    state_.input_data = view;
  }

  host::Status sort(int32_t type) {
    const std::vector<int32_t> by = by_.numbers;
    DataSetHandle* view = nullptr;
    // replace_input() is reached only after success, so a failed sort does not finish the view
    // made before it.
    if (sort_data_by_keys(state_, std::span<const int32_t>(by), type, view, kPanelSort).failed())
      return sort_failed();
    replace_input(view);
    return {};
  }

  HostObject* manager_;
  GraphState& state_;
  const bool by_run_;
  ByVariables by_;
  bool formatted_ = false;
  bool marked_sorted_ = false;
  int32_t key_count_ = 0;
};

// The run keeps its grid in 32 bits: a count clamped to what a statement may give.
int32_t as_count(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kLargestCount)); }

host::Status count_and_size(MatrixRun& run) {
  GraphState& state = run.graph;
  MatrixRunFlags& flags = run.flags;
  const bool lattice = flags.layout_code == kLayoutLattice;
  PanelCellCount count{.lattice = lattice, .all_combinations = lattice || flags.sparse};
  VU_TRY(matrix_count_panel_cells(state, count));
  if (lattice) {
    flags.lattice_columns = as_count(count.columns);
    flags.lattice_rows = as_count(count.rows);
  }
  int32_t groups = 0;
  VU_TRY(collection_count(state.cell_table_counts, groups));
  if (groups == 0) return {};  // the grid keeps the PANELBY values
  // One grid serves the whole run, so the largest group decides: groups of 4, 9 and 6 cells give
  // 9.
  int64_t largest = 0;
  for (int32_t g = 1; g <= groups; ++g) {
    int32_t cells = 0;
    VU_TRY(list_int(state.cell_table_counts, g, cells));
    largest = std::max<int64_t>(largest, cells);
  }
  const OutputLimits* limits = run.output_limits();
  if (limits == nullptr) return host::Status(kStatusNotFound);
  const int64_t allowed = limits->max_panels;
  // A count equal to the limit still passes.
  if (allowed < largest) {
    (void)host::message<msg::matrix::too_many_panel_cells>(largest);
    return host::Status::user_error();
  }
  if (largest >= kLargeCellCount && allowed >= kLargeCellCount)
    (void)host::message<msg::matrix::many_panel_cells>();
  PanelGridRequest request;
  request.layout_code = flags.layout_code;
  request.one_panel = flags.one_panel;
  request.columns = flags.columns;
  request.rows = flags.rows;
  request.largest_cells = largest;
  request.lattice_columns = flags.lattice_columns;
  request.lattice_rows = flags.lattice_rows;
  const PanelGrid grid = matrix_compute_panel_grid(request);
  if (grid.reduced_to_levels) (void)host::message<msg::matrix::too_many_columns_or_rows>();
  // These fields held the PANELBY values until now; a second call would take the computed sizes
  // for given ones.
  flags.columns = as_count(grid.columns);
  flags.rows = as_count(grid.rows);
  flags.design_shape = grid.design_shape;
  return {};
}

// Frequency charts alone: the response axis shows whole numbers.
host::Status mark_integer_response(GraphState& state, const MatrixRunFlags& flags) {
  if (!flags.summarised_present) return {};
  int32_t n = 0;
  VU_TRY(collection_count(state.summary_stats, n));
  for (int32_t i = 1; i <= n; ++i) {
    int32_t stat = 0;
    VU_TRY(list_int(state.summary_stats, i, stat));
    // One statistic other than the frequency is enough to leave the axis as it is.
    if (stat != kStatFrequency) return {};
  }
  // The response axis shows whole numbers: the axis statements' INTEGER bit.
  state.set_flag(matrix_options::colaxis::flag::integer);
  return {};
}

}  // namespace

host::Status matrix_sort_and_size_panels(MatrixRun& run) {
  GraphState& state = run.graph;
  {
    // The block ends the loan before the later steps, and on an early return as well. The BY
    // variables are copied out because the sort object goes with it.
    LentManager lent(state, run.manager.get());
    PanelSort sort(run.manager.get(), state, run.by_run());
    VU_TRY(sort.run());
    run.panel_by_variables = sort.by_variables();
  }
  if (state.has_stacked_bars != 0) VU_TRY(data_compute_stacked_extents(state, run.extents, kStackSortKeys));
  VU_TRY(count_and_size(run));
  return mark_integer_response(state, run.flags);
}

host::Status matrix_prepare_panel_data(MatrixRun& run) { return run.check(matrix_sort_and_size_panels(run)); }
