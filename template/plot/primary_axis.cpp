/*
 * Records which variables and axis sides the primary plot uses, and runs an axis table's roles
 * once for their effect on the graph state. Both routines reach options and flags through the slot
 * numbers in PrimaryAxisTable, so they hold no procedure's numbering themselves. The first reads
 * the plot statement and fills the name, label length and axis fields of GraphState. The second
 * walks the VALUES= variables and hands each role to the caller's writer; the text goes to a
 * memory stream that is closed and dropped, while whatever the writer changes in GraphState stays.
 */
#include "template/plot/primary_axis.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "host/dataset.h"
#include "host/object_handles.h"
#include "host/objects.h"
#include "host/services.h"
#include "template/graph_state.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/statement_access.h"
#include "template/text/template_out.h"

namespace {

struct AxisVariable {
  HostAtom name = nullptr;
  int32_t label_length = 0;
};

// Not found is no failure: `described` stays false.
host::Status describe(GraphState& graph, int32_t number, AxisVariable& out, bool& described) {
  described = false;
  const VarInfo* info = nullptr;
  host::Status status = host::get_variable(graph.input_data, number, &info);
  if (host::is_not_found(status.code())) return host::Status();
  VU_TRY(status);
  // A lookup can succeed and still give no description; it is treated like a variable that was not
  // found.
  if (info == nullptr) return host::Status();
  out.name = host_make_string(info->name, info->name_length);
  out.label_length = info->label_length;
  described = true;
  return host::Status();
}

}  // namespace

host::Status tpl_find_primary_axis_variables(const StatementNode* plot, bool horizontal, GraphState& graph,
                                             const PrimaryAxisTable& numbers) {
  if (tpl::option_given(plot, numbers.plot_category_or_x)) {
    AxisVariable v;
    bool described = false;
    VU_TRY(describe(graph, tpl::option_variable(plot, numbers.plot_category_or_x), v, described));
    // Leaves before the response and the axis sides are handled, so those fields keep the values
    // they had on entry.
    if (!described) return host::Status();
    HostAtom& name = horizontal ? graph.primary_y_name : graph.primary_x_name;
    int32_t& longest = horizontal ? graph.longest_y_label : graph.longest_x_label;
    name = v.name;
    // A nonzero label length replaces the recorded one, even a longer one: with 12 recorded, a
    // label of 8 leaves 8. Zero means no label and keeps the 12.
    if (v.label_length != 0) longest = v.label_length;
  }
  if (tpl::option_given(plot, numbers.plot_response_or_y)) {
    AxisVariable v;
    bool described = false;
    VU_TRY(describe(graph, tpl::option_variable(plot, numbers.plot_response_or_y), v, described));
    if (!described) return host::Status();
    // The mirror of the choice above: the response of a horizontal plot belongs to X, that of a
    // vertical one to Y.
    HostAtom& name = horizontal ? graph.primary_x_name : graph.primary_y_name;
    int32_t& longest = horizontal ? graph.longest_x_label : graph.longest_y_label;
    name = v.name;
    // Unlike the category, the response can only raise the recorded length: with 12 recorded, a
    // label of 8 leaves 12.
    longest = std::max(longest, v.label_length);
  }
  // Also reached when neither option is given, so the axis sides then come from the flags alone.
  graph.primary_x_axis =
      statement_flag(graph.stmt_flags.data(), numbers.plot_x2axis_flag) ? kPrimarySecond : kPrimaryFirst;
  graph.primary_y_axis =
      statement_flag(graph.stmt_flags.data(), numbers.plot_y2axis_flag) ? kPrimarySecond : kPrimaryFirst;
  return host::Status();
}

host::Status tpl_register_axis_table_columns(HostObject* root, const StatementNode* table, GraphState& graph,
                                             bool summarized, bool horizontal, RoleWriter write_role,
                                             const PrimaryAxisTable& numbers) {
  host::MemoryStream scratch;
  VU_TRY(host::MemoryStream::create(scratch, root));
  VU_TRY(scratch.open_write());
  const std::string_view keyword = tpl::keyword_of(table);
  TemplateOut out(scratch);
  // A host failure of a role is passed up; a user error (its message issued) only ends the walk.
  host::Status host_failure;
  // Keeps the first host failure only, so later ones cannot hide it. The X and Y calls below do
  // not test the result; a host failure there is still held and returned after the loop.
  auto role = [&](std::string_view text, int32_t variable, std::string_view with_keyword) -> bool {
    const host::Status result = write_role(out, text, variable, graph, with_keyword);
    if (result.host_failure() && host_failure.ok()) host_failure = result;
    return result.ok();
  };

  const int32_t value_count = tpl::option_variable_count(table, numbers.table_values);
  for (int32_t i = 0; i < value_count; ++i) {
    const int32_t value = tpl::option_variable(table, numbers.table_values, i);
    if (!role(" Value=", value, {})) break;
    // Summarized data has its category in `graph.category_var`, so only the other axis is read
    // from the table's options: Y for a vertical plot, X for a horizontal one.
    if (summarized) {
      if (!horizontal) {
        role(" X=", static_cast<int32_t>(graph.category_var), keyword);
        if (tpl::option_given(table, numbers.table_y))
          role(" Y=", tpl::option_variable(table, numbers.table_y), keyword);
      } else {
        if (tpl::option_given(table, numbers.table_x))
          role(" X=", tpl::option_variable(table, numbers.table_x), keyword);
        role(" Y=", static_cast<int32_t>(graph.category_var), keyword);
      }
    } else {
      if (tpl::option_given(table, numbers.table_x))
        role(" X=", tpl::option_variable(table, numbers.table_x), keyword);
      if (tpl::option_given(table, numbers.table_y))
        role(" Y=", tpl::option_variable(table, numbers.table_y), keyword);
    }
    // With summarized data the class is the graph's group variable, where 0 means none, and the
    // table's own class option is not consulted.
    if (summarized) {
      if (graph.group_var != 0 && !role(" Class=", static_cast<int32_t>(graph.group_var), {})) break;
    } else if (tpl::option_given(table, numbers.table_class)) {
      if (!role(" Class=", tpl::option_variable(table, numbers.table_class), {})) break;
    }
    std::string_view attr_id;
    // Without a usable attribute map the id stays empty, even when the statement gives one.
    const bool has_attr_id = graph.dattrmap_usable != 0 && tpl::option_given(table, numbers.table_attrid);
    if (has_attr_id) attr_id = tpl::option_text(table, numbers.table_attrid);
    if (!tpl::option_given(table, numbers.table_colorgroup)) continue;

    const int32_t color_group = tpl::option_variable(table, numbers.table_colorgroup);
    const VarInfo* info = nullptr;
    if (host::get_variable(graph.input_data, color_group, &info).failed() || info == nullptr) break;
    const std::string upper = tpl_upper_name(host::variable_name(*info));
    const GroupAttrRole color_role{
        .role = " colorGroup=", .variable = color_group, .id = attr_id, .key = upper};
    // A column already governed by another map is shown without this one, silently.
    const host::Status result = tpl_write_group_attr_role(
        out, graph, GroupAttrTable{write_role, numbers.name_literals_mark}, color_role);
    if (result.host_failure() && host_failure.ok()) host_failure = result;
    if (result.failed()) break;
    if (out.status().failed()) break;
  }
  // A host failure from a role is reported ahead of the stream's own status; the stream is closed
  // explicitly only when both are good.
  VU_TRY(host_failure);
  VU_TRY(out.status());
  return scratch.close();
}
