/*
 * Wraps the host's summary object in checked calls and adds the rules that its users share for BY
 * groups, class order and category equality. Handles tie the calls together: tables, classes and
 * analyses are created first, then joined by passing their handles back. The order is create,
 * definitions, prepare, and then for each view group run, open_results, first_row, next_row until
 * the end, and close_results. The byte offsets given while defining a table decide where row_data
 * puts each value in the caller's buffer.
 */
#include "template/data/summary_engine.h"

#include <algorithm>
#include <cstring>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "host/pool.h"
#include "template/data/collection_values.h"

namespace summary {
namespace {

// The output is written only after the call succeeds, so a failure leaves the caller's handle
// unchanged.
host::Status out_handle(HostObject* object, uint32_t method, int64_t& out) {
  host::Args args;
  args.out_int64(host::key::positional);
  VU_TRY(host::invoke(object, method, args));
  out = args.result(0).as_int64();
  return {};
}

}  // namespace

host::Status ByGroupWalk::start(GraphState& state, bool panel_cells) {
  *this = ByGroupWalk{};
  if (!panel_cells) return {};
  // From here an empty cells_ means that the whole view is one BY group, which is the outcome when
  // there are no BY tables.
  per_view_group_ = false;
  int32_t tables = 0;
  VU_TRY(collection_count(state.by_group_tables, tables));
  if (tables == 0) return {};
  // Every BY group has rows, so at least one view group: a group whose panel values are all
  // missing has one and no cell.
  for (const int32_t groups : state.panel_view_groups)
    if (groups > 0) cells_.push_back(groups);
  return {};
}

host::Status panel_variables(GraphState& state, std::vector<int32_t>& out) {
  out.clear();
  int32_t count = 0;
  VU_TRY(collection_count(state.key_vars, count));
  for (int32_t j = 1; j <= count; ++j) {
    int32_t variable = 0;
    VU_TRY(list_int(state.key_vars, j, variable));
    // Keeps the first occurrence of each positive number, so 5, 3, 5, 0 becomes 5, 3.
    if (variable > 0 && std::find(out.begin(), out.end(), variable) == out.end()) out.push_back(variable);
  }
  return {};
}

// With cells_ of 2 and 3, five successive calls return false, true, false, false, true. Resetting
// seen_ to 0 makes begin_view_group true for the first and third view groups. When every view
// group is a BY group, seen_ stays 0 and both tests are true each time.
bool ByGroupWalk::end_view_group() {
  if (per_view_group_) return true;
  ++seen_;
  // The bound on by_ is tested before indexing; with empty cells_, or past the last BY group, no
  // end is reported.
  if (by_ >= cells_.size() || seen_ < cells_[by_]) return false;
  ++by_;
  seen_ = 0;
  return true;
}

ClassOrder category_class_order(int32_t category_order) {
  switch (category_order) {
    case kOrderData: return {kClassOrderData, false};
    case kOrderFormatted: return {kClassOrderFormatted, false};
    // The class order code has no descending form, so the direction travels in the flag and the
    // table is sorted afterwards.
    case kOrderResponseDescending: return {kClassOrderInternal, true};
    default: return {kClassOrderInternal, false};
  }
}

ClassOrder group_class_order(int32_t group_order, int32_t category_order) {
  // Sorted groups follow the category's choice of formatted or internal values. Formatted
  // categories with descending groups give kClassOrderFormatted and true.
  const int32_t sorted = category_order == kOrderFormatted ? kClassOrderFormatted : kClassOrderInternal;
  switch (group_order) {
    case kGroupOrderData: return {kClassOrderData, false};
    case kGroupOrderAscending: return {sorted, false};
    case kGroupOrderDescending: return {sorted, true};
    // Gives the same result as kGroupOrderData; the reversal is not visible in the returned value.
    case kGroupOrderReverseData: return {kClassOrderData, false};
    default: return {kClassOrderInternal, false};
  }
}

host::Status Engine::create(HostObject* root, DataSetHandle* input) {
  host::Args none;
  VU_TRY(host::create_object("stat", "summary", none, object_, host::ReleaseStyle::plain, root));
  host::Args data;
  data.pointer(host::key::summary_input, input);
  return object_.set_attributes(data);
}

// A variable number of 0 means that the state has no frequency or weight variable, and the
// matching attribute is then not set.
host::Status Engine::create(HostObject* root, const GraphState& state) {
  VU_TRY(create(root, state.input_data));
  if (state.freq_var != 0) {
    host::Args freq;
    freq.int32(host::key::frequency_variable, static_cast<int32_t>(state.freq_var));
    VU_TRY(object_.set_attributes(freq));
    // This option is assembled as a raw ObjArg of the integer pair kind and is set only together
    // with a frequency variable.
    ObjArg pair{};
    pair.key = host::key::summary_option;
    pair.kind = kArgIntPair;
    pair.value = 1;
    pair.length = 1;
    host::Args option;
    option.raw(pair);
    VU_TRY(object_.set_attributes(option));
  }
  if (state.weight_var != 0) {
    host::Args weight;
    weight.int32(host::key::weight_variable, static_cast<int32_t>(state.weight_var));
    VU_TRY(object_.set_attributes(weight));
  }
  return {};
}

host::Status Engine::new_table(int64_t& table) {
  return out_handle(get(), host::method::summary_new_table, table);
}

// Creates the class, gives it its byte offset in the result row, then attaches it to the table.
// The later two calls need the handle that the first one returns.
host::Status Engine::add_class(int32_t variable, int32_t order, int32_t include_missing, int64_t table,
                               int64_t offset) {
  host::Args args;
  args.int64(host::key::positional, variable)
      .out_int64(host::key::positional)
      .int64(host::key::class_order, order)
      .flag32(host::key::include_missing, include_missing);
  VU_TRY(object_.invoke(host::method::summary_add_class, args));
  // Results are indexed by argument position, inputs included, so the output in second place is
  // result 1.
  const int64_t handle = args.result(1).as_int64();
  host::Args option;
  option.int64(host::key::positional, handle).int64(host::key::positional, offset);
  VU_TRY(object_.invoke(host::method::summary_class_option, option));
  host::Args add;
  add.int64(host::key::positional, table).int64(host::key::positional, handle);
  return object_.invoke(host::method::summary_table_add_class, add);
}

// Medians use their own set of host methods. The same median flag must therefore go to
// new_analysis, set_analysis, request and table_add for one handle.
host::Status Engine::new_analysis(int64_t& handle, bool median) {
  return out_handle(get(), median ? host::method::summary_new_median : host::method::summary_new_analysis,
                    handle);
}

// Binds a variable to the analysis and returns the variable handle that request needs.
// category_order_pass passes variable 0 when it has no response variable.
host::Status Engine::set_analysis(int64_t handle, int32_t variable, int64_t& variable_handle, bool median) {
  host::Args args;
  args.int64(host::key::positional, handle)
      .int64(host::key::positional, variable)
      .out_int64(host::key::positional);
  VU_TRY(
      object_.invoke(median ? host::method::summary_set_median : host::method::summary_set_analysis, args));
  variable_handle = args.result(2).as_int64();
  return {};
}

// Each call asks for one statistic and fixes its byte offset in the row. Offsets must not overlap
// the class values or one another; category_order_pass uses the first multiple of 8 past the
// category.
host::Status Engine::request(int64_t handle, int32_t stat, int64_t variable_handle, int64_t offset,
                             bool median) {
  host::Args args;
  args.int64(host::key::positional, handle)
      .int64(host::key::positional, stat)
      .int64(host::key::positional, variable_handle)
      .int64(host::key::positional, offset);
  return object_.invoke(
      median ? host::method::summary_request_median_stat : host::method::summary_request_stat, args);
}

host::Status Engine::set_alpha(int64_t handle, double alpha) {
  host::Args args;
  args.int64(host::key::positional, handle).real(host::key::positional, alpha);
  return object_.invoke(host::method::summary_set_alpha, args);
}

host::Status Engine::table_add(int64_t table, int64_t handle, bool median) {
  host::Args args;
  args.int64(host::key::positional, table).int64(host::key::positional, handle);
  return object_.invoke(
      median ? host::method::summary_table_add_median : host::method::summary_table_add_analysis, args);
}

host::Status Engine::new_carry_group() {
  host::Args args;
  args.int64(host::key::positional, 1);
  return object_.invoke(host::method::summary_new_carry_group, args);
}

// The variable is added first because setting its offset needs the handle returned in result 2.
host::Status Engine::carry(int32_t variable, int64_t offset) {
  host::Args add;
  add.int64(host::key::positional, 1).int64(host::key::positional, variable).out_int64(host::key::positional);
  VU_TRY(object_.invoke(host::method::summary_add_carry_var, add));
  host::Args set;
  set.int64(host::key::positional, 1)
      .int64(host::key::positional, add.result(2).as_int64())
      .int64(host::key::positional, 1)
      .int64(host::key::positional, offset);
  return object_.invoke(host::method::summary_set_carry_var, set);
}

host::Status Engine::table_option(int64_t table) {
  host::Args args;
  args.int64(host::key::positional, table).int64(host::key::positional, 1);
  return object_.invoke(host::method::summary_table_option, args);
}

host::Status Engine::table_flag(int64_t table, int32_t flag) {
  host::Args args;
  args.int64(host::key::positional, table).int64(host::key::positional, flag);
  return object_.invoke(host::method::summary_table_flag, args);
}

host::Status Engine::prepare() {
  host::Args args;
  return object_.invoke(host::method::summary_prepare, args);
}

host::Status Engine::run() {
  host::Args args;
  const host::Status ran = object_.invoke(host::method::run, args);
  // Any status that is not a host failure becomes a plain success, so the loop in
  // category_order_pass goes on to read the results.
  return ran.host_failure() ? ran : host::Status();
}

host::Status Engine::open_results(int64_t table) {
  host::Args args;
  args.int64(host::key::positional, table);
  return object_.invoke(host::method::summary_open_results, args);
}

// Shared by first_row and next_row. The host gets the address of frequency directly, while end is
// set only after a successful call, so callers must test the status before trusting end.
host::Status Engine::row(uint32_t method, int64_t table, bool& end, double& frequency) {
  host::Args args;
  args.int64(host::key::positional, table)
      .out_int32(host::key::positional)
      .row_buffer(host::key::frequency_cell, &frequency);
  VU_TRY(object_.invoke(method, args));
  end = args.result(1).as_int32() != 0;
  return {};
}

host::Status Engine::first_row(int64_t table, bool& end, double& frequency) {
  return row(host::method::summary_first_row, table, end, frequency);
}
host::Status Engine::next_row(int64_t table, bool& end, double& frequency) {
  return row(host::method::summary_next_row, table, end, frequency);
}

// No size is passed along, so the buffer must reach past the highest offset defined for the table,
// including the width of the value there.
host::Status Engine::row_data(int64_t table, void* buffer) {
  host::Args args;
  args.int64(host::key::positional, table).pointer(host::key::positional, buffer);
  return object_.invoke(host::method::summary_row_data, args);
}

host::Status Engine::close_results() {
  host::Args args;
  return object_.invoke(host::method::summary_close_results, args);
}

// Needs a successful create, because the pool belongs to the summary object. category_order_pass
// uses its row only before releasing the engine.
void* Engine::allocate(int64_t size) {
  void* block = util_pool_alloc_flags(get()->pool, size, pool_flags::kGeneral2);
  if (block != nullptr) std::memset(block, 0, static_cast<size_t>(size));
  return block;
}

bool same_category(const unsigned char* a, const unsigned char* b, bool numeric, int32_t length) {
  // Text is compared over the full width, padding included, so both cells must have the same
  // length.
  if (!numeric) return std::memcmp(a, b, static_cast<size_t>(length)) == 0;
  double x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  // Missing values are settled before the comparison, as a missing value held as NaN would not
  // equal itself. Two different kinds of missing value count as the same category.
  const bool mx = is_missing_value(x), my = is_missing_value(y);
  if (mx || my) return mx && my;
  return x == y;
}

}  // namespace summary
