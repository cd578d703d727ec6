// What the role writers of both procedures' plot statements do alike besides writing a
// variable: a role that holds a number, a role an attribute map may govern, the colour
// response of HEATMAPPARM, the statistic-label setting a response settles, and the end of the
// comparison of a SCATTER with the SERIES before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/plot_write_context.h"

// `role` and "%g" of a number role; a missing value reads `missing`.
void tpl_write_number_role(TemplateOut& out, std::string_view role, double value, std::string_view missing);

// A role that an attribute map may govern: the map's attribute variable when the identifier
// is known and the variable has no attribute variable of another identifier, else the
// variable itself through `plain`. A mismatch names the variable as `mismatch_name`.
template <typename Plain>
host::Status tpl_write_mapped_role(PlotWriteContext& context, const GroupAttrTable& table,
                                   GroupAttrRole& role, std::string_view name, std::string_view mismatch_name,
                                   Plain plain) {
  const std::string upper = tpl_upper_name(name);
  role.key = upper;
  role.mismatch_name = mismatch_name;
  GroupAttrWay way = GroupAttrWay::plain;
  std::string attr_name;
  VU_TRY(tpl_decide_group_attr_way(context.state, table, role, way, attr_name));
  if (way == GroupAttrWay::plain) return plain();
  return tpl_write_group_attr_role(context.out, context.state, table, role, way, attr_name);
}

// COLORRESPONSE= of HEATMAPPARM: a numeric variable, which names the colour legend and may be
// governed by a range attribute map. A character one is refused (`role_needs_number`).
host::Status tpl_write_color_response_role(
    PlotWriteContext& context, const GroupAttrTable& table, int32_t variable,
    host::MessageRef<std::string_view, std::string_view, std::string_view> role_needs_number);

// The statistic-label setting of the statement over a procedure's plot names: STATLABEL, or a
// response without a label, names the statistic; otherwise NOSTATLABEL holds.
template <class Plot>
void tpl_settle_stat_label(GraphState& state, const VarInfo& response) {
  using flag = typename Plot::flag;
  const bool named = state.flag(flag::statlabel) ||
                     (!state.flag(flag::nostatlabel) && host::variable_label(response).empty());
  state.set_flag(flag::statlabel, named);
  state.set_flag(flag::nostatlabel, !named);
}

// A SCATTER or SERIES on the X and Y (`x`, `y`) of the one recorded before it draws the same
// points: the default sub-pixel rendering is switched off. Each pair opens a new comparison.
void tpl_close_scatter_comparison(GraphState& state, int32_t x, int32_t y);
