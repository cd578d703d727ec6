#include "matrix/read_variables.h"

#include <algorithm>
#include <cstdlib>

#include "host/dataset.h"
#include "host/messages.h"
#include "template/data/collection_values.h"

host::Status matrix_read_variable_list(DataSetHandle* table, GraphState& state, std::vector<int32_t>& out) {
  out.clear();
  // The class-index columns stand in for the panel variables; a statistic order puts the
  // statistic's column before them. Every one is read: cells whose statistics tie are told
  // apart by the columns after it.
  host::List& source = state.class_index_columns ? state.class_index_columns : state.key_vars;
  int32_t n = 0;
  VU_TRY(collection_count(source, n));
  const std::vector<int32_t>& keys = state.sort_keys;
  // Only the keys the sort recorded are read, never past the end of the list.
  const size_t key_count = std::min(keys.size(), static_cast<size_t>(std::max(state.sort_key_count, 0)));
  size_t position = key_count;  // of the previous variable's sort key; none yet
  for (int32_t j = 1; j <= n; ++j) {
    int32_t variable = 0;
    VU_TRY(list_int(source, j, variable));
    if (j == 1) {
      position = 0;
      while (position < key_count && std::abs(keys[position]) != variable) ++position;
    } else if (position < key_count) {
      ++position;
    }
    const bool descending = position < key_count && keys[position] < 0;
    int32_t number = 0;
    VU_TRY(matrix_map_variable(state.input_data, table, variable, number));
    // A variable that cannot be found (or described) in the table would be read as
    // variable 0: the table cannot be read cell by cell.
    if (number == 0) return host::Status(kStatusNotFound);
    out.push_back(descending ? -number : number);
  }
  return {};
}

host::Status matrix_select_read_variables(DataSetHandle* table, GraphState& state) {
  bool enabled = false;
  VU_TRY(host::view_enable_by(table, &enabled));
  if (!enabled) {
    // Read unsplit, the table would be drawn as one group.
    (void)host::message<msg::matrix::by_groups_not_set_up>();
    return host::Status::user_error();
  }
  std::vector<int32_t> read;
  VU_TRY(matrix_read_variable_list(table, state, read));
  return host::view_set_by_vars(table, read);
}

host::Status matrix_map_variable(DataSetHandle* from, DataSetHandle* to, int32_t variable, int32_t& number) {
  number = 0;
  if (from == to) {
    number = variable;
    return {};
  }
  const VarInfo* info = nullptr;
  VU_TRY(host::get_variable(from, variable, &info));
  if (info == nullptr) return {};
  return host::find_variable_in(to, host::variable_name(*info), &number);
}
