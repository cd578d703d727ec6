/*
 * Implements the run record's own operations: axis extents that grow with the data, the statement
 * flag bits, and the release of everything the record holds. Extents are reset once and then
 * widened value by value, with role bits choosing the axes. Release follows a fixed table, because
 * some collections refer to others and must go before them; it carries on past failures, reports
 * the first one and ends by zeroing the record.
 */
#include "template/graph_state.h"

#include "host/abi_parse.h"
#include "host/dataset.h"
#include "host/object_keys.h"

#include <bit>
#include <initializer_list>

// All exponent bits are set, so is_missing_value accepts it. It is a NaN and compares unequal even
// to itself, so test for it with that function and not with ==.
double module_missing_value() { return std::bit_cast<double>(0xFFFFD10000000000ull); }

void AxisExtents::reset() {
  // With the bounds crossed like this, the first value becomes both ends: 5 gives 5 to 5. A fresh
  // record holds zeros instead, so widening without a reset would count 0 as a value. The two
  // counts are left alone.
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
    // Only a single bit finds a pair: kRoleX and kRoleY together are 0x0C, which matches no case.
    default: return {nullptr, nullptr};
  }
}
constexpr uint8_t kRoles[] = {kRoleX, kRoleY, kRoleX2, kRoleY2};
}  // namespace

void AxisExtents::widen(uint8_t roles, double value) {
  for (uint8_t role : kRoles) {
    // Here roles may combine bits, so 0x0C widens X and Y with the same value. Each entry of
    // kRoles has a case in pair_of, which is why the pointers need no null test.
    if ((roles & role) == 0) continue;
    Pair p = pair_of(*this, role);
    // Both tests must run, without an else, since the first value after a reset has to set both
    // ends. A NaN fails both and changes nothing.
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
  // pair_of takes a non-const record; the cast only serves to read through it.
  Pair p = pair_of(const_cast<AxisExtents&>(*this), role);
  // The low end is enough to tell, as any value below the largest double lowers it. An unknown
  // role counts as empty, and a record that was never reset does not, its low end being 0.
  return p.low == nullptr || *p.low == kLargest;
}

host::Status DynamicValueMap::add(HostAtom name, HostAtom text) {
  return values.add(host::Value::atom(name), host::Value::atom(text));
}

bool GraphState::flag(int number) const {
  return number >= 0 && statement_flag(stmt_flags.data(), static_cast<unsigned>(number));
}

void GraphState::set_flag(int number, bool on) {
  // A number outside the flag range is ignored, which keeps the write below inside the array.
  if (number < 0 || static_cast<unsigned>(number) >= kStatementFlagCount) return;
  const auto bit = static_cast<unsigned>(number);
  uint8_t& byte = stmt_flags[statement_flag_byte(bit)];
  const uint8_t mask = statement_flag_mask(bit);
  // Flag 10, for example, is byte 1 with mask 0x20: OR sets it, AND with the inverted mask clears
  // it, and the other seven flags of the byte stay.
  byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

namespace {

// How a member of the run record goes: released, or emptied first (a collection whose
// entries may still refer to other objects).
enum class Release : uint8_t { plain, empty_first };

// One step of the release. The accessor returns the common base host::Object, so lists, maps and
// streams fit in the same table.
struct ReleaseRow {
  host::Object& (*member)(GraphState&);  // null: the value lists of the group value maps
  Release how;
};

// The unary plus turns the captureless lambda into a plain function pointer, which the constexpr
// table can store.
#define VU_MEMBER(name) +[](GraphState& s) -> host::Object& { return s.name; }

// The run record's host objects in the order they are released: the per-plot lists, the
// renderer data object, the saved axis texts, the value lists of the reference lines, the
// group value maps before the lists they refer to, the other collections, and last the
// string manager and the renderer manager (which may have made the data object).
constexpr ReleaseRow kReleaseOrder[] = {
    {VU_MEMBER(summary_responses), Release::plain},
    {VU_MEMBER(summary_axes), Release::plain},
    {VU_MEMBER(summary_stats), Release::plain},
    {VU_MEMBER(summary_label_flags), Release::plain},
    {VU_MEMBER(plot_carried_vars), Release::plain},
    {VU_MEMBER(carried_vars), Release::plain},
    {VU_MEMBER(ref_value_columns), Release::plain},
    {VU_MEMBER(ref_label_columns), Release::plain},
    {VU_MEMBER(plot_carried_vars2), Release::plain},
    {VU_MEMBER(summary_limits), Release::plain},
    {VU_MEMBER(render_data), Release::plain},
    {VU_MEMBER(axis_opts_x), Release::plain},
    {VU_MEMBER(axis_opts_y), Release::plain},
    {VU_MEMBER(axis_opts_x2), Release::plain},
    {VU_MEMBER(axis_opts_y2), Release::plain},
    {VU_MEMBER(ref_values_x), Release::empty_first},
    {VU_MEMBER(ref_values_y), Release::empty_first},
    {VU_MEMBER(ref_values_x2), Release::empty_first},
    {VU_MEMBER(ref_values_y2), Release::empty_first},
    {VU_MEMBER(group_values), Release::empty_first},
    {nullptr, Release::empty_first},
    {VU_MEMBER(stacked_bars), Release::empty_first},
    {VU_MEMBER(registered_vars), Release::empty_first},
    {VU_MEMBER(response_roles), Release::empty_first},
    {VU_MEMBER(legend_names), Release::empty_first},
    {VU_MEMBER(color_response_plots), Release::empty_first},
    {VU_MEMBER(name_use_counter), Release::empty_first},
    {VU_MEMBER(group_attr_vars), Release::empty_first},
    {VU_MEMBER(discrete_attr_vars), Release::empty_first},
    {VU_MEMBER(range_attr_vars), Release::empty_first},
    {VU_MEMBER(group_map_vars), Release::empty_first},
    {VU_MEMBER(dattrmap_ids), Release::empty_first},
    {VU_MEMBER(rattrmap_ids), Release::empty_first},
    {VU_MEMBER(summary_kinds), Release::empty_first},
    {VU_MEMBER(key_vars), Release::empty_first},
    {VU_MEMBER(class_values_num), Release::empty_first},
    {VU_MEMBER(class_values_text), Release::empty_first},
    {VU_MEMBER(drop_line_vars), Release::empty_first},
    {VU_MEMBER(axis_table_vars), Release::empty_first},
    {VU_MEMBER(class_index_columns), Release::plain},
    {VU_MEMBER(panel_sort_codes), Release::plain},
    {VU_MEMBER(by_group_tables), Release::plain},
    {VU_MEMBER(cell_table_counts), Release::plain},
    {VU_MEMBER(panel_row_levels), Release::plain},
    {VU_MEMBER(panel_col_levels), Release::plain},
    {VU_MEMBER(group_column_map), Release::plain},
    {VU_MEMBER(inset_vars), Release::plain},
    {VU_MEMBER(string_manager), Release::plain},
    {VU_MEMBER(render_manager), Release::plain},
};
#undef VU_MEMBER

host::Status empty(host::Object& collection) {
  if (!collection) return host::Status();
  host::Args none;
  return collection.invoke(host::method::clear, none);
}

}  // namespace

host::Status graph_state_release(GraphState& s) {
  host::Status first;
  // Keeps the first failure and lets later ones pass, so one bad release does not stop the rest.
  auto note = [&first](host::Status status) {
    if (first.ok() && status.failed()) first = status;
  };
  auto release = [&](host::Object& object, Release how) {
    // The handle is reset even when emptying it failed.
    if (how == Release::empty_first) note(empty(object));
    note(object.reset());
  };
  for (const ReleaseRow& row : kReleaseOrder) {
    if (row.member != nullptr) {
      release(row.member(s), row.how);
    } else {
      // This row stands right after group_values in the table, so the map is gone before the lists
      // its entries refer to.
      for (host::List& list : s.group_value_lists) release(list, row.how);
    }
  }
  // Only a view the run made itself is finished here. input_data is merely forgotten, so its owner
  // still has to close it.
  if (s.owned_input != nullptr) note(host::view_finish(s.owned_input));
  // This must stay last: it wipes the pointers and lists used above.
  s = GraphState{};
  return first;
}

host::Status collection_count(host::Object& collection, int32_t& out) {
  // Set first, so an absent collection succeeds with 0 and a caller's loop from 1 to the count
  // does not run.
  out = 0;
  if (!collection) return host::Status();
  return collection.count(out);
}
