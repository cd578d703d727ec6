// Role variables: one role of a template statement that names an input variable
// (" X=", " Group=" ...), written with the variable's name or a weighted expression of it.
// The variable is registered for the renderer, and its axis, axis kind and time format
// are recorded in the run record.
#pragma once

#include <cstdint>
#include <string_view>

#include "template/graph_state.h"

class TemplateOut;

enum class RoleAxis : uint8_t { none, x, y };

// What the writer knows of one role text.
struct RoleRow {
  std::string_view role;     // as callers pass it
  std::string_view written;  // template text written for it
  RoleAxis axis;
  bool needs_number;  // a character variable is refused
  bool fixed_text;    // a limit, high or low role: never discrete, own message text
};

// The row of a role text; null for a role the table does not know (written as passed,
// no axis, any type).
const RoleRow* find_role_row(std::string_view role);

// Writes `role` and the variable's reference; `keyword` is the statement keyword for the
// main roles of a plot and empty otherwise. The role " " only registers the variable.
// Returns 0, or 1 when the variable cannot be described (no message) or after message
// (854, 6) for a character variable in a numeric role (then nothing is written).
int32_t chart_write_role_variable(TemplateOut& out, std::string_view role, int32_t variable,
                                  GraphState& state, std::string_view keyword);

// Registers a variable as a renderer column (once; labelled with its name when it has no
// label and `label_column` is set) and returns its axis-role bits so far.
host::Status register_role_variable(GraphState& state, int32_t variable, const VarInfo& info,
                                    uint8_t& axis_bits, bool label_column = true);
// Stores the axis-role bits of a numeric variable under its name.
host::Status store_axis_bits(GraphState& state, std::string_view name, uint8_t axis_bits);

// Describes an input variable; `info` stays null for a variable the input does not have.
// Only a host failure is a failed status.
host::Status describe_variable(GraphState& state, int32_t variable, const VarInfo*& info);
