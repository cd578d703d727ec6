// Between the template side and the data side: binding the renderer's columns to the rows
// of a data set, and small tests on formats, sort order and variables.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/abi.h"
#include "template/graph_state.h"

// Names of the class-format index columns begin so.
inline constexpr std::string_view kClassIndexPrefix = "__ClsFmtIdx";
// A class-format index column name has at least this many characters.
inline constexpr size_t kClassIndexMinLength = 14;
bool is_class_index_column(std::string_view name);

// Binds the columns of `render_data` to the rows of `data`: every row read then fills the
// object's row buffer. table_flag 0: `data` is the input and the columns stand for
// registered_vars (and the class-format index columns for class_index_columns); non-zero:
// `data` is a table whose variables match the columns one to one, the class-format index
// columns left unbound. Without a data set or a render object nothing is bound. `binding`
// stays null when nothing is bound or a host call fails; the failure is passed up.
host::Status data_bind_table_columns(DataSetHandle* data, HostObject* render_data, GraphState& state,
                                     int32_t table_flag, ObsBinding*& binding);

// Interval class of a date, time or datetime format name (any case): 1 day or time,
// 2 month, 3 quarter, 4 year; 0 for other names.
int32_t data_date_format_interval(const char* name, int32_t length);

// Whether the input is known to be sorted first by `variable` (either direction). A failed
// read of the input's sort order is passed up, with `sorted` false.
host::Status data_is_sorted_by_variable(GraphState& state, int32_t variable, bool& sorted);

// Whether some key variable carries a format; a failing host call is passed up.
host::Status data_key_variables_have_format(GraphState& state, bool& formatted);

// Whether every variable of the statement variable list of `data` exists by name in `other`;
// a failing host call is passed up.
host::Status data_check_variables_exist(DataSetHandle* data, DataSetHandle* other, bool& all_exist);
