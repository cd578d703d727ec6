// Plot option groups of error bars: the error roles of scatter and step plots with the shape
// of their caps (before the curve labels), and the scale of the caps of error bars, limits
// and boxes with the line attributes of error bars and limits (after the arrowheads).
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

struct ErrorRole {
  int32_t option;
  std::string_view step_role;  // empty: STEP has no such role
  std::string_view scatter_role;
};
constexpr ErrorRole kErrorRoles[] = {
    {slot::yerrorupper, " ErrorUpper=", " YErrorUpper="},
    {slot::yerrorlower, " ErrorLower=", " YErrorLower="},
    {slot::xerrorupper, "", " XErrorUpper="},
    {slot::xerrorlower, "", " XErrorLower="},
};

constexpr int32_t kErrorBarOptions[] = {slot::errorbarattrs, slot::errorbarattrs_color,
                                        slot::errorbarattrs_thickness, slot::errorbarattrs_pattern};

}  // namespace

host::Status write_error_roles(ChartPlotContext& context) {
  const bool step = context.type.is(PlotKind::step);
  if (!step && !context.type.is(PlotKind::scatter)) return {};
  bool written = false;
  for (const ErrorRole& error : kErrorRoles) {
    const std::string_view role = step ? error.step_role : error.scatter_role;
    if (role.empty() || !context.options.holds_variable(error.option)) continue;
    VU_TRY(chart_write_role_variable(context.out, role, context.options.variable(error.option), context.state,
                                     {}));
    written = true;
  }
  if (written && context.state.flag(opt::scatter::flag::noerrorcaps))
    context.out.text(" ErrorBarCapShape=none");
  return {};
}

host::Status write_error_bar_attributes(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (options.holds_number(slot::capscale))
    out.text(type.has(kMarkBoxPlot) ? " capScale=" : " errorBarCapScale=")
        .number(options.number(slot::capscale));
  // The limits of summarized line charts are drawn by their overlay, with its attributes.
  if (!type.has(kMarkSummarizedLine) && options.any_given(kErrorBarOptions))
    write_attribute_bundle(out, options, plot_bundle::kErrorBarAttrs);
  return {};
}
