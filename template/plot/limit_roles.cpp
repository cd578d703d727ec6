/*
 * Writes limit and slope roles from options that may hold either a number or a variable. The bar
 * function takes variables only; the band and slope function chooses the role names by plot kind
 * and leaves the choice between number and variable to write_number_or_variable. Plots of other
 * kinds pass through both functions without output, and a failure of the role writer is returned
 * at once.
 */
#include "template/plot/limit_roles.h"

#include "template/text/template_out.h"

namespace {

// A role that holds a number or a variable: `number_role` and the number (a missing one as
// `missing`), or the variable through the role writer as `variable_role`.
host::Status write_number_or_variable(PlotWriteContext& context, const LimitRoleTable& table, int32_t option,
                                      std::string_view number_role, std::string_view variable_role,
                                      std::string_view missing) {
  // An option that holds neither a variable nor a number writes nothing and counts as success, so
  // callers need not test for its presence first.
  const StatementOptions& options = context.options;
  if (options.holds_variable(option))
    return table.write_role(context.out, variable_role, options.variable(option), context.state, {});
  if (!options.holds_number(option)) return {};
  const double value = options.number(option);
  context.out.text(number_role);
  if (is_missing_value(value)) {
    context.out.text(missing);
  } else {
    context.out.number(value);
  }
  return {};
}

}  // namespace

host::Status tpl_write_bar_limit_roles(PlotWriteContext& context, const LimitRoleTable& table) {
  if (!context.has(kMarkOwnDataBar)) return {};
  struct LimitRole {
    int32_t option;
    std::string_view role;
  };
  // The upper limit goes first, and if its role fails the lower one is not attempted.
  const LimitRole roles[] = {{table.bar_upper, "LIMITUPPER"}, {table.bar_lower, "LIMITLOWER"}};
  for (const LimitRole& limit : roles) {
    if (!context.options.holds_variable(limit.option)) continue;
    VU_TRY(
        table.write_role(context.out, limit.role, context.options.variable(limit.option), context.state, {}));
  }
  return {};
}

host::Status tpl_write_band_limits_and_slope(PlotWriteContext& context, const LimitRoleTable& table) {
  const StatementOptions& options = context.options;
  const bool ellipse = context.is(PlotKind::ellipse_parm);
  if (ellipse || context.is(PlotKind::line_parm)) {
    // Without a slope an ellipse is written as level, while a parametric line gets no slope option
    // at all. A missing number differs too: "0" for the ellipse, "." for the line.
    if (!options.holds_variable(table.upper) && !options.holds_number(table.upper)) {
      if (ellipse) context.out.text(" slope=0");
      return {};
    }
    return write_number_or_variable(context, table, table.upper, " slope=", " slope=", ellipse ? "0" : ".");
  }
  if (!context.is(PlotKind::band)) return {};
  // Only a variable in Y turns the limits to the X axis. With one, an upper limit variable is
  // passed as XLU; without one, as YLU. Numbers keep the same option name either way.
  const bool along_y = options.holds_variable(table.y);
  VU_TRY(write_number_or_variable(context, table, table.upper, " LimitUpper=", along_y ? "XLU" : "YLU", "."));
  return write_number_or_variable(context, table, table.lower, " LimitLower=", along_y ? "XLL" : "YLL", ".");
}
