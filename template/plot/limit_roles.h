// The limit roles of the plot statements, which both procedures write alike from their own
// option numbers: LIMITUPPER= and LIMITLOWER= of a bar drawn from its own data, and a band's
// UPPER= and LOWER=, whose slot SLOPE= of the parametric lines and ellipses shares.
#pragma once

#include <cstdint>

#include "host/status.h"
#include "template/plot/plot_write_context.h"
#include "template/plot/role_writer.h"

struct LimitRoleTable {
  RoleWriter write_role;
  int32_t bar_upper, bar_lower;  // LIMITUPPER=, LIMITLOWER= of the own-data bars
  int32_t upper;                 // UPPER= of BAND, SLOPE= of LINEPARM and ELLIPSEPARM
  int32_t lower;                 // LOWER= of BAND
  int32_t y;                     // the Y role: a band along a Y variable has its limits on X
};

// The table over a procedure's generated names of its plot statements, with its role writer.
template <class Plot>
constexpr LimitRoleTable tpl_limit_role_table(RoleWriter write_role) {
  using slot = typename Plot::slot;
  return {.write_role = write_role,
          .bar_upper = slot::limitupper,
          .bar_lower = slot::limitlower,
          .upper = slot::upper,
          .lower = slot::lower,
          .y = slot::y};
}

// A bar drawn from its own data: LIMITUPPER= and LIMITLOWER=, each when it names a variable,
// written as the error roles are and passed by the option's name, so that a refusal names
// what the user wrote. Status(), or the role writer's failure.
host::Status tpl_write_bar_limit_roles(PlotWriteContext& context, const LimitRoleTable& table);

// BAND: UPPER= and LOWER=, a number as " LimitUpper=" or " LimitLower=" (a missing one as
// "."), a variable as the limit on the axis across the band's own variable. LINEPARM and
// ELLIPSEPARM: " slope=" and SLOPE='s number or variable; an ellipse without a slope, or with a
// missing one, is level (" slope=0"). Status(), or the role writer's failure.
host::Status tpl_write_band_limits_and_slope(PlotWriteContext& context, const LimitRoleTable& table);
