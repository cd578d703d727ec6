// The run record that both procedures share with every writer and data step, and the two
// small run-wide records beside it. The run owns everything the record holds: collections
// and streams are handles that release their object, and graph_state_release frees them all.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/abi.h"
#include "host/dataset.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/data/shared_bins.h"

// Axis codes of GraphState.
enum AxisKind : uint32_t {
  kAxisUnknown = 0,
  kAxisLinear = 22,
  kAxisLog = 23,
  kAxisTime = 24,
  kAxisDiscrete = 25,
};

// Axis-role bits of response_roles (third byte of the 8-byte entry text).
enum AxisRoleBit : uint8_t {
  kRoleX = 0x08,
  kRoleY = 0x04,
  kRoleX2 = 0x20,
  kRoleY2 = 0x10,
};
inline constexpr size_t kRoleTextLength = 8;
inline constexpr size_t kRoleByte = 2;

// Category orders of category_order.
enum CategoryOrder : int32_t {
  kOrderData = 1,
  kOrderFormatted = 2,
  kOrderUnformatted = 3,
  kOrderResponseAscending = 4,
  kOrderResponseDescending = 5,
};

// Values of the identifier sets dattrmap_ids and rattrmap_ids.
inline constexpr int32_t kAttrMapUsable = 1;
inline constexpr int32_t kAttrMapDropped = 2;  // a row of the map is faulty: the writer drops the map

// Any double whose exponent bits are all ones.
inline bool is_missing_value(double value) {
  uint64_t bits;
  static_assert(sizeof bits == sizeof value);
  __builtin_memcpy(&bits, &value, sizeof bits);
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}
// The missing value the modules write themselves.
double module_missing_value();

struct AxisExtents {
  static constexpr double kLargest = std::numeric_limits<double>::max();

  double x_min = 0, x_max = 0;
  double y_min = 0, y_max = 0;
  double x2_min = 0, x2_max = 0;
  double y2_min = 0, y2_max = 0;
  int32_t by_group_count = 0;
  double obs_count = 0;

  // Minima to the largest finite double, maxima to its negative.
  void reset();
  // Widens every pair whose role bit is set in `roles`.
  void widen(uint8_t roles, double value);
  void widen_pair(uint8_t role, double low, double high);
  // True when the role still holds its reset value (it received no value).
  bool empty(uint8_t role) const;
};

// In BY runs: dynamic variable name -> the text the renderer gets per BY group.
struct DynamicValueMap {
  host::Map values;
  host::Status create(HostObject* root = nullptr) { return host::Map::create(values, root); }
  host::Status add(HostAtom name, HostAtom text);
  explicit operator bool() const { return static_cast<bool>(values); }
};

// A column the summary step makes of a variable that a summarized chart summarizes: the
// variable, the chart's statistic and the entry's position in the summary lists.
struct PlannedSummaryColumn {
  int32_t variable = 0;
  int32_t stat = 0;
  int32_t ordinal = 0;
};

// A format loaded for the category variable or a group variable.
struct ClassFormat {
  host::LoadedFormat format;
  int32_t width = 0;
  int32_t decimals = 0;
  bool loaded() const { return format.word != nullptr; }
};

struct GraphState {
  DataSetHandle* input_data = nullptr;
  std::array<uint8_t, 32> stmt_flags{};
  uint32_t axis_kind_x = 0, axis_kind_x2 = 0, axis_kind_y = 0, axis_kind_y2 = 0;
  host::Map response_roles;
  host::List registered_vars;
  host::Object render_data;
  host::Map legend_names;
  host::StringManager string_manager;
  ObsBinding* input_binding = nullptr;
  uint32_t group_var_type = 0;
  uint32_t group_map_mode = 0;
  HostAtom group_var_label = nullptr;
  HostAtom color_response_label = nullptr;
  host::List key_vars;
  HostAtom group_var_name = nullptr;
  HostAtom color_response_name = nullptr;
  uint32_t group_var = 0;
  host::List summary_responses;
  uint32_t category_var = 0;
  uint32_t category_var2 = 0;
  uint32_t freq_var = 0;
  host::List summary_stats;
  host::List carried_vars;
  int32_t include_missing = 0;
  int32_t category_order = 0;
  uint32_t weight_var = 0;

  // The panel procedure's bookkeeping; zero in VUCHART.
  host::List panel_vars;
  int32_t panel_cell_count = 0;
  int32_t panel_level_count = 0;

  int32_t sort_key_count = 0;
  // Sort keys of the last sorted view: variable numbers, negative = descending.
  std::vector<int32_t> sort_keys;
  uint32_t cycling_mode = 0;
  int32_t style_index = 0;
  host::List class_values_num;
  host::List class_values_text;
  HostAtom class_var_name = nullptr;
  uint32_t category_var_type = 0;
  int32_t class_format_width = 0;
  int32_t class_format_decimals = 0;
  host::LoadedFormat class_format;
  // Names of time-axis formats, at their real length.
  std::string format_x, format_y, format_x2, format_y2;
  int32_t interval_x = 0, interval_x2 = 0, interval_y = 0, interval_y2 = 0;
  uint32_t ordered_axis = 0;
  host::Map name_use_counter;
  host::List summary_limits;
  host::List summary_axes;
  double limit_alpha = 0;
  host::List class_index_columns;
  host::Object render_manager;
  host::List summary_label_flags;
  host::List plot_carried_vars;
  host::List ref_value_columns;
  host::List ref_label_columns;
  host::List plot_carried_vars2;
  host::List axis_table_vars;
  HostAtom order_source_var = nullptr;
  HostAtom order_column = nullptr;
  uint32_t order_stat = 0;
  int32_t histogram_bins = 0;
  std::vector<std::string> refused_symbols;   // SYMBOLIMAGE names that define no symbol
  std::vector<HistogramBinAsk> histogram_asks;  // the own bin options of each shared-bins histogram
  host::Map range_attr_vars;
  host::Map attr_var_aliases;
  host::Map discrete_attr_vars;
  host::Map group_attr_vars;
  host::List group_map_vars;
  host::Map group_values;
  // The value lists that group_values refers to; the run owns them.
  std::vector<host::List> group_value_lists;
  int32_t attr_var_counter = 0;
  uint32_t dattrmap_usable = 0;
  uint32_t rattrmap_usable = 0;
  uint32_t group_order = 0;
  uint32_t fit_group_var = 0;
  // The identifiers of the attribute-map data sets, each with kAttrMapUsable or kAttrMapDropped.
  host::Map dattrmap_ids;
  host::Map rattrmap_ids;
  uint32_t group_display = 0;
  HostAtom missing_text = nullptr;
  int32_t pct_level = 0;
  int32_t pct_decimals = 0;
  int32_t pct_decimals_given = 0;
  host::Map matrix_map;
  host::List matrix_list;
  int32_t line_plot_present = 0;
  int32_t scatter_present = 0;
  int32_t plot_marker_value = 0, plot_line_value = 0;
  HostAtom primary_x_name = nullptr, primary_y_name = nullptr;
  uint32_t primary_x_axis = 0, primary_y_axis = 0;
  host::List panel_sort_codes;
  int32_t panel_sort_mode = 0;
  uint32_t matrix_x_var = 0, matrix_y_var = 0;
  HostAtom summary_column_name = nullptr;
  // The columns of the summarized charts' responses and colour responses, in statement
  // order, planned before the plot writers run.
  std::vector<PlannedSummaryColumn> summary_plan;
  int32_t longest_x_label = 0, longest_y_label = 0;
  uint32_t pending_weight_var = 0;
  uint32_t color_bands_x = 0, color_bands_y = 0;
  uint32_t reverse_x = 0, reverse_y = 0, reverse_x2 = 0, reverse_y2 = 0;
  host::MemoryStream axis_opts_x, axis_opts_y, axis_opts_x2, axis_opts_y2;
  host::List ref_values_x, ref_values_y, ref_values_x2, ref_values_y2;
  host::List summary_kinds;
  host::List drop_line_vars;  // the variables of drop lines and parametric lines, carried by summaries
  double bar_baseline = 0;
  int32_t bar_baseline_set = 0;
  double bar_baseline2 = 0;
  int32_t bar_baseline2_set = 0;
  host::Map color_response_plots;
  int32_t has_stacked_bars = 0;
  host::List stacked_bars;
  host::List category_sort_maps;
  int32_t heat_map_present = 0;
  uint32_t color_stat_is_count = 0;
  uint32_t log_base_y = 0, log_base_y2 = 0, log_base_x = 0, log_base_x2 = 0;
  uint32_t box_present = 0;
  uint32_t input_unusable = 0;

  // The panel procedure's data steps; empty in VUCHART.
  host::List by_group_tables;    // BY runs that prepare data: one split-table name per BY group
  host::List cell_table_counts;  // per BY group: the number of panel-cell tables
  // Per BY group: the groups of the input read cell by cell, that is its cells and each
  // combination of panel values holding a missing value that the cells leave out.
  std::vector<int32_t> panel_view_groups;
  // A sorted view or table that replaced input_data for the run; finished with the record.
  DataSetHandle* owned_input = nullptr;
  host::List panel_row_levels;  // LATTICE, per BY group: distinct values of the row variable
  host::List panel_col_levels;  // LATTICE, per BY group: distinct values of the column variable
  int32_t panel_missing = 0;    // PANELBY MISSING: keep missing panel values
  host::Map group_column_map;   // group variable name -> value count of its computed column
  int32_t heatmap_state = 0;    // a heat map uses the shared bin sizes
  host::List inset_vars;        // inset variables carried into the summary tables

  // Flag N of stmt_flags: byte N/8, mask 0x80 >> N%8.
  bool flag(int number) const;
  void set_flag(int number, bool on = true);
};

// Frees every collection, stream and object the record refers to (maps are cleared first)
// and returns the record to zero. The first failing release is returned; all are attempted.
host::Status graph_state_release(GraphState& state);

// Entry count of a list or map (attribute 158); 0 for an absent collection.
host::Status collection_count(host::Object& collection, int32_t& out);

// Calls visit(key, value) -> host::Status for every entry of a map, in the order the host
// yields them, and stops at the first failure. An absent map has no entries.
template <typename Visit>
host::Status for_each_entry(host::Map& map, Visit&& visit) {
  if (!map) return {};
  host::Iterator it;
  VU_TRY(map.iterate(it));
  int32_t count = 0;
  VU_TRY(it.count(count));
  VU_TRY(it.first());
  for (int32_t i = 0; i < count; ++i) {
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    VU_TRY(visit(key, value));
    VU_TRY(it.next());
  }
  return it.reset();
}
