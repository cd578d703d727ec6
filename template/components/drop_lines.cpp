/*
 * Writes one "Dropline" template statement: the point, then a slash and the options for clipping,
 * appearance, labels, legend and axes. Slot and flag numbers come from the DropLineTable, so the
 * code holds none of its own. Both coordinates pass through one helper, which hands variables to
 * the caller's role writer and can record plain numbers in the position list of their axis. The
 * variables of the point and label also go into state.drop_line_vars.
 */
#include "template/components/drop_lines.h"

#include "template/components/reference_lines.h"
#include "template/text/template_out.h"

namespace {

bool flag(const GraphState& state, int number) { return flag_is_set(state.stmt_flags, number); }

// One coordinate of the point.
host::Status write_coordinate(TemplateOut& out, const StatementOptions& options, int32_t option,
                              LineAxis axis, GraphState& state, const DropLineTable& table,
                              RoleWriter write_role) {
  const std::string_view role = axis.x ? " X=" : " Y=";
  // The forms are tried in order: variable, number, then text. An option that holds none of them
  // writes nothing and still succeeds.
  if (options.holds_variable(option))
    return write_role(out, role, options.variable(option), state, options.keyword());
  if (options.holds_number(option)) {
    const double value = options.number(option);
    host::List& positions = literal_positions(state, axis);
    VU_TRY(ensure_list(positions));
    // Only an unclipped line records its position: X=5 with the no-clip flag adds 5 to the list,
    // while without it just " X=" and the number are written.
    if (flag(state, table.noclip_flag)) VU_TRY(positions.add(host::Value::real(value)));
    out.text(role).data_number(value);
    return {};
  }
  if (options.given(option)) out.text(role).text(" ").quoted_text(options.text(option));
  return {};
}

}  // namespace

host::Status tpl_carry_line_variables(GraphState& state, const StatementOptions& options,
                                      std::initializer_list<int32_t> option_numbers) {
  for (const int32_t option : option_numbers) {
    // Options without a variable are skipped, so callers may pass every option that could hold
    // one. A variable named by two options is added twice.
    if (!options.holds_variable(option)) continue;
    VU_TRY(ensure_list(state.drop_line_vars));
    VU_TRY(state.drop_line_vars.add(host::Value::int32(options.variable(option))));
  }
  return {};
}

host::Status tpl_write_drop_line(const StatementNode& statement, GraphState& state,
                                 host::Stream& plot_section, const DropLineTable& table,
                                 RoleWriter write_role) {
  StatementOptions options(statement, table.slot_count);
  TemplateOut out(plot_section);
  // Read before the coordinates because the secondary axis decides which position list a number
  // joins; the same values select the axis options at the end.
  const bool x2 = flag(state, table.x2axis_flag);
  const bool y2 = flag(state, table.y2axis_flag);

  out.text("Dropline");
  VU_TRY(write_coordinate(out, options, table.x, {true, x2}, state, table, write_role));
  VU_TRY(write_coordinate(out, options, table.y, {false, y2}, state, table, write_role));
  VU_TRY(tpl_carry_line_variables(state, options, {table.x, table.y, table.label}));

  out.text(" /");
  // The flag is negative and the option positive, so the value is inverted. It is written in both
  // cases.
  out.text(flag(state, table.noclip_flag) ? " clip=false" : " clip=true");
  (void)write_enum_word_row(out, options, table.dataskin);
  if (options.holds_number(table.transparency))
    out.option("DataTransparency").number(options.number(table.transparency));
  VU_TRY(tpl_write_discrete_offset(out, options, table.discrete_offset, "DiscreteOffset",
                                   table.offset_out_of_range));
  (void)write_enum_word_row(out, options, {table.drop_to, "DropTo", table.drop_to_words});
  if (options.holds_variable(table.label)) {
    VU_TRY(write_role(out, " Label=", options.variable(table.label), state, options.keyword()));
  } else if (options.given(table.label)) {
    out.option("Label").quoted_text(options.text(table.label));
  }
  (void)write_attribute_bundle(out, options, table.label_attributes);
  if (options.given(table.legend_label))
    out.option("LegendLabel").quoted_text(options.text(table.legend_label));
  (void)write_attribute_bundle(out, options, table.line_attributes);
  // The name is a legend entry name: escaped as every writer of such names escapes them.
  if (options.has_text(table.name)) out.option("Name").quoted_name(options.text(table.name));
  if (x2) out.text(" XAxis=x2");
  if (y2) out.text(" YAxis=y2");
  out.text(";");
  return out.status();
}
