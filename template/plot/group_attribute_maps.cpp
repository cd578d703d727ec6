/*
 * Chooses what each grouping role names and keeps the references consistent over the run. The row
 * functions turn an option into a GroupAttrRole, tpl_decide_group_attr_way picks the way, and
 * tpl_write_group_attr_role writes the text and records the reference. The maps and the list in
 * GraphState are created on first use and consulted again by later roles, so the order in which
 * roles are written matters: the first mapped role of a key settles its attribute variable.
 * tpl_group_attribute_variable only reads these maps and finds nothing until a role has been
 * recorded.
 */
#include "template/plot/group_attribute_maps.h"

#include <algorithm>

#include "host/dataset.h"
#include "host/object_handles.h"
#include "host/services.h"
#include "host/text_util.h"
#include "template/graph_state.h"
#include "template/text/template_out.h"

namespace {

host::Value atom_value(std::string_view text) { return host::Value::atom(host::make_atom(text)); }

// The variable's values are collected once for the automatic maps, whatever number of roles
// names it.
host::Status list_for_values(GraphState& state, std::string_view key) {
  if (!state.group_map_vars) VU_TRY(host::List::create(state.group_map_vars));
  int32_t position = 0;
  // A position above 0 means the key is already listed, so a second role on the same variable adds
  // nothing.
  VU_TRY(state.group_map_vars.find(atom_value(key), position));
  if (position > 0) return {};
  return state.group_map_vars.add(atom_value(key));
}

// The automatic attribute variable of `key`, made on its first use; one per key for the run.
host::Status automatic_name(GraphState& state, std::string_view key, std::string& out) {
  if (!state.group_attr_vars) VU_TRY(host::Map::create(state.group_attr_vars));
  host::Value value;
  bool found = false;
  VU_TRY(state.group_attr_vars.get(atom_value(key), value, found, kArgAtom));
  if (found) {
    out = std::string(host::atom_text(value.as_atom()));
    return {};
  }
  // The counter moves only for a new key. Starting from 0, the first key gets "__ATTRVAR1__" and
  // the next "__ATTRVAR2__"; asking for the first key again returns "__ATTRVAR1__" from the map
  // and leaves the counter alone.
  ++state.attr_var_counter;
  out = "__ATTRVAR" + std::to_string(state.attr_var_counter) + "__";
  return state.group_attr_vars.put(atom_value(key), atom_value(out));
}

}  // namespace

std::string tpl_upper_name(std::string_view name) {
  std::string upper(name);
  if (!upper.empty()) util_upcase(upper.data(), static_cast<int64_t>(upper.size()));
  return upper;
}

std::string tpl_attribute_variable_name(std::string_view id, std::string_view key, bool name_literals) {
  std::string name;
  name.reserve(id.size() + 1 + key.size());
  name.append(id).append("_").append(key);
  // Identifier "MY MAP" with key "SEX" gives "MY_MAP_SEX" under name literals and "MY MAP_SEX"
  // otherwise. The replacement covers blanks from the key as well as from the identifier.
  if (name_literals) std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::string tpl_group_sort_expression(std::string_view name, bool name_literals) {
  // A plain name such as age gives "eval(sort(age, RETAIN=ALL))" when name literals are off; a
  // name that is not plain is written as a literal even then.
  const std::string written =
      name_literals || !tpl_is_plain_name(name) ? tpl_name_literal(name) : std::string(name);
  return "eval(sort(" + written + ", RETAIN=ALL))";
}

host::Status tpl_decide_group_attr_way(GraphState& state, const GroupAttrTable& table,
                                       const GroupAttrRole& role, GroupAttrWay& way, std::string& attr_name) {
  // The fallback is set first, so each early return below leaves a usable way. `attr_name` stays
  // empty unless the mapped way is reached.
  way = role.automatic ? GroupAttrWay::automatic : GroupAttrWay::plain;
  attr_name.clear();
  if (role.id.empty()) return {};
  bool known = false;
  host::Value id_use;
  host::Map& ids = state.*role.ids;
  // When the run has no identifier set, `known` stays false and the identifier is treated like one
  // the set does not hold.
  if (ids) VU_TRY(ids.get(atom_value(role.id), id_use, known));
  if (!known) {
    // The status of the message is discarded on purpose: an unknown identifier does not stop the
    // statement, and the role goes on by the fallback way.
    if (role.unknown_id != nullptr) (void)(*role.unknown_id)(role.id);
    return {};
  }
  std::string joined = tpl_attribute_variable_name(role.id, role.key, state.flag(table.name_literals_mark));
  // This has to come before the comparison with the registered name, since the references store
  // the joined name after this step. A negative result from the host is returned as the status.
  if (role.normalize && joined.find('(') != std::string::npos) {
    const int32_t normalized = host_normalize_name(2, joined.data(), static_cast<int64_t>(joined.size()));
    if (normalized < 0) return host::Status(normalized);
  }
  if (host::Map& references = state.*role.references) {
    host::Value registered;
    bool found = false;
    VU_TRY(references.get(atom_value(role.key), registered, found, kArgAtom));
    // If key SEX is registered as "A_SEX" and this role's identifier is B, the joined name "B_SEX"
    // differs: the mismatch is reported and the fallback way is kept. Identifier A again gives the
    // same atom and passes.
    if (found && registered.as_atom() != host::make_atom(joined)) {
      if (role.mismatch != nullptr)
        (void)(*role.mismatch)(role.mismatch_name.empty() ? role.key : role.mismatch_name);
      return {};
    }
  }
  if (id_use.as_int32() == kAttrMapDropped) {
    // The map has a faulty row and will be dropped: the role is written as without a map, and
    // the reference is recorded all the same, so that the map writer reads the map and
    // reports its fault.
    host::Map& references = state.*role.references;
    if (!references) VU_TRY(host::Map::create(references));
    // The mismatch check has already passed, so this adds a reference or repeats the same one; it
    // cannot replace the attribute variable of another identifier.
    return references.put(atom_value(role.key), atom_value(joined));
  }
  way = GroupAttrWay::mapped;
  attr_name = std::move(joined);
  return {};
}

host::Status tpl_write_group_attr_role(TemplateOut& out, GraphState& state, const GroupAttrTable& table,
                                       const GroupAttrRole& role) {
  GroupAttrWay way = GroupAttrWay::plain;
  std::string attr_name;
  VU_TRY(tpl_decide_group_attr_way(state, table, role, way, attr_name));
  return tpl_write_group_attr_role(out, state, table, role, way, attr_name);
}

host::Status tpl_write_group_attr_role(TemplateOut& out, GraphState& state, const GroupAttrTable& table,
                                       const GroupAttrRole& role, GroupAttrWay way,
                                       std::string_view attr_name) {
  // The plain way returns before anything is registered, so it leaves no reference and no entry in
  // group_map_vars.
  if (way == GroupAttrWay::plain) return table.write_role(out, role.role, role.variable, state, {});
  // The renderer needs the variable's column although the role names another variable.
  VU_TRY(table.write_role(out, " ", role.variable, state, {}));
  // The reference is always filed under the key, while the list of values may need another name,
  // for instance when the key is an expression of the variable.
  const std::string_view values_key = role.values_name.empty() ? role.key : role.values_name;
  if (way == GroupAttrWay::mapped) {
    out.text(role.role).name(attr_name);
    host::Map& references = state.*role.references;
    if (!references) VU_TRY(host::Map::create(references));
    VU_TRY(references.put(atom_value(role.key), atom_value(attr_name)));
    if (role.collect_values) VU_TRY(list_for_values(state, values_key));
    return {};
  }
  std::string automatic;
  VU_TRY(automatic_name(state, role.key, automatic));
  out.text(role.role).name(automatic);
  // Unlike the mapped way, the automatic way lists the variable without asking `collect_values`.
  VU_TRY(list_for_values(state, values_key));
  return {};
}

host::Status tpl_write_group_role_row(TemplateOut& out, GraphState& state, const GroupAttrTable& table,
                                      const StatementOptions& options, const GroupRoleRow& row,
                                      int32_t variable, std::string_view name,
                                      const GroupAttrMessage& unknown_id, const GroupAttrMessage& mismatch) {
  // The name goes in as given, before upper-casing, unlike the keys of the references. The map is
  // used only if it already exists; it is not created here.
  if (state.group_column_map) VU_TRY(state.group_column_map.put(atom_value(name), host::Value::int32(1)));
  // `role.key` is a view of this string, so the string must live until the role has been written.
  const std::string upper = tpl_upper_name(name);
  const GroupAttrRole role{.role = row.role,
                           .variable = variable,
                           .id = state.dattrmap_usable != 0 ? options.text(row.id_option) : "",
                           .key = upper,
                           .unknown_id = &unknown_id,
                           .mismatch = &mismatch,
                           .automatic = state.group_map_mode == GroupMapMode::all_plots};
  return tpl_write_group_attr_role(out, state, table, role);
}

host::Status tpl_write_group_role_rows(TemplateOut& out, GraphState& state, const GroupAttrTable& table,
                                       const StatementOptions& options, std::span<const GroupRoleRow> rows,
                                       const GroupAttrMessage& unknown_id, const GroupAttrMessage& mismatch) {
  for (const GroupRoleRow& row : rows) {
    // A row without a variable is passed over, but a failure in a later row ends the loop with the
    // earlier roles already written.
    if (!options.holds_variable(row.option)) continue;
    const int32_t variable = options.variable(row.option);
    const VarInfo* info = nullptr;
    VU_TRY(describe_variable(state, variable, info));
    VU_TRY(tpl_write_group_role_row(out, state, table, options, row, variable, host::variable_name(*info),
                                    unknown_id, mismatch));
  }
  return {};
}

host::Status tpl_group_attribute_variable(GraphState& state, std::string& name) {
  name.clear();
  if (state.group_var_name == nullptr) return {};
  // The name is upper-cased because tpl_write_group_role_row files its references under
  // upper-cased keys; the name as given could miss them.
  const host::Value key = atom_value(tpl_upper_name(host::atom_text(state.group_var_name)));
  // The order sets the precedence: a discrete map's variable hides an automatic one for the same
  // key. A null atom counts as not found, and the search moves on.
  for (host::Map* map : {&state.discrete_attr_vars, &state.group_attr_vars}) {
    if (!*map) continue;
    host::Value value;
    bool found = false;
    VU_TRY(map->get(key, value, found, kArgAtom));
    if (found && value.as_atom() != nullptr) {
      name = std::string(host::atom_text(value.as_atom()));
      return {};
    }
  }
  return {};
}
