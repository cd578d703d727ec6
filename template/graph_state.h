// The run record shared by the driver and every writer and data step of a run.
#pragma once

#include <cstdint>

#include "host/abi.h"
#include "host/abi_parse.h"

struct GraphState {
  DataSetHandle* input_data;
  uint8_t stmt_flags[kStatementFlagBytes];
  uint32_t axis_kind_x, axis_kind_x2, axis_kind_y, axis_kind_y2;
  HostObject* response_roles;
  HostObject* registered_vars;
  HostObject* render_data;
  HostObject* legend_names;
  HostObject* string_manager;
  ObsBinding* input_binding;
  uint32_t group_var_type;
  uint32_t group_map_mode;
  HostAtom group_var_label;
  HostAtom color_response_label;
  HostObject* key_vars;
  HostAtom group_var_name;
  HostAtom color_response_name;
  uint32_t group_var;
  HostObject* summary_responses;
  uint32_t category_var;
  uint32_t category_var2;
  uint32_t freq_var;
  HostObject* summary_stats;
  HostObject* carried_vars;
  int32_t include_missing;
  int32_t category_order;
  uint32_t weight_var;
  uint32_t cycling_mode;
  int32_t style_index;
  HostObject* class_values_num;
  HostObject* class_values_text;
  HostAtom class_var_name;
  uint32_t category_var_type;
  uint32_t ordered_axis;
  HostObject* name_use_counter;
  HostObject* summary_limits;
  HostObject* summary_axes;
  HostObject* summary_label_flags;
  HostObject* plot_carried_vars;
  HostObject* ref_value_columns;
  HostObject* ref_label_columns;
  HostObject* plot_carried_vars2;
  HostObject* axis_table_vars;
  HostObject* range_attr_vars;
  HostObject* attr_var_aliases;
  HostObject* discrete_attr_vars;
  HostObject* group_attr_vars;
  HostObject* group_map_vars;
  HostObject* group_values;
  uint32_t dattrmap_usable;
  uint32_t rattrmap_usable;
  HostObject* dattrmap_ids;
  HostObject* rattrmap_ids;
  int32_t line_plot_present;
  HostAtom primary_x_name, primary_y_name;
  uint32_t primary_x_axis, primary_y_axis;
  int32_t longest_x_label, longest_y_label;
  uint32_t color_bands_x, color_bands_y;
  uint32_t reverse_x, reverse_y, reverse_x2, reverse_y2;
  HostObject* axis_opts_x;
  HostObject* axis_opts_y;
  HostObject* axis_opts_x2;
  HostObject* axis_opts_y2;
  HostObject* ref_values_x;
  HostObject* ref_values_y;
  HostObject* ref_values_x2;
  HostObject* ref_values_y2;
  HostObject* summary_kinds;
  HostObject* drop_line_vars;
  HostObject* color_response_plots;
  HostObject* stacked_bars;
  HostObject* category_sort_maps;
  uint32_t box_present;
  uint32_t input_unusable;
};

// Minimum and maximum of the X, Y, X2 and Y2 roles, the BY-group and row counts.
struct AxisExtents {
  double x_min, x_max, y_min, y_max, x2_min, x2_max, y2_min, y2_max;
  int64_t by_groups;
  int64_t rows;
};
