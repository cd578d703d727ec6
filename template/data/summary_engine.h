// Calls of the host summary engine ("stat"/"summary") as the summary step and the
// percent totals pass make them, and the small rules both passes share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"

namespace summary {

// Host statistic codes.
enum HostStat : int32_t {
  kCount = 1,
  kSum = 8,
  kMean = 13,
  kStdDev = 17,
  kStdErr = 20,
  kUpperClm = 24,
  kLowerClm = 25,
  kLowerOneSided = 26,
  kUpperOneSided = 27,
  kMedian = 35,
};

// The levels of the percent totals; each procedure names the PCTLEVEL= code of each.
enum PctLevel : int32_t { kPctGraph = 1, kPctBy = 2, kPctCell = 3, kPctGroup = 4 };

// Where the BY groups of a run begin and end among the groups of the input view that the
// summary passes read. Every view group is a BY group when the procedure reads its BY groups
// as they are; the panel procedure reads one panel cell per view group, and in a BY run the
// view-group count of each BY group (state.panel_view_groups, in BY order) says where it ends.
class ByGroupWalk {
 public:
  host::Status start(GraphState& state, bool panel_cells);
  // At the start of each view group: true when it begins a BY group.
  bool begin_view_group() const { return seen_ == 0; }
  // At the end of each view group: true when it ends a BY group.
  bool end_view_group();

 private:
  bool per_view_group_ = true;
  std::vector<int32_t> cells_;  // view groups per BY group; empty: the whole view is one BY group
  size_t by_ = 0;
  int32_t seen_ = 0;
};

// The panel variables (state.key_vars) in panel order, each once.
host::Status panel_variables(GraphState& state, std::vector<int32_t>& out);

// The percent level's total closes at the end of this view group (a cell, or the end of a BY group).
inline bool level_ends(int32_t level, bool by_group_ends) {
  return level == kPctCell || (level == kPctBy && by_group_ends);
}
// The percent level changes at the start of this view group.
inline bool level_begins(int32_t level, bool by_group_begins) {
  return level == kPctCell || (level == kPctBy && by_group_begins);
}

// How the summary object orders the values of a class variable.
inline constexpr int32_t kClassOrderData = 1;
inline constexpr int32_t kClassOrderFormatted = 2;
inline constexpr int32_t kClassOrderInternal = 3;  // unformatted values
// Table flag: every combination of the class values, also those without rows.
inline constexpr int32_t kTableAllCombinations = 1;

struct ClassOrder {
  int32_t code;     // kClassOrderData, kClassOrderFormatted or kClassOrderInternal
  bool descending;  // the finished table is re-sorted descending
};
// Class order code of the category variable from the category order code.
ClassOrder category_class_order(int32_t category_order);
// Class order code of the group variable from the group order code (0: absent).
ClassOrder group_class_order(int32_t group_order, int32_t category_order);

inline int64_t round_up8(int64_t n) { return (n + 7) / 8 * 8; }

// Whether the class value at `offset` of a summary row is missing: a number's missing value, or
// a text of `length` blanks.
inline bool is_missing_class_cell(const unsigned char* row, int64_t offset, int32_t length, bool numeric) {
  if (numeric) {
    double value = 0;
    std::memcpy(&value, row + offset, sizeof value);
    return is_missing_value(value);
  }
  const auto* text = reinterpret_cast<const char*>(row + offset);
  return std::all_of(text, text + length, [](char c) { return c == ' '; });
}

// A summary object with the input, FREQ and WEIGHT set; released with the handle.
class Engine {
 public:
  host::Status create(HostObject* root, const GraphState& state);
  // A summary object over `input` alone, without FREQ or WEIGHT.
  host::Status create(HostObject* root, DataSetHandle* input);
  HostObject* get() const { return object_.get(); }
  host::Status release() { return object_.reset(); }

  host::Status new_table(int64_t& table);
  host::Status add_class(int32_t variable, int32_t order, int32_t include_missing, int64_t table,
                         int64_t offset);
  host::Status new_analysis(int64_t& handle, bool median);
  host::Status set_analysis(int64_t handle, int32_t variable, int64_t& variable_handle, bool median);
  host::Status request(int64_t handle, int32_t stat, int64_t variable_handle, int64_t offset, bool median);
  host::Status set_alpha(int64_t handle, double alpha);
  host::Status table_add(int64_t table, int64_t handle, bool median);
  host::Status new_carry_group();
  host::Status carry(int32_t variable, int64_t offset);
  host::Status table_option(int64_t table);
  // Asks for every combination of the class values (the panel cells of a lattice or sparse layout).
  host::Status table_flag(int64_t table, int32_t flag);
  host::Status prepare();
  // A run that fails gives the host's status; a positive status of the run is no failure.
  host::Status run();
  host::Status open_results(int64_t table);
  // end: true when there is no (further) row; frequency receives the row's count.
  host::Status first_row(int64_t table, bool& end, double& frequency);
  host::Status next_row(int64_t table, bool& end, double& frequency);
  host::Status row_data(int64_t table, void* buffer);
  host::Status close_results();
  // A zeroed block from the object's pool; null when memory runs out.
  void* allocate(int64_t size);

 private:
  host::Status row(uint32_t method, int64_t table, bool& end, double& frequency);
  host::Object object_;
};

// Category values of two result rows are the same: numeric as doubles (two missing values
// are equal, a missing and a present one differ), character by their bytes.
bool same_category(const unsigned char* a, const unsigned char* b, bool numeric, int32_t length);

}  // namespace summary
