#include "chart/role_writer.h"

#include <array>

#include "chart/plot_codes.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "template/plot/option_rows.h"
#include "template/text/template_out.h"

namespace {

constexpr uint32_t kMethodAddColumn = 338;
constexpr uint32_t kMethodSetColumn = 346;
constexpr int16_t kKeyVarInfo = 2224;
constexpr int16_t kKeyColumnName = 348;
constexpr int16_t kKeyColumnLabel = 296;
constexpr int kFlagDiscreteX = 85;
constexpr int kFlagDiscreteY = 86;

constexpr std::array<RoleRow, 21> kRoleRows{{
    {" X=", " X=", RoleAxis::x, false, false},
    {" Y=", " Y=", RoleAxis::y, false, false},
    {" XErrorUpper=", " XErrorUpper=", RoleAxis::x, true, false},
    {" XErrorLower=", " XErrorLower=", RoleAxis::x, true, false},
    {" YErrorUpper=", " YErrorUpper=", RoleAxis::y, true, false},
    {" YErrorLower=", " YErrorLower=", RoleAxis::y, true, false},
    {" ErrorUpper=", " ErrorUpper=", RoleAxis::y, true, false},
    {" ErrorLower=", " ErrorLower=", RoleAxis::y, true, false},
    {"XLU", " LimitUpper=", RoleAxis::x, true, true},
    {"YLU", " LimitUpper=", RoleAxis::y, true, true},
    {"XLL", " LimitLower=", RoleAxis::x, true, true},
    {"YLL", " LimitLower=", RoleAxis::y, true, true},
    {"XHIGH", " High=", RoleAxis::x, true, true},
    {"YHIGH", " High=", RoleAxis::y, true, true},
    {"XLOW", " Low=", RoleAxis::x, true, true},
    {"YLOW", " Low=", RoleAxis::y, true, true},
    {" Freq=", " Freq=", RoleAxis::none, true, false},
    {" Weight=", " Weight=", RoleAxis::none, true, false},
    {" Rotate=", " Rotate=", RoleAxis::none, true, false},
    {" XOrigin=", " XOrigin=", RoleAxis::none, true, false},
    {" YOrigin=", " YOrigin=", RoleAxis::none, true, false},
}};

bool begins_any(std::string_view keyword, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view prefix : prefixes)
    if (keyword_begins(keyword, prefix)) return true;
  return false;
}

// Statements that take their analysis variable by position.
bool positional_keyword(std::string_view keyword) {
  return keyword_begins(keyword, "HISTOGRAM") || keyword_begins(keyword, "DENSITY") ||
         keyword_begins(keyword, "FRINGE");
}

// The category role of a category plot: X of vertical, Y of horizontal charts.
bool category_role(std::string_view role, std::string_view keyword) {
  if (role == " X=") return begins_any(keyword, {"VBOX", "VBAR", "VLINE"});
  if (role == " Y=") return begins_any(keyword, {"HBOX", "HBAR", "HLINE", "DOT"});
  return false;
}

bool needs_number(const RoleRow* row, std::string_view role, std::string_view keyword) {
  if (row != nullptr && row->needs_number) return true;
  if (positional_keyword(keyword)) return true;
  return role == " Y=" && begins_any(keyword, {"VBOX", "HBOX", "VBAR", "HBAR", "VLINE", "HLINE"});
}

// The role named in the message for a character variable.
std::string_view refused_role_text(const RoleRow* row, std::string_view role, std::string_view keyword) {
  if (row != nullptr && row->fixed_text) return row->written;
  if (begins_any(keyword, {"VBOX", "HBOX", "VBAR", "HBAR"})) return {};
  if (begins_any(keyword, {"VLINE", "HLINE"})) return {};
  return role;
}

std::string_view role_text_written(const RoleRow* row, std::string_view role, std::string_view keyword) {
  if (row != nullptr && row->fixed_text) return row->written;
  if (category_role(role, keyword)) return role;
  if (positional_keyword(keyword)) return " ";
  if (role == " ") return {};
  return role;
}

bool is_discrete(const RoleRow* row, std::string_view role, std::string_view keyword, const VarInfo& info,
                 const GraphState& state) {
  if (category_role(role, keyword)) return true;
  const bool fixed = row != nullptr && row->fixed_text;
  if (!fixed && !positional_keyword(keyword) && !host::is_numeric(info) && !keyword.empty()) {
    if (role.size() != 3) return true;
    if (role == " X=" && !begins_any(keyword, {"HBOX", "HBAR", "HLINE"})) return true;
    if (role == " Y=" && !begins_any(keyword, {"VBOX", "VBAR", "VLINE"})) return true;
  }
  if (keyword == "HEATMAP") {
    if (role == " X=" && state.flag(kFlagDiscreteX)) return true;
    if (role == " Y=" && state.flag(kFlagDiscreteY)) return true;
  }
  return false;
}

void write_name(TemplateOut& out, const GraphState& state, std::string_view name) {
  if (name_literal_mark(state)) {
    out.name_literal(name);
  } else {
    out.text(name);
  }
}

}  // namespace

const RoleRow* find_role_row(std::string_view role) {
  for (const RoleRow& row : kRoleRows)
    if (row.role == role) return &row;
  return nullptr;
}

host::Status register_role_variable(GraphState& state, int32_t variable, const VarInfo& info,
                                    uint8_t& axis_bits, bool label_column) {
  axis_bits = 0;
  const std::string_view name = host::variable_name(info);
  int32_t position = 0;
  if (state.registered_vars) VU_TRY(state.registered_vars.find(host::Value::int32(variable), position));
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
    if (host::is_numeric(described) && described.length < 8) described.length = 8;
    host::Args add;
    add.record(kKeyVarInfo, &described);
    VU_TRY(state.render_data.invoke(kMethodAddColumn, add));
    if (label_column && info.label_length <= 0) {
      const HostAtom column = host::make_atom(name);
      host::Args label;
      label.atom(kKeyColumnName, column).atom(kKeyColumnLabel, column);
      VU_TRY(state.render_data.invoke(kMethodSetColumn, label));
    }
  }
  if (!state.registered_vars) VU_TRY(host::List::create(state.registered_vars));
  return state.registered_vars.add(host::Value::int32(variable));
}

host::Status describe_variable(GraphState& state, int32_t variable, const VarInfo*& info) {
  info = nullptr;
  const host::Status described = host::get_variable(state.input_data, variable, &info);
  if (described.failed() && host::is_not_found(described.code())) {
    info = nullptr;
    return {};
  }
  return described;
}

host::Status store_axis_bits(GraphState& state, std::string_view name, uint8_t axis_bits) {
  if (!state.response_roles) VU_TRY(host::Map::create(state.response_roles));
  std::array<char, kRoleTextLength> value{};
  value[kRoleByte] = static_cast<char>(axis_bits);
  return state.response_roles.put(host::Value::atom(host::make_atom(name)),
                                  host::Value::text(std::string_view(value.data(), value.size())));
}

int32_t chart_write_role_variable(TemplateOut& out, std::string_view role, int32_t variable,
                                  GraphState& state, std::string_view keyword) {
  const VarInfo* info = nullptr;
  VU_TRY_RESULT(describe_variable(state, variable, info));
  if (info == nullptr) return 1;
  const std::string_view name = host::variable_name(*info);
  const RoleRow* row = find_role_row(role);

  if (!host::is_numeric(*info) && needs_number(row, role, keyword)) {
    std::string refused(refused_role_text(row, role, keyword));
    if (refused.empty()) {
      const size_t width = begins_any(keyword, {"VLINE", "HLINE"}) ? 5 : 4;
      refused = " " + std::string(keyword.substr(0, width));
    }
    host::message<854, 6>(name, std::string_view(refused));
    return 1;
  }

  out.text(role_text_written(row, role, keyword));

  const bool discrete = is_discrete(row, role, keyword, *info, state);
  uint8_t axis_bits = 0;
  VU_TRY_RESULT(register_role_variable(state, variable, *info, axis_bits));

  const std::string_view format = host::variable_format_name(*info);
  const int32_t interval = date_format_interval(format);
  const uint32_t kind = discrete ? kAxisDiscrete : (interval != 0 ? kAxisTime : kAxisLinear);
  const RoleAxis axis = row != nullptr ? row->axis : RoleAxis::none;
  if (axis == RoleAxis::x) {
    const bool second = state.flag(kFlagX2Axis);
    uint32_t& axis_kind = second ? state.axis_kind_x2 : state.axis_kind_x;
    axis_bits |= second ? kRoleX2 : kRoleX;
    if (axis_kind == kAxisUnknown) axis_kind = kind;
    if (kind == kAxisTime) {
      (second ? state.format_x2 : state.format_x) = std::string(format);
      (second ? state.interval_x2 : state.interval_x) = interval;
    }
  } else if (axis == RoleAxis::y) {
    const bool second = state.flag(kFlagY2Axis);
    uint32_t& axis_kind = second ? state.axis_kind_y2 : state.axis_kind_y;
    axis_bits |= second ? kRoleY2 : kRoleY;
    if (axis_kind == kAxisUnknown) axis_kind = kind;
    // The Y axis keeps only formats that label quarters or years.
    if (kind == kAxisTime && (interval == 3 || interval == 4)) {
      (second ? state.format_y2 : state.format_y) = std::string(format);
      (second ? state.interval_y2 : state.interval_y) = interval;
    }
  }
  if (axis != RoleAxis::none && host::is_numeric(*info)) {
    VU_TRY_RESULT(store_axis_bits(state, name, axis_bits));
  }

  if (role == " ") return 0;
  const uint32_t weight = state.pending_weight_var;
  if (weight != 0) {
    const VarInfo* weight_info = nullptr;
    VU_TRY_RESULT(describe_variable(state, static_cast<int32_t>(weight), weight_info));
    if (weight_info == nullptr) return 1;
    state.pending_weight_var = 0;
    out.text("eval(ifn(");
    write_name(out, state, host::variable_name(*weight_info));
    out.text(">0,");
    if (static_cast<uint32_t>(variable) == weight) {
      out.text("1,0))");
      return 0;
    }
    write_name(out, state, name);
    out.text(",.))");
    return 0;
  }
  write_name(out, state, name);
  return 0;
}
