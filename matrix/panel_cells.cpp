/*
 * Counts the panel cells of each view group by running a summary engine over the input with the
 * panel variables as classes, so that a result row stands for one combination of their values.
 * Classes are added first, since they determine the row buffer's size, then the engine is prepared
 * and run once per group. Combinations holding a missing value are left out unless panel_missing
 * is set, and their rows are tallied for messages at the end. The counts go to GraphState, one
 * entry per group; a lattice also gets its distinct levels over the whole run in PanelCellCount.
 */
#include "matrix/panel_cells.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "template/data/collection_values.h"
#include "template/data/summary_engine.h"
#include "template/template_status.h"

namespace {

// Place of one panel variable's value within an engine result row, with its tally of missing rows.
struct PanelSlot {
  int64_t offset = 0;
  int32_t length = 0;
  bool numeric = true;
  std::string name;         // of the panel variable
  double missing_rows = 0;  // the rows whose value of it is missing
};

// A class value as a key of a value set: the bytes of a text, or the double of a number
// (with one key for both zeros).
std::string value_key(const unsigned char* row, const PanelSlot& slot) {
  if (!slot.numeric)
    return std::string(reinterpret_cast<const char*>(row + slot.offset), static_cast<size_t>(slot.length));
  double value = 0;
  std::memcpy(&value, row + slot.offset, sizeof value);
  // Negative zero equals 0 but has another bit pattern; the assignment makes the bytes alike,
  // without which one level would be counted twice.
  if (value == 0) value = 0;
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

class CellCounter {
 public:
  CellCounter(GraphState& state, PanelCellCount& count) : state_(state), count_(count) {}

  host::Status run() {
    // An existing count list is kept and added to, whereas the two vectors below start empty.
    if (!state_.cell_table_counts) VU_TRY(host::List::create(state_.cell_table_counts));
    state_.panel_view_groups.clear();
    state_.panel_cells.clear();
    if (count_.lattice) {
      VU_TRY(host::List::create(state_.panel_row_levels));
      VU_TRY(host::List::create(state_.panel_col_levels));
    }
    VU_TRY(engine_.create(nullptr, state_.input_data));
    VU_TRY(engine_.new_table(table_));
    VU_TRY(add_classes());
    // With no panel variables the row size is 0, and the buffer still gets 8 bytes.
    auto* row = static_cast<unsigned char*>(engine_.allocate(row_size_ > 0 ? row_size_ : 8));
    if (row == nullptr) return host::Status(kStatusOutOfMemory);
    if (count_.all_combinations) VU_TRY(engine_.table_flag(table_, summary::kTableAllCombinations));
    VU_TRY(engine_.prepare());
    while (host::view_next_group(state_.input_data)) VU_TRY(count_group(row));
    // These are distinct levels over all groups, not sums or maximums: groups with columns A, B
    // and B, C record 2 levels each, but the run has 3.
    if (count_.lattice) {
      count_.columns = static_cast<int64_t>(run_columns_.size());
      count_.rows = static_cast<int64_t>(run_rows_.size());
    }
    // Counting has read the view to its end, so it is set back for the next reader.
    VU_TRY(host::view_rewind(state_.input_data, host::RewindMode::FirstObservation));
    VU_TRY(engine_.release());
    tell_missing_rows();
    return {};
  }

 private:
  // Missing panel values are counted too: the input read cell by cell has a group for each
  // combination that holds one, which is a cell only under PANELBY MISSING.
  host::Status add_classes() {
    int32_t n = 0;
    VU_TRY(collection_count(state_.key_vars, n));
    for (int32_t j = 1; j <= n; ++j) {
      int32_t variable = 0;
      VU_TRY(list_int(state_.key_vars, j, variable));
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(state_.input_data, variable, &info));
      if (info == nullptr) return host::Status(kStatusNotFound);
      PanelSlot slot{row_size_, host::is_numeric(*info) ? 8 : std::max(info->length, 1),
                     host::is_numeric(*info), std::string(host::variable_name(*info))};
      VU_TRY(engine_.add_class(variable, summary::kClassOrderInternal, 1, table_, slot.offset));
      slots_.push_back(slot);
      // Each slot starts on a multiple of 8: a 5-byte text followed by a number gives offsets 0
      // and 8 and a row size of 16.
      row_size_ += summary::round_up8(slot.length);
    }
    return {};
  }

  static bool is_missing(const unsigned char* row, const PanelSlot& slot) {
    return summary::is_missing_class_cell(row, slot.offset, slot.length, slot.numeric);
  }
  bool holds_missing(const unsigned char* row) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [row](const PanelSlot& slot) { return is_missing(row, slot); });
  }

  // The rows a missing panel value leaves out (without PANELBY MISSING), once per step and
  // variable, over every BY group: the cells are formed here, before any plot reads its rows.
  void count_missing_rows(const unsigned char* row, double rows) {
    all_rows_ += rows;
    // A row is charged to each variable missing in it, so the tallies of two variables can add up
    // to more than the rows left out.
    for (PanelSlot& slot : slots_)
      if (is_missing(row, slot)) slot.missing_rows += rows;
  }
  void tell_missing_rows() const {
    std::set<std::string> told;
    for (const PanelSlot& slot : slots_) {
      // A variable listed twice in the panel has two slots with equal tallies; the set of names
      // keeps it to one message.
      if (slot.missing_rows == 0 || !told.insert(slot.name).second) continue;
      const std::string rows = std::to_string(static_cast<uint64_t>(slot.missing_rows));
      const std::string all = std::to_string(static_cast<uint64_t>(all_rows_));
      (void)host::message<msg::matrix::missing_value_leaves_out>(
          std::string_view(slot.name), std::string_view(rows), std::string_view(all),
          std::string_view("PANELBY"));
    }
  }

  host::Status count_group(unsigned char* row) {
    VU_TRY(engine_.run());
    VU_TRY(engine_.open_results(table_));
    int32_t cells = 0, left_out = 0;
    bool end = false;
    double frequency = 0;
    VU_TRY(engine_.first_row(table_, end, frequency));
    while (!end) {
      VU_TRY(engine_.row_data(table_, row));
      // The tally comes before the skip because all_rows_ must include the rows of kept cells too;
      // with panel_missing set nothing is tallied and no message follows.
      if (state_.panel_missing == 0) count_missing_rows(row, frequency);
      if (state_.panel_missing == 0 && holds_missing(row)) {
        ++left_out;
        // The skipping path has to advance the cursor itself, or the loop would stay on this row.
        VU_TRY(engine_.next_row(table_, end, frequency));
        continue;
      }
      ++cells;
      // The first panel variable supplies the column level and the last one the row level; with a
      // single variable both are the same value.
      if (count_.lattice && !slots_.empty()) {
        const std::string column = value_key(row, slots_.front()), line = value_key(row, slots_.back());
        run_columns_.insert(column);
        group_columns_.insert(column);
        run_rows_.insert(line);
        group_rows_.insert(line);
      }
      VU_TRY(engine_.next_row(table_, end, frequency));
    }
    if (count_.lattice) {
      // The group's level counts are stored before its sets are emptied for the next group, while
      // the run's sets keep growing.
      VU_TRY(state_.panel_row_levels.add(host::Value::int32(static_cast<int32_t>(group_rows_.size()))));
      VU_TRY(state_.panel_col_levels.add(host::Value::int32(static_cast<int32_t>(group_columns_.size()))));
      group_rows_.clear();
      group_columns_.clear();
    }
    VU_TRY(state_.cell_table_counts.add(host::Value::int32(cells)));
    // With 6 cells and 2 combinations left out, this list gets 8 and panel_cells gets 6; both stay
    // in step with the view's groups, one entry each.
    state_.panel_view_groups.push_back(cells + left_out);
    state_.panel_cells.push_back(cells);
    return engine_.close_results();
  }

  GraphState& state_;
  PanelCellCount& count_;
  summary::Engine engine_;
  int64_t table_ = 0;
  int64_t row_size_ = 0;
  std::vector<PanelSlot> slots_;  // of the panel variables, in panel order
  double all_rows_ = 0;
  std::set<std::string> run_columns_, run_rows_, group_columns_, group_rows_;
};

}  // namespace

host::Status matrix_count_panel_cells(GraphState& state, PanelCellCount& count) {
  CellCounter counter(state, count);
  return counter.run();
}
