// Typed access to the host's data sets and views: descriptions, attributes, bindings,
// cursors, BY groups, formats, utility views and sorting. Every result is a Status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "abi.h"
#include "status.h"

namespace host {

// Data-set attribute codes read with host_dataset_attribute.
enum class DataSetAttr : int32_t {
  ObservationCount = 3,            // 64-bit
  RowLength = 8,                   // 32-bit
  AlternateObservationCount = 24,  // 64-bit
  ObservationCountKnown = 28,      // 32-bit flag
  UseAlternateCount = 35,          // 32-bit flag
  ObservationLimit = 41,           // 64-bit, negative = none
  CheckVariables = 45,             // 32-bit flag
  SortDescription = 56,            // DataSetSortDescription
  VariableCount = 95,              // 32-bit
  Unusable = 159,                  // 32-bit flag
};

// The 24-byte value of attribute 56.
struct DataSetSortDescription {
  uint8_t flags;  // kSortKeysValid when the keys below hold
  uint8_t pad[3];
  int32_t key_count;
  const int32_t* keys;  // signed variable numbers, negative = descending
  uint64_t reserved;
};
static_assert(sizeof(DataSetSortDescription) == 24);
static_assert(offsetof(DataSetSortDescription, key_count) == 4);
static_assert(offsetof(DataSetSortDescription, keys) == 8);
inline constexpr uint8_t kSortKeysValid = 2;

// What host_load_format gives as its format record: the format's own defaults.
struct FormatRecord {
  int32_t default_width;
  int32_t default_decimals;
};

inline constexpr int32_t kOpenViewMode = 0x800001;
inline constexpr int32_t kHostCode70 = 70;
// host_get_variable_list: the BY variables of the step's statement.
inline constexpr int32_t kStatementByVariableList = 85;
enum class RewindMode : int32_t { GroupStart = 66, FirstObservation = 70 };

// ---------------------------------------------------------------- data sets and variables

Status dataset_var_count(DataSetHandle* data, int32_t* out_count);
Status dataset_attribute(DataSetHandle* data, DataSetAttr code, int32_t* out_value);
Status dataset_attribute(DataSetHandle* data, DataSetAttr code, int64_t* out_value);
// Attribute 56; out_keys stays empty when the order is not known.
Status dataset_sort_keys(DataSetHandle* data, std::vector<int32_t>* out_keys);

// out_info is null when there is no such variable (the status then says why).
Status get_variable(DataSetHandle* data, int32_t number, const VarInfo** out_info);
// Variable number by name; 0 (with an ok status) when the data set has no such variable.
Status find_variable(DataSetHandle* data, std::string_view name, int32_t* out_number);
Status find_variable_in(DataSetHandle* view, std::string_view name, int32_t* out_number);

inline std::string_view variable_name(const VarInfo& info) {
  return info.name ? std::string_view(info.name, static_cast<size_t>(info.name_length)) : std::string_view();
}
inline std::string_view variable_label(const VarInfo& info) {
  return info.label ? std::string_view(info.label, static_cast<size_t>(info.label_length))
                    : std::string_view();
}
inline std::string_view variable_format_name(const VarInfo& info) {
  return info.format_name ? std::string_view(info.format_name, static_cast<size_t>(info.format_name_length))
                          : std::string_view();
}
inline bool is_numeric(const VarInfo& info) { return info.type == kVarNumeric; }

// A stored numeric cell as a double: 8 bytes are read directly, shorter ones widened by the host.
double stored_number(const void* cell, int32_t length);

// ---------------------------------------------------------------- bindings and rows

Status view_begin_read(DataSetHandle* data);
Status create_binding(DataSetHandle* data, int32_t variable_count, ObsBinding** out_binding);
// Binds one variable to `length` bytes at buffer (8 for a double, or the stored length).
Status bind_variable(ObsBinding* binding, int32_t number, void* buffer, int32_t length);
Status commit_binding(ObsBinding* binding);
Status declare_read_variables(DataSetHandle* input, std::span<const int32_t> variables);
Status load_row(ObsBinding* binding);
// Loads the fetched row into the bound cells, unless the binding is one the host fills itself
// as it fetches the row (its fast copy): then there is nothing to call.
Status load_row_unless_copied(ObsBinding* binding);
Status release_binding(ObsBinding* binding);
Status cursor_next(RowCursor* cursor);
Status cursor_status(RowCursor* cursor, int32_t status);
Status end_dataset_pass(DataSetHandle* data);
Status view_finish(DataSetHandle* view);
Status view_finish_table(DataSetHandle* view);
Status view_rewind(DataSetHandle* view, RewindMode mode);

// The rows of a pass over a data set, fetched one at a time on the path its handle asks for:
// through host_cursor_next on the fast path, else through the handle's reader routine, with
// host_cursor_status after a row the reader gave a status for, or after every row when the
// handle asks for it. One fetcher serves a pass across its BY groups.
//
//   host::RowFetch rows(data);
//   while (const void* row = rows.next()) { ... }
//   VU_TRY(rows.status());
class RowFetch {
 public:
  explicit RowFetch(DataSetHandle* data);
  RowFetch(const RowFetch&) = delete;
  RowFetch& operator=(const RowFetch&) = delete;

  // The next row as the host holds it, or null at the end of the group or pass and after a
  // failure (status() then says so).
  const void* next();
  Status status() const { return status_; }

 private:
  RowCursor cursor_{};
  Status status_;
};

// ---------------------------------------------------------------- BY groups

// The BY variables the step's statement names for `data`, signed as the statement gives them
// (negative: descending); empty when it names none.
Status statement_by_variables(DataSetHandle* data, std::vector<int32_t>* out_variables);

// out_enabled false: BY processing cannot be set up on this view.
Status view_enable_by(DataSetHandle* view, bool* out_enabled);
Status view_set_by_vars(DataSetHandle* view, std::span<const int32_t> signed_variables);
// True while a next BY group (the first on the first call) can be read.
bool view_next_group(DataSetHandle* view);
std::string by_line_text(DataSetHandle* data);
// Replaces BY references in text through the host's 256-character buffer, a "#" word at a
// time (with at most kByWordPiece bytes from its "#"), so that a text of any length keeps its
// every BY word and what follows them (a value or BY line longer than the buffer on its own
// is cut by the host, which says so). True when something was replaced.
inline constexpr size_t kBySubstituteCapacity = 256;
inline constexpr size_t kByWordPiece = 64;
bool by_substitute(DataSetHandle* data, std::string& text);

// ---------------------------------------------------------------- formats

struct LoadedFormat {
  FormatRecord* record = nullptr;
  void* word = nullptr;
};
Status load_format(std::string_view name, LoadedFormat* out_format);
// Formatted text of exactly the width the host writes (trailing blanks kept).
Status format_number(double value, int32_t width, int32_t decimals, const LoadedFormat& format,
                     std::string* out);
Status format_char(std::string_view value, int32_t width, const LoadedFormat& format, std::string* out);

// ---------------------------------------------------------------- utility views and sorting

inline constexpr size_t kViewRequestSize = 896;
inline constexpr size_t kSortRequestSize = 952;
inline constexpr size_t kUtilityViewNameLength = 8;

// Makes the temporary data set `name` (8 characters, e.g. "_VUSORT_") that receives a sort.
Status create_utility_view(std::string_view name, DataSetHandle** out_view);
// Sorts input into view by signed variable numbers (negative = descending), stable.
// Like open_view it gives the host's status unchanged: callers report any status but
// Status() and stop on a host failure.
Status sort_into(DataSetHandle* input, DataSetHandle* view, std::span<const int32_t> signed_keys);
Status open_view(DataSetHandle* view);
// The sort request's key list: a -1 entry makes the key after it descending.
std::vector<int32_t> sort_request_key_list(std::span<const int32_t> signed_keys);

}  // namespace host
