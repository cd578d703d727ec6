/*
 * Turns a role and a variable number into template text, and keeps the renderer's columns and the
 * axis records in step with it. A call describes the variable, refuses a character variable where
 * a number is needed, writes the role text, registers the column, records axis kind and axis bits,
 * and last writes the name or a weighted expression. The differences between plots come from the
 * role rows and the rules of the plot kind, which the small predicates query. GraphState carries
 * the state between calls: registered variables, axis bits by name, axis kinds and the pending
 * weight.
 */
#include "template/plot/role_writer.h"

#include <array>
#include <string>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/object_keys.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_codes.h"
#include "template/text/template_out.h"

namespace {

// Without a kind row no rule holds, so callers can ask about a rule without first testing `kind`.
bool statement_rule(RoleStatement statement, RoleRule rule) {
  return statement.kind != nullptr && statement.kind->rule(rule);
}

// The category role of a category plot: X of vertical, Y of horizontal charts.
bool category_role(std::string_view role, RoleStatement statement) {
  if (role == " X=") return statement_rule(statement, kRoleCategoryX);
  if (role == " Y=") return statement_rule(statement, kRoleCategoryY);
  return false;
}

// Any one source is enough: the role's row, a positional statement whatever the role, or the
// statement's own rule for X or Y.
bool needs_number(const RoleRow* row, std::string_view role, RoleStatement statement) {
  if (row != nullptr && row->needs_number) return true;
  if (statement_rule(statement, kRolePositional)) return true;
  if (role == " X=") return statement_rule(statement, kRoleNumericX);
  return role == " Y=" && statement_rule(statement, kRoleNumericY);
}

// The text that names the refused role in the template's words.
std::string_view refused_role_text(const RoleRow* row, std::string_view role, RoleStatement statement) {
  if (row != nullptr && row->fixed_text) return row->written;
  if (statement.kind != nullptr && !statement.kind->refused_text.empty()) return statement.kind->refused_text;
  return role;
}

// What the user wrote for the refused role: WEIGHT= for a role that stands for the pending
// weight (a fit's markers count a point by it), the statement itself for the variable it
// names by position (a histogram's, a box plot's), RESPONSE= for the response of a category
// chart, else the role's own option.
std::string refused_subject(const RoleRow* row, std::string_view role, RoleStatement statement,
                            bool pending_weight) {
  if (pending_weight) return "WEIGHT=";
  const bool own =
      statement_rule(statement, kRolePositional) || (role == " Y=" && statement_rule(statement, kRoleOwnY));
  // `own` can be true only through a rule that holds, which implies a kind row, so `kind` is not
  // null here.
  if (own) return "The " + std::string(statement.kind->keyword) + " statement";
  if (role == " Y=" &&
      (statement_rule(statement, kRoleCategoryX) || statement_rule(statement, kRoleCategoryY)))
    return "RESPONSE=";
  if (row != nullptr) return std::string(row->option);
  // Drops the leading blank of a role without a row: " Group=" is reported as "Group=". A role of
  // blanks alone gives an empty subject.
  const size_t first = role.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(role.substr(first));
}

// The order matters. A fixed row replaces the caller's name, as "XLU" becomes " LimitUpper="; a
// category role keeps its text even in a positional statement; other positional roles write just
// the blank before the name; the register-only role " " writes nothing.
std::string_view role_text_written(const RoleRow* row, std::string_view role, RoleStatement statement) {
  if (row != nullptr && row->fixed_text) return row->written;
  if (category_role(role, statement)) return role;
  if (statement_rule(statement, kRolePositional)) return " ";
  if (role == " ") return {};
  return role;
}

// Category roles are discrete for numbers too. Otherwise a character variable makes its role
// discrete when a statement is given, except in fixed or positional roles and in an X or Y that
// the statement treats as a response. Binned axes add the user's discrete flags, which apply to
// numeric variables as well.
bool is_discrete(const RoleRow* row, std::string_view role, RoleStatement statement, const VarInfo& info,
                 const GraphState& state, const RoleWriterTable& table) {
  if (category_role(role, statement)) return true;
  const bool fixed = row != nullptr && row->fixed_text;
  if (!fixed && !statement_rule(statement, kRolePositional) && !host::is_numeric(info) && statement.given) {
    // " X=" and " Y=" are the three-character roles tested below; a longer one such as " Group="
    // is discrete at once for a character variable.
    if (role.size() != 3) return true;
    if (role == " X=" && !statement_rule(statement, kRoleResponseX)) return true;
    if (role == " Y=" && !statement_rule(statement, kRoleResponseY)) return true;
  }
  if (statement_rule(statement, kRoleBinnedAxes)) {
    if (role == " X=" && state.flag(table.discrete_x_flag)) return true;
    if (role == " Y=" && state.flag(table.discrete_y_flag)) return true;
  }
  return false;
}

// A negative number means the procedure has no such flag, and it must be caught before the flag
// lookup.
bool secondary(const GraphState& state, int flag) { return flag >= 0 && state.flag(flag); }

}  // namespace

void write_variable_name(TemplateOut& out, const GraphState& state, std::string_view name,
                         int name_literals_mark) {
  if (state.flag(name_literals_mark)) {
    out.name_literal(name);
  } else {
    out.name(name);
  }
}

// The match is exact, leading blank included. The result points into the caller's rows and is
// valid only as long as they are.
const RoleRow* find_role_row(std::span<const RoleRow> rows, std::string_view role) {
  for (const RoleRow& row : rows)
    if (row.role == role) return &row;
  return nullptr;
}

RoleStatement role_statement_of(std::span<const PlotKindRow> kinds, std::string_view keyword) {
  RoleStatement statement;
  if (!keyword.empty()) {
    // Set even when no kind matches the keyword, because is_discrete tests `given` and must still
    // treat character variables of an axis table as discrete.
    statement.given = true;
    statement.kind = find_plot_kind(kinds, keyword);
  }
  return statement;
}

host::Status register_role_variable(GraphState& state, int32_t variable, const VarInfo& info,
                                    uint8_t& axis_bits, bool label_column) {
  axis_bits = 0;
  const std::string_view name = host::variable_name(info);
  int32_t position = 0;
  if (state.registered_vars) VU_TRY(state.registered_vars.find(host::Value::int32(variable), position));
  // A position above 0 means the variable is already registered: no column is added again, and the
  // bits stored by earlier roles are handed back for the caller to extend.
  if (position > 0) {
    if (!state.response_roles) return {};
    host::Value stored;
    bool found = false;
    VU_TRY(state.response_roles.get(host::Value::atom(host::make_atom(name)), stored, found, kArgText));
    const std::string_view bytes = found ? stored.as_text() : std::string_view();
    if (bytes.size() > kRoleByte) axis_bits = static_cast<uint8_t>(bytes[kRoleByte]);
    return {};
  }
  if (state.render_data) {
    // The renderer keeps numbers as doubles: a shorter numeric variable is described with 8 bytes.
    VarInfo described = info;
    // Only the copy is widened: a length of 4 is sent as 8, while the caller's `info` keeps 4.
    if (host::is_numeric(described) && described.length < 8) described.length = 8;
    host::Args add;
    add.record(host::key::var_info, &described);
    VU_TRY(state.render_data.invoke(host::method::add_column, add));
    if (label_column && info.label_length <= 0) {
      const HostAtom column = host::make_atom(name);
      host::Args label;
      label.atom(host::key::column_name, column).atom(host::key::label, column);
      VU_TRY(state.render_data.invoke(host::method::set_column, label));
    }
  }
  // The variable is listed only after the renderer calls have succeeded, so a failed column is not
  // taken for a registered one on a later call.
  if (!state.registered_vars) VU_TRY(host::List::create(state.registered_vars));
  return state.registered_vars.add(host::Value::int32(variable));
}

host::Status describe_variable(const GraphState& state, int32_t variable, const VarInfo*& info) {
  info = nullptr;
  VU_TRY(host::get_variable(state.input_data, variable, &info));
  // The statement parser found the variable in this input: a lookup that finds nothing is the
  // host's failure, passed up for the run to report.
  return info != nullptr ? host::Status() : host::Status(kStatusNotFound);
}

// The bits travel as one byte at kRoleByte in a zero-filled text, the same place
// register_role_variable reads. Callers pass the earlier bits merged with the new ones, as the
// stored value stands for all roles of the variable so far.
host::Status store_axis_bits(GraphState& state, std::string_view name, uint8_t axis_bits) {
  if (!state.response_roles) VU_TRY(host::Map::create(state.response_roles));
  std::array<char, kRoleTextLength> value{};
  value[kRoleByte] = static_cast<char>(axis_bits);
  return state.response_roles.put(host::Value::atom(host::make_atom(name)),
                                  host::Value::text(std::string_view(value.data(), value.size())));
}

host::Status tpl_write_role_variable(TemplateOut& out, std::string_view role, int32_t variable,
                                     GraphState& state, RoleStatement statement,
                                     const RoleWriterTable& table) {
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, variable, info));
  const std::string_view name = host::variable_name(*info);
  const RoleRow* row = find_role_row(table.roles, role);

  // Tested before any text or registration, so a refused variable leaves neither behind.
  if (!host::is_numeric(*info) && needs_number(row, role, statement)) {
    const bool weight =
        state.pending_weight_var != 0 && state.pending_weight_var == static_cast<uint32_t>(variable);
    table.refused(refused_role_text(row, role, statement), refused_subject(row, role, statement, weight),
                  name);
    return host::Status::user_error();
  }

  out.text(role_text_written(row, role, statement));

  const bool discrete = is_discrete(row, role, statement, *info, state, table);
  uint8_t axis_bits = 0;
  VU_TRY(register_role_variable(state, variable, *info, axis_bits));

  const std::string_view format = host::variable_format_name(*info);
  const int32_t interval = date_format_interval(format);
  // Discrete wins over time, and time over the procedure's continuous kind: a date variable in a
  // category role is recorded as discrete.
  const uint32_t kind = discrete ? kAxisDiscrete : (interval != 0 ? kAxisTime : table.continuous_axis_kind);
  const RoleAxis axis = row != nullptr ? row->axis : RoleAxis::none;
  if (axis == RoleAxis::x) {
    const bool second = secondary(state, table.x2axis_flag);
    uint32_t& axis_kind = second ? state.axis_kind_x2 : state.axis_kind_x;
    axis_bits |= second ? kRoleX2 : kRoleX;
    // The first role on an axis settles its kind; if X was recorded as time, a later continuous
    // role on the same axis leaves it so.
    if (axis_kind == kAxisUnknown) axis_kind = kind;
  } else if (axis == RoleAxis::y) {
    const bool second = secondary(state, table.y2axis_flag);
    uint32_t& axis_kind = second ? state.axis_kind_y2 : state.axis_kind_y;
    axis_bits |= second ? kRoleY2 : kRoleY;
    if (axis_kind == kAxisUnknown) axis_kind = kind;
  }
  // The bits add up over calls: a numeric variable written as X and later as Y on the first axes
  // ends with kRoleX and kRoleY. For a character variable nothing is stored.
  if (axis != RoleAxis::none && host::is_numeric(*info)) {
    VU_TRY(store_axis_bits(state, name, axis_bits));
  }

  // Leaves before the weight is looked at, so a register-only call keeps a pending weight for the
  // next role.
  if (role == " ") return {};
  const uint32_t weight = state.pending_weight_var;
  if (weight != 0) {
    const VarInfo* weight_info = nullptr;
    VU_TRY(describe_variable(state, static_cast<int32_t>(weight), weight_info));
    // The weight serves one role only; it is cleared once its variable has been described, and the
    // next role is written plainly.
    state.pending_weight_var = 0;
    out.text("eval(ifn(");
    write_variable_name(out, state, host::variable_name(*weight_info), table.name_literals_mark);
    out.text(">0,");
    // For weight W and variable Y the text is eval(ifn(W>0,Y,.)), which gives missing where the
    // weight is not positive. When the variable is the weight itself it becomes
    // eval(ifn(W>0,1,0)), a count of 1 or 0.
    if (static_cast<uint32_t>(variable) == weight) {
      out.text("1,0))");
      return {};
    }
    write_variable_name(out, state, name, table.name_literals_mark);
    out.text(",.))");
    return {};
  }
  write_variable_name(out, state, name, table.name_literals_mark);
  return {};
}
