#include "template/graph_state.h"

#include <bit>
#include <initializer_list>

double module_missing_value() { return std::bit_cast<double>(0xFFFFD10000000000ull); }

void AxisExtents::reset() {
  x_min = y_min = x2_min = y2_min = kLargest;
  x_max = y_max = x2_max = y2_max = -kLargest;
}

namespace {
struct Pair {
  double* low;
  double* high;
};

// The pair of one role bit, in the order X, Y, X2, Y2.
Pair pair_of(AxisExtents& e, uint8_t role) {
  switch (role) {
    case kRoleX: return {&e.x_min, &e.x_max};
    case kRoleY: return {&e.y_min, &e.y_max};
    case kRoleX2: return {&e.x2_min, &e.x2_max};
    case kRoleY2: return {&e.y2_min, &e.y2_max};
    default: return {nullptr, nullptr};
  }
}
constexpr uint8_t kRoles[] = {kRoleX, kRoleY, kRoleX2, kRoleY2};
}  // namespace

void AxisExtents::widen(uint8_t roles, double value) {
  for (uint8_t role : kRoles) {
    if ((roles & role) == 0) continue;
    Pair p = pair_of(*this, role);
    if (value < *p.low) *p.low = value;
    if (value > *p.high) *p.high = value;
  }
}

void AxisExtents::widen_pair(uint8_t role, double low, double high) {
  Pair p = pair_of(*this, role);
  if (p.low == nullptr) return;
  if (low < *p.low) *p.low = low;
  if (high > *p.high) *p.high = high;
}

bool AxisExtents::empty(uint8_t role) const {
  Pair p = pair_of(const_cast<AxisExtents&>(*this), role);
  return p.low == nullptr || *p.low == kLargest;
}

host::Status DynamicValueMap::add(HostAtom name, HostAtom text) {
  return values.add(host::Value::atom(name), host::Value::atom(text));
}

bool GraphState::flag(int number) const {
  if (number < 0 || number >= 256) return false;
  return (stmt_flags[static_cast<size_t>(number / 8)] & (0x80u >> (number % 8))) != 0;
}

void GraphState::set_flag(int number, bool on) {
  if (number < 0 || number >= 256) return;
  uint8_t& byte = stmt_flags[static_cast<size_t>(number / 8)];
  const uint8_t mask = static_cast<uint8_t>(0x80u >> (number % 8));
  byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

host::Status graph_state_release(GraphState& s) {
  host::Status first;
  auto note = [&first](host::Status status) {
    if (first.ok() && status.failed()) first = status;
  };
  // Maps that refer to other collections go before the collections they refer to.
  note(s.group_values.reset());
  for (host::List& list : s.group_value_lists) note(list.reset());
  for (host::Object* object : std::initializer_list<host::Object*>{
           &s.response_roles, &s.registered_vars, &s.legend_names, &s.key_vars, &s.summary_responses,
           &s.summary_stats, &s.carried_vars, &s.panel_vars, &s.class_values_num, &s.class_values_text,
           &s.name_use_counter, &s.summary_limits, &s.summary_axes, &s.class_index_columns,
           &s.summary_label_flags, &s.plot_carried_vars, &s.ref_value_columns, &s.ref_label_columns,
           &s.plot_carried_vars2, &s.axis_table_vars, &s.range_attr_vars, &s.attr_var_aliases,
           &s.discrete_attr_vars, &s.group_attr_vars, &s.group_map_vars, &s.dattrmap_ids, &s.rattrmap_ids,
           &s.matrix_map, &s.matrix_list, &s.panel_sort_codes, &s.axis_opts_x, &s.axis_opts_y,
           &s.axis_opts_x2, &s.axis_opts_y2, &s.ref_values_x, &s.ref_values_y, &s.ref_values_x2,
           &s.ref_values_y2, &s.summary_kinds, &s.drop_line_vars, &s.color_response_plots, &s.stacked_bars,
           &s.category_sort_maps, &s.string_manager,
           // The renderer data object before its manager, which may have made it.
           &s.render_data, &s.render_manager}) {
    note(object->reset());
  }
  s = GraphState{};
  return first;
}

host::Status collection_count(host::Object& collection, int32_t& out) {
  out = 0;
  if (!collection) return host::Status();
  return collection.count(out);
}
