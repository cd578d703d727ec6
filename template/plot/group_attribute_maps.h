// Group roles through attribute maps. A role that groups a plot (" Group=", " colorGroup=",
// " LineColorGroup=" ...) names one of three things:
//  - the attribute variable "ID_NAME" of a discrete attribute map of the DATTRMAP data set,
//    when the statement names a map identifier that the data set holds;
//  - an automatic attribute variable "__ATTRVAR%d__" when the group attributes are shared
//    across BY groups, so that every BY group draws a group value alike;
//  - the variable itself.
// The first two register what the attribute-map writers and the data scan read later:
// discrete_attr_vars, group_attr_vars and group_map_vars of the run record. A colour
// response goes the same way through a range attribute map of the RATTRMAP data set
// (rattrmap_ids, range_attr_vars), with no automatic way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/messages.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/role_writer.h"

class TemplateOut;

enum class GroupAttrWay : uint8_t { plain, mapped, automatic };

// A message that names an identifier or a variable.
using GroupAttrMessage = host::MessageRef<std::string_view>;

// What a procedure supplies: its role writer and the statement copy's name-literal mark.
struct GroupAttrTable {
  RoleWriter write_role;
  int name_literals_mark;
};

// One role to be written.
struct GroupAttrRole {
  std::string_view role = {};  // as the role writer takes it: " Group="
  int32_t variable = 0;
  std::string_view id = {};   // attribute-map identifier; empty when none counts
  std::string_view key = {};  // key of the references: the upper-cased name, or an expression of it
  // Issued with the identifier when the DATTRMAP data set does not hold it; null: none.
  const GroupAttrMessage* unknown_id = nullptr;
  // Issued with `mismatch_name` when the key already has an attribute variable of another
  // identifier; null: none.
  const GroupAttrMessage* mismatch = nullptr;
  std::string_view mismatch_name = {};
  // The identifier set and the references of the map kind: discrete maps unless said.
  host::Map GraphState::*ids = &GraphState::dattrmap_ids;
  host::Map GraphState::*references = &GraphState::discrete_attr_vars;
  bool automatic = false;             // the automatic way is open (group attributes shared across BY groups)
  bool collect_values = true;         // a mapped role's variable is listed in group_map_vars
  std::string_view values_name = {};  // listed in group_map_vars; empty: the key
  // The key may be an expression: a joined name that holds "(" is made a plain name by the host.
  bool normalize = false;
};

// The variable's name upper-cased through the host, the key of the references.
std::string tpl_upper_name(std::string_view name);

// "ID_KEY": the attribute variable of identifier `id` for the reference `key`; every blank
// becomes "_" when names are written as name literals.
std::string tpl_attribute_variable_name(std::string_view id, std::string_view key, bool name_literals);

// A group variable sorted as the fit plots use it: "eval(sort(NAME, RETAIN=ALL))", the name a
// name literal when names are written so or when it is no plain name.
std::string tpl_group_sort_expression(std::string_view name, bool name_literals);

// Decides how the role is written, with the role's messages: the mapped way needs a known
// identifier whose key has no attribute variable of another identifier; otherwise the
// automatic way when it is open; otherwise the plain way. `attr_name` receives the joined
// name of the mapped way. Only host failures fail.
host::Status tpl_decide_group_attr_way(GraphState& state, const GroupAttrTable& table,
                                       const GroupAttrRole& role, GroupAttrWay& way, std::string& attr_name);

// Decides and writes the role. The mapped and automatic ways register the variable for the
// renderer without writing it, write the role text and the attribute variable's name and
// record the reference; the plain way is the role writer's. Returns Status(), the role
// writer's failure, or a host failure.
host::Status tpl_write_group_attr_role(TemplateOut& out, GraphState& state, const GroupAttrTable& table,
                                       const GroupAttrRole& role);
host::Status tpl_write_group_attr_role(TemplateOut& out, GraphState& state, const GroupAttrTable& table,
                                       const GroupAttrRole& role, GroupAttrWay way,
                                       std::string_view attr_name);

// A group role of a plot statement: its variable option, the option of its attribute-map
// identifier and its role text.
struct GroupRoleRow {
  int32_t option;
  int32_t id_option;
  std::string_view role;
};

// Writes the role of `row` for `variable` (named `name`): the identifier counts only when
// the DATTRMAP data set is usable, the automatic way is open in runs that share group
// attributes across BY groups, and a run that counts the values of its group variables
// (group_column_map) lists the variable. Returns as tpl_write_group_attr_role.
host::Status tpl_write_group_role_row(TemplateOut& out, GraphState& state, const GroupAttrTable& table,
                                      const StatementOptions& options, const GroupRoleRow& row,
                                      int32_t variable, std::string_view name,
                                      const GroupAttrMessage& unknown_id, const GroupAttrMessage& mismatch);
// The single-attribute groups of series plots: each row whose option holds a variable, in
// order. Returns Status(), or the first failure (a variable the input cannot describe is a
// host failure).
host::Status tpl_write_group_role_rows(TemplateOut& out, GraphState& state, const GroupAttrTable& table,
                                       const StatementOptions& options, std::span<const GroupRoleRow> rows,
                                       const GroupAttrMessage& unknown_id, const GroupAttrMessage& mismatch);
// The attribute variable that an earlier group role made for the run's group variable
// (group_var_name): its discrete map's attribute variable, else its automatic one; empty
// when it has neither. Only host failures fail.
host::Status tpl_group_attribute_variable(GraphState& state, std::string& name);
