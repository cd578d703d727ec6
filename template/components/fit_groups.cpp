// GROUP= of a fit statement: one curve per group value, markers and curves coloured by group.
// Both the ScatterPlot and the fit line name the group, each through a DATTRMAP attribute
// variable, an automatic attribute variable or plainly. The fit line fits the groups in the
// order of the data, so an input not sorted by the group variable is written sorted.
#include <string>

#include "host/dataset.h"
#include "template/components/fit_plots_internal.h"
#include "template/data/render_binding.h"

namespace {

host::Status describe_group(FitWrite& fit, const VarInfo*& info) {
  return describe_variable(fit.state, fit.options.variable(fit.table.grammar.slots.group), info);
}

GroupAttrTable group_table(const FitWrite& fit) {
  return {fit.table.write_role, fit.table.name_literals_mark};
}

}  // namespace

host::Status fit_write_marker_group(FitWrite& fit) {
  const VarInfo* info = nullptr;
  VU_TRY(describe_group(fit, info));
  const std::string upper = tpl_upper_name(host::variable_name(*info));
  // An identifier missing from the DATTRMAP data set is reported once, by the fit line.
  const GroupAttrRole role{.role = " Group=",
                           .variable = fit.options.variable(fit.table.grammar.slots.group),
                           .id = fit.attr_id,
                           .key = upper,
                           .mismatch = &fit.table.messages.other_map,
                           .automatic = fit.state.group_map_mode != GroupMapMode::none};
  return tpl_write_group_attr_role(fit.out, fit.state, group_table(fit), role);
}

host::Status fit_write_line_group(FitWrite& fit) {
  GraphState& state = fit.state;
  const VarInfo* info = nullptr;
  VU_TRY(describe_group(fit, info));
  const int32_t variable = fit.options.variable(fit.table.grammar.slots.group);
  const std::string_view name = host::variable_name(*info);
  state.group_var = static_cast<uint32_t>(variable);
  state.fit_group_var = static_cast<uint32_t>(variable);
  state.group_var_name = host::make_atom(name);

  // Groups the input is not known to be sorted by are sorted in the template: a failed read
  // of the order costs only that sort, which the note tells.
  bool sorted = false;
  if (data_is_sorted_by_variable(state, variable, sorted).failed())
    (void)fit.table.messages.sort_order_unknown();
  const bool literals = state.flag(fit.table.name_literals_mark);
  const std::string upper = tpl_upper_name(name);
  std::string expression = upper;
  if (!sorted) expression = tpl_group_sort_expression(upper, literals);
  GroupAttrRole role{.role = " Group=",
                     .variable = variable,
                     .id = fit.attr_id,
                     .key = expression,
                     .unknown_id = &fit.table.messages.unknown_id,
                     .mismatch = &fit.table.messages.other_map,
                     .mismatch_name = upper,
                     .automatic = state.group_map_mode != GroupMapMode::none,
                     .values_name = upper,
                     .normalize = true};
  GroupAttrWay way = GroupAttrWay::plain;
  std::string attr_name;
  VU_TRY(tpl_decide_group_attr_way(state, group_table(fit), role, way, attr_name));
  if (way == GroupAttrWay::plain && !sorted) role.role = " Group=eval(sort(";
  const host::Status written =
      tpl_write_group_attr_role(fit.out, state, group_table(fit), role, way, attr_name);
  // The plain role of an unsorted input is closed even when the role failed.
  if (way == GroupAttrWay::plain && !sorted) fit.out.text(", RETAIN=ALL))");
  VU_TRY(written);

  if (state.group_var_label == nullptr) {
    const std::string_view label = host::variable_label(*info);
    state.group_var_label = host::make_atom(label.empty() ? name : label);
  }
  if (fit.table.rules.markers_share_group_maps && !fit.flag(fit.table.grammar.flags.no_markers))
    state.group_map_mode = GroupMapMode::all_plots;
  return {};
}
