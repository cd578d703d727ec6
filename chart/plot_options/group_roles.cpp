// Plot option group: the group roles. GROUP= (COLORGROUP= of a waterfall chart) and the
// single-attribute groups of series plots, each written through a DATTRMAP attribute map,
// as an automatic attribute variable or plainly; GROUP= also records the run's group
// variable, on which the summarized charts of a graph must agree.
#include "chart/plot_options/option_groups.h"

#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "template/plot/group_attribute_maps.h"

namespace {

namespace opt = chart_options;

constexpr GroupAttrMessage kGroupUnknownId{msg::chart::unknown_attribute_map_id};
constexpr GroupAttrMessage kGroupMismatch{msg::chart::attribute_map_conflict};
constexpr GroupAttrMessage kAttributeUnknownId{msg::matrix::unknown_attribute_map_id};
constexpr GroupAttrMessage kAttributeMismatch{msg::matrix::attribute_map_conflict};

constexpr GroupAttrTable kGroupAttrTable{chart_write_role_variable, opt::mark::name_literals};

// The groups of one attribute of series plots, with the identifier of their attribute map.
constexpr GroupRoleRow kAttributeGroups[] = {
    {opt::plot::slot::grouplc, opt::plot::slot::lcattrid, " LineColorGroup="},
    {opt::plot::slot::grouplp, opt::plot::slot::lpattrid, " LinePatternGroup="},
    {opt::plot::slot::groupmc, opt::plot::slot::mcattrid, " MarkerColorGroup="},
    {opt::plot::slot::groupms, opt::plot::slot::msattrid, " MarkerSymbolGroup="},
};

// A later summarized chart keeps the group decision of the chart that fixed the category.
host::Status refuse_group_change(GraphState& state) {
  (void)host::message<msg::chart::group_use_differs>();
  state.group_var = 0;
  return host::Status::user_error();
}

host::Status write_group_role(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  if (context.category_given && state.group_var == 0) return refuse_group_change(state);
  if (type.has(kMarkSummarizedLine) && state.group_var != 0 &&
      state.group_display == opt::plot::code::groupdisplay_stack)
    (void)host::message<msg::chart::line_groups_side_by_side>();

  const int32_t variable = context.options.variable(opt::plot::slot::group);
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));
  const std::string_view name = host::variable_name(*info);
  state.group_var_name = host::make_atom(name);
  if (type.has(kMarkSummarizedChart)) {
    if (state.group_var != 0 && state.group_var != static_cast<uint32_t>(variable)) {
      (void)host::message<msg::chart::group_variables_differ>();
      return host::Status::user_error();
    }
    state.group_var = static_cast<uint32_t>(variable);
  } else if (state.group_var == 0) {
    state.group_var = static_cast<uint32_t>(variable);
  }

  const std::string upper = tpl_upper_name(name);
  const GroupAttrRole role{.role = type.is(PlotKind::waterfall) ? " colorGroup=" : " Group=",
                           .variable = variable,
                           .id = context.attr_id,
                           .key = upper,
                           .unknown_id = &kGroupUnknownId,
                           .mismatch = &kGroupMismatch,
                           .automatic = state.group_map_mode == GroupMapMode::all_plots};
  VU_TRY(tpl_write_group_attr_role(context.out, state, kGroupAttrTable, role));

  context.group_given = true;
  if (state.group_var_label == nullptr) {
    const std::string_view label = host::variable_label(*info);
    state.group_var_label = host::make_atom(label.empty() ? name : label);
  }
  return {};
}

}  // namespace

host::Status write_group_roles(ChartPlotContext& context) {
  if (context.options.holds_variable(opt::plot::slot::group)) {
    VU_TRY(write_group_role(context));
  } else if (context.category_given && context.state.group_var != 0) {
    return refuse_group_change(context.state);
  }
  return tpl_write_group_role_rows(context.out, context.state, kGroupAttrTable, context.options,
                                   kAttributeGroups, kAttributeUnknownId, kAttributeMismatch);
}
