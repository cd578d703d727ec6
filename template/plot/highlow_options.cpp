#include "template/plot/highlow_options.h"

#include <string_view>

#include "template/text/template_out.h"

namespace {

// End caps are written in mixed case, clipped caps in upper case.
constexpr EnumWord kEndCapWords[] = {{1, "none"},        {2, "serif"},     {3, "barbedArrow"},
                                     {4, "filledArrow"}, {5, "openArrow"}, {6, "closedArrow"}};
constexpr EnumWord kClipCapWords[] = {{1, "DEFAULT"},     {2, "SERIF"},     {3, "BARBEDARROW"},
                                      {4, "FILLEDARROW"}, {5, "OPENARROW"}, {6, "CLOSEDARROW"},
                                      {7, "CLIPPEDARROW"}};

constexpr EnumWord kFillTypeWords[] = {{1, "solid"}, {2, "gradient"}, {3, "alphagradient"}};

struct Role {
  int32_t HighLowTable::*option;
  std::string_view role;
};
constexpr Role kValueRoles[] = {{&HighLowTable::open, " Open="},
                                {&HighLowTable::close, " Close="},
                                {&HighLowTable::high_label, " HighLabel="},
                                {&HighLowTable::low_label, " LowLabel="}};

struct Cap {
  int32_t HighLowTable::*option;
  std::string_view role;  // for a variable
  std::string_view name;  // for a keyword
};
constexpr Cap kCaps[] = {{&HighLowTable::high_cap, " highCap=", "highCap"},
                         {&HighLowTable::low_cap, " lowCap=", "lowCap"}};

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
    if (options.holds_variable(option)) {
      VU_TRY(table.write_role(out, cap.role, options.variable(option), state, {}));
      continue;
    }
    write_enum_word_row(out, options, {option, cap.name, kEndCapWords});
  }
  if (!state.flag(table.clip_cap_flag)) return {};
  out.text(" ClipCap=true");
  if (!options.given(table.clip_cap_shape)) return {};
  if (bars) {
    table.shape_on_bars();
    return {};
  }
  write_enum_word_row(out, options, {table.clip_cap_shape, "ClipCapShape", kClipCapWords});
  return {};
}

void tpl_write_fill_gradient(TemplateOut& out, const StatementOptions& options,
                             const FillGradientTable& table) {
  write_enum_word_row(out, options, {table.fill_type, "filltype", kFillTypeWords});
  if (options.given(table.fill_end_color))
    out.text(" fillEndColor=").color(options.text(table.fill_end_color));
  write_number_unit_row(out, options,
                        {table.interval_bar_width, table.interval_bar_width_unit, "Intervalbarwidth"});
}
