/*
 * Adapts the shared template role writers to this procedure. One constant table holds its role
 * rows, axis and discrete flags and the refusal message, and two thin functions pass that table
 * on, after turning the statement keyword into the role statement or summary role the shared code
 * expects.
 */
#include "chart/role_writer.h"

#include "chart/plot_kinds.h"
#include "chart_options.h"
#include "template/plot/option_rows.h"
#include "template/plot/summary_roles.h"

namespace {

namespace opt = chart_options;

// The message carries the role as the template writes it, with its leading blank, and
// shows what the user wrote for it and the variable.
void refuse_character_variable(std::string_view role_text, std::string_view subject, std::string_view name) {
  host::message<msg::chart::role_needs_number>(role_text, subject, name);
}

constexpr RoleWriterTable kRoleWriter{
    .roles = kStandardRoleRows,
    .refused = refuse_character_variable,
    .continuous_axis_kind = kAxisLinear,
    .x2axis_flag = opt::plot::flag::x2axis,
    .y2axis_flag = opt::plot::flag::y2axis,
    .name_literals_mark = opt::mark::name_literals,
    .discrete_x_flag = opt::heatmap::flag::discretex,
    .discrete_y_flag = opt::heatmap::flag::discretey,
};

}  // namespace

// The table is a compile-time constant, so the reference stays valid for the whole program.
const RoleWriterTable& chart_role_writer_table() { return kRoleWriter; }

host::Status chart_write_role_variable(TemplateOut& out, std::string_view role, int32_t variable,
                                       GraphState& state, std::string_view keyword) {
  return tpl_write_role_variable(out, role, variable, state, role_statement_of(chart_plot_kinds(), keyword),
                                 chart_role_writer_table());
}

host::Status chart_write_summary_role(TemplateOut& out, int32_t response, GraphState& state,
                                      std::string_view keyword, int32_t stat, int32_t ordinal) {
  // The role is chosen from the keyword, with this procedure's two axis table keywords given for
  // comparison.
  return tpl_write_summary_role(out, response, state, summary_role_of(keyword, "XAXISTABLE", "YAXISTABLE"),
                                keyword, stat, ordinal, chart_role_writer_table());
}
