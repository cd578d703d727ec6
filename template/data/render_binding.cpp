/*
 * Connects the renderer's columns to the variables of a data set and answers yes/no or interval
 * questions about formats, sort order and variables. Binding makes two passes over the columns:
 * the first gives each one a place in a single row buffer, the second points the column and the
 * data set's variable at that same place, so a row that is read needs no further copy. The
 * questions give their result through an output argument that is set to false first, and they
 * return a status for failing host calls; the format lookup uses a fixed table and calls no host.
 */
#include "template/data/render_binding.h"

#include <cctype>

#include <algorithm>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/render_objects.h"
#include "host/text_util.h"
#include "template/data/collection_values.h"
#include "template/template_status.h"

namespace {

// One row of the lookup: the name must be in upper case, because the search raises only the
// caller's text.
struct DateFormat {
  std::string_view name;
  int32_t interval;
};

constexpr DateFormat kDateFormats[] = {
    {"DATE", 1},     {"DATETIME", 1}, {"DAY", 1},      {"DDMMYY", 1},   {"DOWNAME", 1},  {"DTDATE", 1},
    {"DTWKDATX", 1}, {"HHMM", 1},     {"HOUR", 1},     {"JULDAY", 1},   {"JULIAN", 1},   {"MMDDYY", 1},
    {"MMDDYYS", 1},  {"MMSS", 1},     {"NENGO", 1},    {"TIME", 1},     {"TIMEAMPM", 1}, {"TOD", 1},
    {"WEEKDATE", 1}, {"WEEKDATX", 1}, {"WEEKDAY", 1},  {"WORDDATE", 1}, {"WORDDATX", 1}, {"YYMMDD", 1},
    {"EURDFDD", 1},  {"EURDFDE", 1},  {"EURDFDN", 1},  {"EURFDT", 1},   {"EURDFDWN", 1}, {"EURDFWDX", 1},
    {"EURDFWKX", 1}, {"NLDATE", 1},   {"NLDATEMN", 1}, {"NLDATEW", 1},  {"NLDATEWN", 1}, {"NLDATM", 1},
    {"NLDATMAP", 1}, {"NLDATMTM", 1}, {"NLDATMW", 1},  {"NLTIME", 1},   {"NLTIMAP", 1},  {"EURDFDN", 1},
    {"NLDATEW", 1},  {"DTMONYY", 2},  {"MMYY", 2},     {"MMYYC", 2},    {"MMYYD", 2},    {"MMYYN", 2},
    {"MMYYP", 2},    {"MMYYS", 2},    {"MONNAME", 2},  {"MONTH", 2},    {"MONYY", 2},    {"YYMM", 2},
    {"YYMMC", 2},    {"YYMMD", 2},    {"YYMMN", 2},    {"YYMMP", 2},    {"YYMMS", 2},    {"YYMON", 2},
    {"EURDFMN", 2},  {"EURDFMY", 2},  {"DTYYQC", 3},   {"QTR", 3},      {"QTRR", 3},     {"YYQ", 3},
    {"YYQC", 3},     {"YYQD", 3},     {"YYQN", 3},     {"YYQP", 3},     {"YYQR", 3},     {"YYQRC", 3},
    {"YYQRD", 3},    {"YYQRN", 3},    {"YYQRP", 3},    {"YYQRS", 3},    {"YYQS", 3},     {"DTYEAR", 4},
    {"YEAR", 4},
};
// The 79 counts rows, not different names: EURDFDN and NLDATEW stand twice, each time with
// interval 1, so it does not matter which row the search meets first.
static_assert(std::size(kDateFormats) == 79);

// The bytes a value really takes, before any rounding. A character column of length 0 still gets
// one byte, so no column has an empty cell.
size_t column_width(const host::ColumnDescription& column) {
  return column.type == kColumnNumeric ? sizeof(double) : static_cast<size_t>(std::max(column.length, 1));
}

host::Status bind_columns(DataSetHandle* data, HostObject* render_data, GraphState& state, int32_t table_flag,
                          ObsBinding*& out) {
  int32_t n = 0;
  // This count drives both loops below. With a non-zero table_flag it comes from the data set, so
  // the renderer object must have a column to describe at each of those positions.
  if (table_flag == 0)
    VU_TRY(host::column_count(render_data, n));
  else
    VU_TRY(host::dataset_var_count(data, &n));
  VU_TRY(host::view_begin_read(data));
  ObsBinding* binding = nullptr;
  VU_TRY(host::create_binding(data, n, &binding));

  // The columns, laid out one after the other in the row buffer.
  std::vector<host::ColumnDescription> columns(static_cast<size_t>(std::max(n, 0)));
  std::vector<size_t> offsets(columns.size());
  size_t place = 0;
  for (int32_t k = 1; k <= n; ++k) {
    VU_TRY(host::describe_column(render_data, k, columns[static_cast<size_t>(k - 1)]));
    offsets[static_cast<size_t>(k - 1)] = place;
    // Each place is rounded up to a multiple of 8 so that a double after a text stays aligned: a
    // 9-byte text followed by a number takes 16 bytes, and the number starts at offset 16.
    place += (column_width(columns[static_cast<size_t>(k - 1)]) + 7) / 8 * 8;
  }
  int32_t row_length = 0;
  VU_TRY(host::row_length(render_data, row_length));
  // The object's own row length may exceed the sum of the places, so the larger one wins; the 8
  // keeps the request above zero when there are no columns.
  const size_t buffer_size = std::max({place, static_cast<size_t>(std::max(row_length, 0)), size_t{8}});
  // The buffer lives with the renderer data object.
  void* buffer = host::object_block(render_data, static_cast<int64_t>(buffer_size));
  if (buffer == nullptr) return host::Status(kStatusOutOfMemory);

  std::vector<int32_t> bound;
  bound.reserve(columns.size());
  const bool input_columns = table_flag == 0 && data == state.input_data;
  int32_t index_columns_seen = 0;
  for (int32_t k = 1; k <= n; ++k) {
    const host::ColumnDescription& column = columns[static_cast<size_t>(k - 1)];
    const bool index_column = is_class_index_column(column.name);
    // Skipped, but its place in the buffer and its number k stay used up, so the columns after it
    // still match the variables of their own position.
    if (table_flag != 0 && index_column) continue;
    void* value = static_cast<std::byte*>(buffer) + offsets[static_cast<size_t>(k - 1)];
    VU_TRY(host::point_column(render_data, k, value));
    int32_t variable = k;
    if (input_columns) {
      if (index_column) {
        // By name: a statistic's column stands first in the list of class-index columns but
        // was added to the renderer's columns after them; taken by place, each column would
        // carry another's values.
        ++index_columns_seen;
        VU_TRY(host::find_variable_in(data, column.name, &variable));
        if (variable == 0) VU_TRY(list_int(state.class_index_columns, index_columns_seen, variable));
      } else {
        // Taken by the column's position k, not by a count of ordinary columns: an index column
        // standing before an ordinary one would shift it to a later entry of registered_vars.
        VU_TRY(list_int(state.registered_vars, k, variable));
      }
    }
    // The width passed is the unrounded one, so reading a 9-byte text leaves the padding after it
    // alone.
    VU_TRY(host::bind_variable(binding, variable, value, static_cast<int32_t>(column_width(column))));
    bound.push_back(variable);
  }
  VU_TRY(host::commit_binding(binding));
  // The variables are declared on the data set they are read from.
  VU_TRY(host::declare_read_variables(data, bound));
  // Handed out only after the commit and the declaration have succeeded, so a caller never
  // receives a half-made binding.
  out = binding;
  return host::Status();
}

}  // namespace

// The prefix has 11 characters, so at least three more must follow: "__ClsFmtIdx001" passes,
// "__ClsFmtIdx01" does not. The comparison respects case.
bool is_class_index_column(std::string_view name) {
  return name.size() >= kClassIndexMinLength && name.starts_with(kClassIndexPrefix);
}

host::Status data_bind_table_columns(DataSetHandle* data, HostObject* render_data, GraphState& state,
                                     int32_t table_flag, ObsBinding*& binding) {
  binding = nullptr;
  // This is a success with a null binding, so callers must test the binding as well as the status.
  if (data == nullptr || render_data == nullptr) return {};
  ObsBinding* bound = nullptr;
  VU_TRY(bind_columns(data, render_data, state, table_flag, bound));
  binding = bound;
  return {};
}

// The whole name has to match: "monyy" gives 2, but "MONYY7" gives 0, so the width must be left
// off. Exactly `length` bytes are read; no terminating zero is needed.
int32_t data_date_format_interval(const char* name, int32_t length) {
  if (name == nullptr || length <= 0) return 0;
  // Format names are plain ASCII words; no host call is needed to compare them.
  std::string upper(name, static_cast<size_t>(length));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const DateFormat& format : kDateFormats)
    if (format.name == upper) return format.interval;
  return 0;
}

host::Status data_is_sorted_by_variable(GraphState& state, int32_t variable, bool& sorted) {
  sorted = false;
  if (state.input_data == nullptr) return {};
  std::vector<int32_t> keys;
  VU_TRY(host::dataset_sort_keys(state.input_data, &keys));
  if (keys.empty()) return {};
  // A key's sign is dropped before comparing, and only the first key counts: with keys -3 and 5,
  // variable 3 gives true and variable 5 gives false.
  const int32_t first = keys.front() < 0 ? -keys.front() : keys.front();
  sorted = first == variable;
  return {};
}

host::Status data_key_variables_have_format(GraphState& state, bool& formatted) {
  formatted = false;
  int32_t count = 0;
  if (state.input_data == nullptr) return {};
  VU_TRY(collection_count(state.key_vars, count));
  for (int32_t i = 1; i <= count; ++i) {
    int32_t variable = 0;
    VU_TRY(list_int(state.key_vars, i, variable));
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(state.input_data, variable, &info));
    // A width without a name is enough to count as a format. The first such variable ends the
    // search.
    if (info != nullptr && (info->format_name_length != 0 || info->format_width != 0)) {
      formatted = true;
      return {};
    }
  }
  return {};
}

host::Status data_check_variables_exist(DataSetHandle* data, DataSetHandle* other, bool& all_exist) {
  all_exist = false;
  std::vector<int32_t> variables;
  VU_TRY(host::statement_by_variables(data, &variables));
  size_t found = 0;
  for (const int32_t variable : variables) {
    // List entries may be negative; the lookup takes the plain number.
    const int32_t number = variable < 0 ? -variable : variable;
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(data, number, &info));
    // A variable without a description is not counted as found, which makes the final comparison
    // false.
    if (info == nullptr) continue;
    int32_t there = 0;
    VU_TRY(host::find_variable(other, host::variable_name(*info), &there));
    if (there != 0) ++found;
  }
  // An empty list gives true, since 0 equals 0. A variable listed twice is counted twice on both
  // sides, so repeats do not disturb the result.
  all_exist = found == variables.size();
  return {};
}
