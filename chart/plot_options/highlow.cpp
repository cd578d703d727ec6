// Plot option group: what only a high-low plot carries: the open and close values and the
// labels at its two ends, the shape of the caps at the high and low ends (a keyword, or a
// variable that names a shape per observation), and the caps of intervals the axis clips.
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

struct ValueRole {
  int32_t option;
  std::string_view role;
};
constexpr ValueRole kValueRoles[] = {{slot::open, " Open="},
                                     {slot::close, " Close="},
                                     {slot::highlabel, " HighLabel="},
                                     {slot::lowlabel, " LowLabel="}};

// End caps are written in mixed case, clipped caps in upper case.
constexpr EnumWord kEndCapWords[] = {{1, "none"},        {2, "serif"},     {3, "barbedArrow"},
                                     {4, "filledArrow"}, {5, "openArrow"}, {6, "closedArrow"}};
constexpr EnumWord kClipCapWords[] = {{1, "DEFAULT"},     {2, "SERIF"},     {3, "BARBEDARROW"},
                                      {4, "FILLEDARROW"}, {5, "OPENARROW"}, {6, "CLOSEDARROW"},
                                      {7, "CLIPPEDARROW"}};

struct CapOption {
  int32_t option;
  std::string_view role;  // for a variable
  std::string_view name;  // for a keyword
};
constexpr CapOption kCaps[] = {{slot::highcap, " highCap=", "highCap"}, {slot::lowcap, " lowCap=", "lowCap"}};
constexpr EnumWordRow kClipCapShape{slot::clipcapshape, "ClipCapShape", kClipCapWords};

int32_t write_cap(PlotWriteContext& context, const CapOption& cap) {
  const StatementOptions& options = context.options;
  if (options.holds_variable(cap.option))
    return chart_write_role_variable(context.out, cap.role, options.variable(cap.option), context.state, {});
  write_enum_word_row(context.out, options, EnumWordRow{cap.option, cap.name, kEndCapWords});
  return 0;
}

void write_clipped_caps(PlotWriteContext& context) {
  if (!context.state.flag(opt::plot::flag::clipcap)) return;
  context.out.text(" ClipCap=true");
  if (!context.options.given(slot::clipcapshape)) return;
  // Bars have no cap shape to clip.
  if (context.highlow_bar) {
    host::message<854, 113>();
    return;
  }
  write_enum_word_row(context.out, context.options, kClipCapShape);
}

}  // namespace

int32_t write_highlow_options(PlotWriteContext& context) {
  if (!context.type.is(PlotKind::highlow)) return 0;
  const StatementOptions& options = context.options;
  for (const ValueRole& value : kValueRoles) {
    if (!options.holds_variable(value.option)) continue;
    const int32_t result =
        chart_write_role_variable(context.out, value.role, options.variable(value.option), context.state, {});
    if (result != 0) return result;
  }
  for (const CapOption& cap : kCaps)
    if (const int32_t result = write_cap(context, cap); result != 0) return result;
  write_clipped_caps(context);
  return 0;
}
