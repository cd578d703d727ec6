#include "matrix/role_writer.h"

#include "host/messages.h"
#include "matrix/plot_kinds.h"
#include "matrix_options.h"
#include "template/plot/option_rows.h"
#include "template/plot/summary_roles.h"

namespace {

namespace opt = matrix_options;

// The message carries the role as the template writes it (or the statement), and shows
// what the user wrote for it and the variable.
void refuse_character_variable(std::string_view role_text, std::string_view subject, std::string_view name) {
  host::message<msg::matrix::role_needs_number>(role_text, subject, name);
}

// No secondary axes; a role that is neither discrete nor time leaves its axis kind unknown.
constexpr RoleWriterTable kRoleWriter{
    .roles = kStandardRoleRows,
    .refused = refuse_character_variable,
    .continuous_axis_kind = kAxisUnknown,
    .x2axis_flag = -1,
    .y2axis_flag = -1,
    .name_literals_mark = opt::mark::name_literals,
    .discrete_x_flag = opt::heatmap::flag::discretex,
    .discrete_y_flag = opt::heatmap::flag::discretey,
};

}  // namespace

const RoleWriterTable& matrix_role_writer_table() { return kRoleWriter; }

host::Status matrix_write_role_variable(TemplateOut& out, std::string_view role, int32_t variable,
                                        GraphState& state, std::string_view keyword) {
  return tpl_write_role_variable(out, role, variable, state, role_statement_of(matrix_plot_kinds(), keyword),
                                 matrix_role_writer_table());
}

host::Status matrix_write_summary_role(TemplateOut& out, int32_t response, GraphState& state,
                                       std::string_view keyword, int32_t stat, int32_t ordinal) {
  return tpl_write_summary_role(out, response, state,
                                summary_role_of(keyword, "COLAXISTABLE", "ROWAXISTABLE"), keyword, stat,
                                ordinal, matrix_role_writer_table());
}
