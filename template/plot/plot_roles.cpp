/*
 * Writes number roles and the colour response, and settles whether a plot repeats the points of
 * the one recorded before it. The colour response passes from the variable's description through a
 * type test into the graph state, and only then to the output, either through a range attribute
 * map or as the plain variable.
 */
#include "template/plot/plot_roles.h"

#include "template/plot/color_response.h"
#include "template/plot/role_writer.h"
#include "template/text/template_out.h"

namespace {

// Range attribute maps: both procedures issue the same messages.
constexpr GroupAttrMessage kUnknownRangeId{msg::chart::unknown_range_map_id};
constexpr GroupAttrMessage kRangeMismatch{msg::chart::range_map_conflict};

}  // namespace

void tpl_write_number_role(TemplateOut& out, std::string_view role, double value, std::string_view missing) {
  out.text(role);
  if (is_missing_value(value)) {
    out.text(missing);
  } else {
    out.number(value);
  }
}

host::Status tpl_write_color_response_role(
    PlotWriteContext& context, const GroupAttrTable& table, int32_t variable,
    host::MessageRef<std::string_view, std::string_view, std::string_view> role_needs_number) {
  GraphState& state = context.state;
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));
  const std::string_view name = host::variable_name(*info);
  // Tested before the state is touched, so a refused variable leaves no name, label or legend mark
  // behind.
  if (!host::is_numeric(*info)) {
    (void)role_needs_number(kColorResponseRole, kColorResponseOption, name);
    return host::Status::user_error();
  }
  state.color_response_name = host::make_atom(name);
  const std::string_view label = host::variable_label(*info);
  state.color_response_label = label.empty() ? nullptr : host::make_atom(label);
  context.color_legend = true;
  // The key and mismatch name are left out here because tpl_write_mapped_role fills them in; the
  // lambda below runs only when no map governs the variable.
  GroupAttrRole role{.role = " colorResponse=",
                     .variable = variable,
                     .id = context.rattr_id,
                     .unknown_id = &kUnknownRangeId,
                     .mismatch = &kRangeMismatch,
                     .ids = &GraphState::rattrmap_ids,
                     .references = &GraphState::range_attr_vars,
                     .collect_values = false};
  return tpl_write_mapped_role(context, table, role, name, name, [&] {
    return table.write_role(context.out, " ColorResponse=", variable, state, {});
  });
}

void tpl_close_scatter_comparison(GraphState& state, int32_t x, int32_t y) {
  // Zero means nothing is recorded, so x must not be 0 or it would match the cleared fields. With
  // 3 and 4 recorded, x = 3 and y = 4 match, while 4 and 3 do not.
  if (x != 0 && x == state.plot_marker_value && y == state.plot_line_value && !state.subpixel_forced())
    state.line_plot_present = LinePlotState::subpixel_off;
  state.scatter_present = 0;
  state.plot_marker_value = 0;
  state.plot_line_value = 0;
}
