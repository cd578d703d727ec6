#include "template/data/stacked_extents.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "template/data/collection_values.h"
#include "template/data/group_reader.h"
#include "template/data/range_safe.h"

namespace {

constexpr char kStackView[] = "_VUCATS_";

// Extent pair of a stacked response: the first of its role bits in this order.
constexpr uint8_t kStackRoleOrder[] = {kRoleY, kRoleX, kRoleY2, kRoleX2};

// The running sums of one stack.
struct Stack {
  double positive = 0;
  double negative = 0;
  bool has_negative = false;  // the negative sum starts as "none"

  // A stack beyond the double range reaches as far as numbers do.
  void add(double value) {
    if (value < 0) {
      negative = has_negative ? range_safe::held_sum(negative, value) : value;
      has_negative = true;
    } else {
      positive = range_safe::held_sum(positive, value);
    }
  }
  // Widens the pair by the stack's height and depth and starts an empty stack.
  void close(AxisExtents& extents, uint8_t role) {
    extents.widen_pair(role, has_negative ? negative : positive, positive);
    positive = 0;
    negative = 0;
    has_negative = false;
  }
};

// One cell of the current row, compared as the host compares BY values: missing equals
// missing, texts byte by byte.
class CellValue {
 public:
  void take(const GroupReader& reader, int32_t variable) {
    const VarInfo* info = reader.variable(variable);
    numeric_ = host::is_numeric(*info);
    if (numeric_)
      number_ = reader.number(variable);
    else
      text_.assign(reader.text(variable));
  }
  bool same(const GroupReader& reader, int32_t variable) const {
    if (!numeric_) return reader.text(variable) == text_;
    const double other = reader.number(variable);
    const bool a = is_missing_value(number_), b = is_missing_value(other);
    if (a || b) return a && b;
    return number_ == other;
  }

 private:
  bool numeric_ = true;
  double number_ = 0;
  std::string text_;
};

// Sorts the input by keys and the category into the stacking view and widens by its stacks.
// A failed sort or view sets `stop` and gives Status() (the failure reported); a variable that
// cannot be described sets it with Status::user_error().
host::Status one_pair(GraphState& state, AxisExtents& extents, int32_t mode, const std::vector<int32_t>& keys,
                      int32_t category, int32_t response, bool& stop) {
  stop = false;
  const VarInfo* response_info = nullptr;
  const VarInfo* category_info = nullptr;
  if (host::get_variable(state.input_data, response, &response_info).failed() || response_info == nullptr ||
      host::get_variable(state.input_data, category, &category_info).failed() || category_info == nullptr) {
    stop = true;
    return host::Status::user_error();
  }
  uint8_t role = 0;
  if (state.response_roles) {
    host::Value roles;
    bool found = false;
    VU_TRY(map_get_by_name(state.response_roles, host::variable_name(*response_info), roles, found));
    const std::string_view bits = found ? value_text(roles) : std::string_view();
    for (uint8_t candidate : kStackRoleOrder) {
      if (bits.size() > kRoleByte && (static_cast<uint8_t>(bits[kRoleByte]) & candidate)) {
        role = candidate;
        break;
      }
    }
  }
  // A response without an axis role has no pair to widen.
  if (role == 0) return host::Status();

  std::vector<int32_t> sort_keys = keys;
  sort_keys.push_back(category);
  DataSetHandle* view = nullptr;
  host::Status status = host::create_utility_view(kStackView, &view);
  if (status.failed()) {
    host::report_failed_call(status);
    stop = true;
    return host::Status();
  }
  status = host::sort_into(state.input_data, view, sort_keys);
  if (status.ok()) status = host::open_view(view);
  host::report_failed_call(status);
  if (status.failed()) {
    (void)host::view_finish(view);
    stop = true;
    return host::Status();
  }

  const int32_t last_key =
      mode == kStackSortKeys && !keys.empty() ? (keys.back() < 0 ? -keys.back() : keys.back()) : 0;
  GroupReader reader(view);
  Stack stack;
  CellValue previous_category, previous_key;
  bool first = true;
  while (reader.next() != nullptr) {
    const double value = reader.number(response);
    if (is_missing_value(value)) continue;
    if (first) {
      previous_category.take(reader, category);
      if (last_key != 0) previous_key.take(reader, last_key);
      first = false;
    }
    if (last_key != 0 && !previous_key.same(reader, last_key)) {
      stack.close(extents, role);
      previous_key.take(reader, last_key);
      previous_category.take(reader, category);
    }
    if (!previous_category.same(reader, category)) {
      stack.close(extents, role);
      previous_category.take(reader, category);
    }
    stack.add(value);
  }
  if (!first) stack.close(extents, role);
  status = reader.status();
  (void)host::view_finish(view);
  return status;
}

}  // namespace

host::Status data_compute_stacked_extents(GraphState& state, AxisExtents& extents, int32_t mode) {
  extents.reset();
  if (state.input_data == nullptr) return host::Status::user_error();
  std::vector<int32_t> keys;
  if (mode == kStackSortKeys) {
    VU_TRY(host::dataset_sort_keys(state.input_data, &keys));
    if (keys.empty()) return host::Status::user_error();
  } else {
    VU_TRY(host::statement_by_variables(state.input_data, &keys));
  }
  int32_t count = 0;
  VU_TRY(collection_count(state.stacked_bars, count));
  for (int32_t i = 1; i + 1 <= count; i += 2) {
    int32_t category = 0, response = 0;
    VU_TRY(list_int(state.stacked_bars, i, category));
    VU_TRY(list_int(state.stacked_bars, i + 1, response));
    bool stop = false;
    host::Status status = one_pair(state, extents, mode, keys, category, response, stop);
    if (status.failed() || stop) {
      (void)host::view_rewind(state.input_data, host::RewindMode::FirstObservation);
      return status;
    }
  }
  return host::view_rewind(state.input_data, host::RewindMode::FirstObservation);
}
