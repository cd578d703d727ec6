#include "template/plot/primary_axis.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "host/dataset.h"
#include "host/object_handles.h"
#include "host/objects.h"
#include "host/services.h"
#include "template/graph_state.h"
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
  if (info == nullptr) return host::Status();
  out.name = host_make_string(info->name, info->name_length);
  out.label_length = info->label_length;
  described = true;
  return host::Status();
}

// "ID_NAME" of an attribute variable; blanks become underscores for name literals.
std::string attribute_variable_name(std::string_view id, std::string_view upper_name, bool name_literals) {
  std::string name;
  name.reserve(id.size() + 1 + upper_name.size());
  name.append(id).append("_").append(upper_name);
  if (name_literals) std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

}  // namespace

host::Status tpl_find_primary_axis_variables(const StatementNode* plot, bool horizontal, GraphState& graph,
                                             const PrimaryAxisTable& numbers) {
  if (tpl::option_given(plot, numbers.plot_category_or_x)) {
    AxisVariable v;
    bool described = false;
    VU_TRY(describe(graph, tpl::option_variable(plot, numbers.plot_category_or_x), v, described));
    if (!described) return host::Status();
    HostAtom& name = horizontal ? graph.primary_y_name : graph.primary_x_name;
    int32_t& longest = horizontal ? graph.longest_y_label : graph.longest_x_label;
    name = v.name;
    if (v.label_length != 0) longest = v.label_length;
  }
  if (tpl::option_given(plot, numbers.plot_response_or_y)) {
    AxisVariable v;
    bool described = false;
    VU_TRY(describe(graph, tpl::option_variable(plot, numbers.plot_response_or_y), v, described));
    if (!described) return host::Status();
    HostAtom& name = horizontal ? graph.primary_x_name : graph.primary_y_name;
    int32_t& longest = horizontal ? graph.longest_x_label : graph.longest_y_label;
    name = v.name;
    longest = std::max(longest, v.label_length);
  }
  graph.primary_x_axis = statement_flag(graph.stmt_flags.data(), numbers.plot_x2axis_flag) ? 2 : 1;
  graph.primary_y_axis = statement_flag(graph.stmt_flags.data(), numbers.plot_y2axis_flag) ? 2 : 1;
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
  // A host failure of a role is passed up; a user error (1, its message issued) only ends the walk.
  int32_t host_failure = 0;
  auto role = [&](std::string_view text, int32_t variable, std::string_view with_keyword) -> int32_t {
    const int32_t result = write_role(out, text, variable, graph, with_keyword);
    if (result < 0 && host_failure == 0) host_failure = result;
    return result;
  };
  const bool name_literals = statement_flag(graph.stmt_flags.data(), numbers.name_literals_mark);
  host::Map& dattrmap_ids = graph.dattrmap_ids;
  host::Map& discrete_attr_vars = graph.discrete_attr_vars;
  host::List& group_map_vars = graph.group_map_vars;

  const int32_t value_count = tpl::option_variable_count(table, numbers.table_values);
  for (int32_t i = 0; i < value_count; ++i) {
    const int32_t value = tpl::option_variable(table, numbers.table_values, i);
    if (role(" Value=", value, {}) != 0) break;
    if (summarized) {
      if (!horizontal) {
        (void)role(" X=", static_cast<int32_t>(graph.category_var), keyword);
        if (tpl::option_given(table, numbers.table_y))
          (void)role(" Y=", tpl::option_variable(table, numbers.table_y), keyword);
      } else {
        if (tpl::option_given(table, numbers.table_x))
          (void)role(" X=", tpl::option_variable(table, numbers.table_x), keyword);
        (void)role(" Y=", static_cast<int32_t>(graph.category_var), keyword);
      }
    } else {
      if (tpl::option_given(table, numbers.table_x))
        (void)role(" X=", tpl::option_variable(table, numbers.table_x), keyword);
      if (tpl::option_given(table, numbers.table_y))
        (void)role(" Y=", tpl::option_variable(table, numbers.table_y), keyword);
    }
    if (summarized) {
      if (graph.group_var != 0 && role(" Class=", static_cast<int32_t>(graph.group_var), {}) != 0) break;
    } else if (tpl::option_given(table, numbers.table_class)) {
      if (role(" Class=", tpl::option_variable(table, numbers.table_class), {}) != 0) break;
    }
    std::string_view attr_id;
    const bool has_attr_id = graph.dattrmap_usable != 0 && tpl::option_given(table, numbers.table_attrid);
    if (has_attr_id) attr_id = tpl::option_text(table, numbers.table_attrid);
    if (!tpl::option_given(table, numbers.table_colorgroup)) continue;

    const int32_t color_group = tpl::option_variable(table, numbers.table_colorgroup);
    const VarInfo* info = nullptr;
    if (host::get_variable(graph.input_data, color_group, &info).failed() || info == nullptr) break;
    bool id_known = false;
    if (has_attr_id) {
      bool present = false;
      if (dattrmap_ids.get() != nullptr &&
          dattrmap_ids
              .contains(
                  host::Value::atom(host_make_string(attr_id.data(), static_cast<int64_t>(attr_id.size()))),
                  present)
              .ok())
        id_known = present;
    }
    if (!id_known) {
      if (role(" colorGroup=", color_group, {}) != 0) break;
      continue;
    }
    std::string upper(host::variable_name(*info));
    if (!upper.empty()) (void)host_upcase(upper.data(), static_cast<int64_t>(upper.size()));
    const HostAtom upper_atom = host_make_string(upper.data(), static_cast<int64_t>(upper.size()));
    const std::string attr_name = attribute_variable_name(attr_id, upper, name_literals);
    const HostAtom attr_atom = host_make_string(attr_name.data(), static_cast<int64_t>(attr_name.size()));
    host::Value registered;
    bool found = false;
    if (discrete_attr_vars.get() == nullptr ||
        discrete_attr_vars.get(host::Value::atom(upper_atom), registered, found).failed())
      break;
    if (found && registered.as_atom() != attr_atom) {
      // Already governed by another map: the column is shown without this one.
      if (role(" colorGroup=", color_group, {}) != 0) break;
      continue;
    }
    if (role(" ", color_group, {}) != 0) break;
    out.text(" colorGroup=").text(attr_name);
    if (out.status().failed()) break;
    // put: the same pair may be registered already by an earlier column.
    if (discrete_attr_vars.put(host::Value::atom(upper_atom), host::Value::atom(attr_atom)).failed()) break;
    // The variable then needs an automatic attribute map of its own.
    if (group_map_vars) {
      int32_t listed = 0;
      if (group_map_vars.find(host::Value::atom(upper_atom), listed).failed()) break;
      if (listed == 0 && group_map_vars.add(host::Value::atom(upper_atom)).failed()) break;
    }
  }
  if (host_failure != 0) return host_failure;
  VU_TRY(out.status());
  return scratch.close();
}
