// Sorted views over the host's sort service: key sorts of the panel procedure (optionally
// through a copy of the input that numbers each row's formatted class values), and the
// re-sort of a summary table by one or two variables.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/graph_state.h"

// Sort types of sort_data_by_keys.
enum SortType : int32_t {
  kSortViewOnly = -1,     // sorted view only: no BY set-up, nothing recorded
  kSortPlain = 0,         // caller keys, then the class variables
  kSortClassIndex = 1,    // through a class-format index copy of the input
  kSortIndexColumns = 2,  // by the class-format index columns listed in the record
};

// Utility view names.
inline constexpr std::string_view kViewKeySort = "_VUSORT_";
inline constexpr std::string_view kViewClassIndexSort = "_VUSRT2_";
inline constexpr std::string_view kViewIndexColumnSort = "_VUSRT3_";
inline constexpr std::string_view kViewTwoVarSort = "_VUSRT4_";
std::string_view sort_view_name(int32_t type);

// Sorts state.input_data (or its class-format index copy) by `keys` (variable numbers,
// negative = descending) followed by the class variables, opens the sorted view and, with
// keys, sets up BY groups on them. Except for type -1 the record keeps the whole key list,
// negative numbers descending, and its count. `sorted` stays null after a failure: a failing
// host call is passed up; a sort or BY set-up the host refuses has been reported (user error).
// The panel procedure's sort codes that turn a key round: the descending order of a class
// key, and the descending orders by a statistic that the index-column sort gives its first
// key. Without them no key is turned round by its code.
struct PanelSortDescending {
  int32_t descending = -1;
  std::array<int32_t, 3> by_statistic{-1, -1, -1};
};
host::Status sort_data_by_keys(GraphState& state, std::span<const int32_t> keys, int32_t type,
                               DataSetHandle*& sorted, const PanelSortDescending& panel_sort = {});

// Builds and opens "tempdata": the input with one column "__ClsFmtIdx<c>__" per class
// variable holding the position of the row's formatted class value among the distinct
// formatted values in order of first appearance. `table` stays null after a failure, which
// is passed up.
host::Status sort_add_class_format_index(GraphState& state, int32_t class_count, DataSetHandle*& table);

// Sorts `data` by one or two variables (second 0: none), both ascending or both
// descending, into the view "_VUSRT4_" and opens it. `sorted` stays null after a failure.
host::Status sort_data_by_two_vars(DataSetHandle* data, int32_t first, int32_t second, bool descending,
                                   DataSetHandle*& sorted);

// The name of the C-th class-format index column of a sorted view.
std::string index_column_name(int32_t c);

// Adds the numeric index column NAME to TABLE, its value read from *CELL, and the same column
// to the renderer's data object when one is given.
host::Status add_index_column(host::Object& table, host::Object* renderer, HostAtom name, double* cell);
