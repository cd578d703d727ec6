/*
 * Writes the parts of a high-low plot that depend on what the statement supplies, and separately
 * the gradient fill. Small tables of member pointers pair each option number in the procedure's
 * table with its output text, so one loop serves both procedures. Roles that name variables go
 * through the table's role writer, whose failure ends the writing at once; keywords go through the
 * shared row writer.
 */
#include "template/plot/highlow_options.h"

#include <string_view>

#include "template/text/template_out.h"

namespace {

struct Role {
  int32_t HighLowTable::*option;
  std::string_view role;
};
// The array order is the order of the output.
constexpr Role kValueRoles[] = {{&HighLowTable::open, " Open="},
                                {&HighLowTable::close, " Close="},
                                {&HighLowTable::high_label, " HighLabel="},
                                {&HighLowTable::low_label, " LowLabel="}};

struct Cap {
  int32_t HighLowTable::*option;
  std::span<const EnumWord> HighLowTable::*words;
  // The role text carries its own blank and equals sign, while the keyword name is bare because
  // the row writer adds them.
  std::string_view role;  // for a variable
  std::string_view name;  // for a keyword
};
constexpr Cap kCaps[] = {{&HighLowTable::high_cap, &HighLowTable::high_cap_words, " highCap=", "highCap"},
                         {&HighLowTable::low_cap, &HighLowTable::low_cap_words, " lowCap=", "lowCap"}};

}  // namespace

host::Status tpl_write_highlow_options(TemplateOut& out, const StatementOptions& options, GraphState& state,
                                       const HighLowTable& table, bool bars) {
  for (const Role& value : kValueRoles) {
    const int32_t option = table.*value.option;
    if (!options.holds_variable(option)) continue;
    VU_TRY(table.write_role(out, value.role, options.variable(option), state, {}));
  }
  for (const Cap& cap : kCaps) {
    const int32_t option = table.*cap.option;
    // A variable is tried first and settles the cap; the keyword row is reached only when the
    // option holds no variable.
    if (options.holds_variable(option)) {
      VU_TRY(table.write_role(out, cap.role, options.variable(option), state, {}));
      continue;
    }
    write_enum_word_row(out, options, {option, cap.name, table.*cap.words});
  }
  if (!state.flag(table.clip_cap_flag)) return {};
  out.text(" ClipCap=true");
  // The shape matters only once clipping is on: without the flag, a given shape is neither written
  // nor reported.
  if (!options.given(table.clip_cap_shape)) return {};
  if (bars) {
    table.shape_on_bars();
    return {};
  }
  write_enum_word_row(out, options, {table.clip_cap_shape, "ClipCapShape", table.clip_cap_words});
  return {};
}

void tpl_write_fill_gradient(TemplateOut& out, const StatementOptions& options,
                             const FillGradientTable& table) {
  write_enum_word_row(out, options, {table.fill_type, "filltype", table.fill_type_words});
  if (options.given(table.fill_end_color))
    out.text(" fillEndColor=").color(options.text(table.fill_end_color));
  write_number_unit_row(out, options,
                        {table.interval_bar_width, table.interval_bar_width_unit, "Intervalbarwidth"});
}
