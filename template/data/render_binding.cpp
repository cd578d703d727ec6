#include "template/data/render_binding.h"

#include <cctype>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/object_keys.h"
#include "host/services.h"
#include "host/text_util.h"
#include "template/data/collection_values.h"
#include "template/template_status.h"

namespace {

constexpr uint32_t kRowBufferFlags = 8192;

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
static_assert(std::size(kDateFormats) == 79);

struct ColumnDescription {
  int32_t type = 0;
  std::string_view name;
  int32_t length = 0;
};

host::Status describe_column(HostObject* object, int32_t index, ColumnDescription& out) {
  host::Args args;
  args.int32(host::key::column, index)
      .out_int32(host::key::column_type)
      .out_atom(host::key::name)
      .out_int32(host::key::length);
  VU_TRY(host::invoke(object, host::method::describe_column, args));
  out.type = args.result_of(host::key::column_type).as_int32();
  out.name = host::atom_text(args.result_of(host::key::name).as_atom());
  out.length = args.result_of(host::key::length).as_int32();
  return host::Status();
}

host::Status point_column(HostObject* object, int32_t index, void* value) {
  host::Args args;
  args.int32(host::key::column, index).pointer(host::key::value_pointer, value);
  return host::invoke(object, host::method::set_column, args);
}

host::Status object_int_attribute(HostObject* object, int16_t key, int32_t& out) {
  host::Args args;
  args.out_int32(key);
  VU_TRY(host::get_attributes(object, args));
  out = args.result(0).as_int32();
  return host::Status();
}

size_t column_width(const ColumnDescription& column) {
  return column.type == kColumnNumeric ? sizeof(double) : static_cast<size_t>(std::max(column.length, 1));
}

host::Status bind_columns(DataSetHandle* data, HostObject* render_data, GraphState& state, int32_t table_flag,
                          ObsBinding*& out) {
  int32_t n = 0;
  if (table_flag == 0)
    VU_TRY(object_int_attribute(render_data, host::key::column_count, n));
  else
    VU_TRY(host::dataset_var_count(data, &n));
  VU_TRY(host::view_begin_read(data));
  ObsBinding* binding = nullptr;
  VU_TRY(host::create_binding(data, n, &binding));

  // The columns, laid out one after the other in the row buffer.
  std::vector<ColumnDescription> columns(static_cast<size_t>(std::max(n, 0)));
  std::vector<size_t> offsets(columns.size());
  size_t place = 0;
  for (int32_t k = 1; k <= n; ++k) {
    VU_TRY(describe_column(render_data, k, columns[static_cast<size_t>(k - 1)]));
    offsets[static_cast<size_t>(k - 1)] = place;
    place += (column_width(columns[static_cast<size_t>(k - 1)]) + 7) / 8 * 8;
  }
  int32_t row_length = 0;
  VU_TRY(object_int_attribute(render_data, host::key::row_length, row_length));
  const size_t buffer_size = std::max({place, static_cast<size_t>(std::max(row_length, 0)), size_t{8}});
  // The buffer lives with the renderer data object.
  MemPool* pool = render_data->pool;
  void* buffer = pool->allocate(pool, static_cast<int64_t>(buffer_size), kRowBufferFlags);
  if (buffer == nullptr) {
    host_report_no_memory(static_cast<int64_t>(buffer_size));
    return host::Status(kStatusOutOfMemory);
  }
  std::memset(buffer, 0, buffer_size);

  std::vector<int32_t> bound;
  bound.reserve(columns.size());
  const bool input_columns = table_flag == 0 && data == state.input_data;
  int32_t index_columns_seen = 0;
  for (int32_t k = 1; k <= n; ++k) {
    const ColumnDescription& column = columns[static_cast<size_t>(k - 1)];
    const bool index_column = is_class_index_column(column.name);
    if (table_flag != 0 && index_column) continue;
    void* value = static_cast<std::byte*>(buffer) + offsets[static_cast<size_t>(k - 1)];
    VU_TRY(point_column(render_data, k, value));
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
        VU_TRY(list_int(state.registered_vars, k, variable));
      }
    }
    VU_TRY(host::bind_variable(binding, variable, value, static_cast<int32_t>(column_width(column))));
    bound.push_back(variable);
  }
  VU_TRY(host::commit_binding(binding));
  // The variables are declared on the data set they are read from.
  VU_TRY(host::declare_read_variables(data, bound));
  out = binding;
  return host::Status();
}

}  // namespace

bool is_class_index_column(std::string_view name) {
  return name.size() >= kClassIndexMinLength && name.starts_with(kClassIndexPrefix);
}

host::Status data_bind_table_columns(DataSetHandle* data, HostObject* render_data, GraphState& state,
                                     int32_t table_flag, ObsBinding*& binding) {
  binding = nullptr;
  if (data == nullptr || render_data == nullptr) return {};
  ObsBinding* bound = nullptr;
  VU_TRY(bind_columns(data, render_data, state, table_flag, bound));
  binding = bound;
  return {};
}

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
    if (info != nullptr && (info->format_name_length != 0 || info->format_width != 0)) {
      formatted = true;
      return {};
    }
  }
  return {};
}

host::Status data_check_variables_exist(DataSetHandle* data, DataSetHandle* other, bool& all_exist) {
  all_exist = false;
  int32_t count = 0;
  int32_t* variables = nullptr;
  int32_t* flags = nullptr;
  const host::Status listed(
      host_get_variable_list(data, &count, &variables, &flags, 0, 0, 0, host::kStatementByVariableList));
  if (listed.host_failure()) return listed;
  int32_t found = 0;
  for (int32_t i = 0; i < count && variables != nullptr; ++i) {
    const int32_t number = variables[i] < 0 ? -variables[i] : variables[i];
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(data, number, &info));
    if (info == nullptr) continue;
    int32_t there = 0;
    VU_TRY(host::find_variable(other, host::variable_name(*info), &there));
    if (there != 0) ++found;
  }
  all_exist = found == count;
  return {};
}
