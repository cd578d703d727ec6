// Plot option group: the group roles. GROUP= and the single-attribute groups of series and
// spline plots, each written through a DATTRMAP attribute map, as an automatic attribute
// variable of a BY run or plainly. GROUP= also records the run's group variable, on which
// the summarized charts of the panels must agree.
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/group_attribute_maps.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

constexpr GroupAttrMessage kUnknownId{msg::matrix::unknown_attribute_map_id};
constexpr GroupAttrMessage kMismatch{msg::matrix::attribute_map_conflict};

constexpr GroupAttrTable kGroupAttrTable{matrix_write_role_variable, opt::mark::name_literals};

// The group roles in the order written, each with the identifier of its attribute map.
constexpr GroupRoleRow kGroupRole{slot::group, slot::attrid, " Group="};
constexpr GroupRoleRow kAttributeGroups[] = {
    {slot::grouplc, slot::lcattrid, " LineColorGroup="},
    {slot::grouplp, slot::lpattrid, " LinePatternGroup="},
    {slot::groupmc, slot::mcattrid, " MarkerColorGroup="},
    {slot::groupms, slot::msattrid, " MarkerSymbolGroup="},
};

// The charts that share a category either all group by one variable or none does.
host::Status refuse_group_change(GraphState& state) {
  (void)host::message<msg::matrix::group_use_differs>();
  state.group_var = 0;
  return host::Status::user_error();
}

host::Status write_group_role(MatrixPlotContext& context) {
  GraphState& state = context.state;
  if (context.category_given && state.group_var == 0) return refuse_group_change(state);
  context.group_given = true;
  if (context.has(kMarkSummarizedLine) && state.group_var != 0 && state.group_display == kGroupDisplayStack)
    (void)host::message<msg::matrix::line_groups_side_by_side>();

  const int32_t variable = context.options.variable(slot::group);
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));
  const std::string_view name = host::variable_name(*info);
  state.group_var_name = host::make_atom(name);
  VU_TRY(tpl_write_group_role_row(context.out, state, kGroupAttrTable, context.options, kGroupRole, variable,
                                  name, kUnknownId, kMismatch));

  if (state.group_var_label == nullptr) {
    const std::string_view label = host::variable_label(*info);
    state.group_var_label = label.empty() ? state.group_var_name : host::make_atom(label);
  }
  if (context.has(kMarkSummarizedChart)) {
    // The summary step classes every summarized chart by one group variable.
    if (state.group_var != 0 && state.group_var != static_cast<uint32_t>(variable)) {
      (void)host::message<msg::matrix::group_variables_differ>();
      return host::Status::user_error();
    }
    state.group_var = static_cast<uint32_t>(variable);
  } else if (state.group_var == 0) {
    state.group_var = static_cast<uint32_t>(variable);
  }
  return {};
}

}  // namespace

host::Status write_group_roles(MatrixPlotContext& context) {
  if (context.options.holds_variable(slot::group)) {
    VU_TRY(write_group_role(context));
  } else if (context.category_given && context.state.group_var != 0) {
    return refuse_group_change(context.state);
  }
  return tpl_write_group_role_rows(context.out, context.state, kGroupAttrTable, context.options,
                                   kAttributeGroups, kUnknownId, kMismatch);
}
