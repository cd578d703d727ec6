// Role variables: one role of a template statement that names an input variable
// (" X=", " Group=" ...), written with the variable's name or a weighted expression of it.
// The variable is registered for the renderer, and its axis, axis kind and time format
// are recorded in the run record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/messages.h"
#include "template/graph_state.h"
#include "template/plot/plot_kind.h"

class TemplateOut;

enum class RoleAxis : uint8_t { none, x, y };

// What the writer knows of one role text.
struct RoleRow {
  std::string_view role;     // as callers pass it
  std::string_view written;  // template text written for it
  RoleAxis axis;
  bool needs_number;        // a character variable is refused
  bool fixed_text;          // a limit, high or low role: never discrete, own message text
  std::string_view option;  // the option the user writes for it, as a refusal names it
};

// The role texts both procedures give a meaning of their own. The limits of own-data bars
// (LIMITUPPER=, LIMITLOWER=) are written as the error roles of step plots (YERRORUPPER=,
// YERRORLOWER=) are; they are passed by their own names, so that a refusal names the option
// the user wrote.
inline constexpr std::array<RoleRow, 26> kStandardRoleRows{{
    {" X=", " X=", RoleAxis::x, false, false, "X="},
    {" Y=", " Y=", RoleAxis::y, false, false, "Y="},
    {" XErrorUpper=", " XErrorUpper=", RoleAxis::x, true, false, "XERRORUPPER="},
    {" XErrorLower=", " XErrorLower=", RoleAxis::x, true, false, "XERRORLOWER="},
    {" YErrorUpper=", " YErrorUpper=", RoleAxis::y, true, false, "YERRORUPPER="},
    {" YErrorLower=", " YErrorLower=", RoleAxis::y, true, false, "YERRORLOWER="},
    {" ErrorUpper=", " ErrorUpper=", RoleAxis::y, true, false, "YERRORUPPER="},
    {" ErrorLower=", " ErrorLower=", RoleAxis::y, true, false, "YERRORLOWER="},
    {"LIMITUPPER", " ErrorUpper=", RoleAxis::y, true, true, "LIMITUPPER="},
    {"LIMITLOWER", " ErrorLower=", RoleAxis::y, true, true, "LIMITLOWER="},
    {"XLU", " LimitUpper=", RoleAxis::x, true, true, "UPPER="},
    {"YLU", " LimitUpper=", RoleAxis::y, true, true, "UPPER="},
    {"XLL", " LimitLower=", RoleAxis::x, true, true, "LOWER="},
    {"YLL", " LimitLower=", RoleAxis::y, true, true, "LOWER="},
    {"XHIGH", " High=", RoleAxis::x, true, true, "HIGH="},
    {"YHIGH", " High=", RoleAxis::y, true, true, "HIGH="},
    {"XLOW", " Low=", RoleAxis::x, true, true, "LOW="},
    {"YLOW", " Low=", RoleAxis::y, true, true, "LOW="},
    {" Freq=", " Freq=", RoleAxis::none, true, false, "FREQ="},
    {" Weight=", " Weight=", RoleAxis::none, true, false, "WEIGHT="},
    {" Rotate=", " Rotate=", RoleAxis::none, true, false, "ROTATE="},
    {" XOrigin=", " XOrigin=", RoleAxis::none, true, false, "XORIGIN="},
    {" YOrigin=", " YOrigin=", RoleAxis::none, true, false, "YORIGIN="},
    {" SIZE=", " SIZE=", RoleAxis::none, true, false, "SIZE="},
    {" SizeResponse=", " SizeResponse=", RoleAxis::none, true, false, "SIZERESPONSE="},
    {" LineThicknessResponse=", " LineThicknessResponse=", RoleAxis::none, true, false, "THICKRESP="},
}};
// The row of a role text; null for a role the table does not know (written as passed,
// no axis, any type).
const RoleRow* find_role_row(std::span<const RoleRow> rows, std::string_view role);

// What the procedures' role writers differ in.
struct RoleWriterTable {
  std::span<const RoleRow> roles;
  // Reports a character variable in a numeric role, given the text that names the role in
  // the template's words (" X=", " HISTOGRAM"), what the user wrote for it ("X=", "The
  // HISTOGRAM statement") and the variable's name; each procedure has its own message for it.
  void (*refused)(std::string_view role_text, std::string_view subject, std::string_view name);
  uint32_t continuous_axis_kind;  // kind recorded for a role that is neither discrete nor time
  int x2axis_flag;                // flags of the statement copy; -1 when the procedure has none
  int y2axis_flag;
  int name_literals_mark;
  int discrete_x_flag;
  int discrete_y_flag;
};

// The procedure's own role writer: writes `role` and the variable's name and registers the
// variable; `keyword` is empty for roles that are not the statement's main roles. Status(),
// Status::user_error() after its message, or a host failure.
using RoleWriter = host::Status (*)(TemplateOut& out, std::string_view role, int32_t variable,
                                    GraphState& graph, std::string_view keyword);

// The statement whose main roles are written. With no statement no keyword rule applies;
// a statement that is no plot (an axis table) has no kind row.
struct RoleStatement {
  bool given = false;
  const PlotKindRow* kind = nullptr;
};

// The statement of a keyword among a procedure's plot kinds: none for an empty keyword.
RoleStatement role_statement_of(std::span<const PlotKindRow> kinds, std::string_view keyword);

// Writes `role` and the variable's reference. The role " " only registers the variable.
// Returns Status(), or Status::user_error() after the table's refusal message for a character
// variable in a numeric role (then nothing is written); a variable the input cannot describe
// is a host failure (no message).
host::Status tpl_write_role_variable(TemplateOut& out, std::string_view role, int32_t variable,
                                     GraphState& state, RoleStatement statement,
                                     const RoleWriterTable& table);

// The name of a variable or of a column made from it, as the run writes names: as a name
// literal under the mark, and also without it when it is no plain name.
void write_variable_name(TemplateOut& out, const GraphState& state, std::string_view name,
                         int name_literals_mark);

// Registers a variable as a renderer column (once; labelled with its name when it has no
// label and `label_column` is set) and returns its axis-role bits so far.
host::Status register_role_variable(GraphState& state, int32_t variable, const VarInfo& info,
                                    uint8_t& axis_bits, bool label_column = true);
// Stores the axis-role bits of a numeric variable under its name.
host::Status store_axis_bits(GraphState& state, std::string_view name, uint8_t axis_bits);

// Describes an input variable the statement parser resolved; on success `info` is set. A
// variable the input does not have is the host's failure (kStatusNotFound), passed up.
host::Status describe_variable(const GraphState& state, int32_t variable, const VarInfo*& info);
