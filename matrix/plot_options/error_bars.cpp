// Plot option groups: the error roles of scatter and step plots with their cap shape and,
// later in the statement, the cap scale and the error-bar (or limit) attributes.
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

struct ErrorRole {
  int32_t option;
  std::string_view step_role;
  std::string_view other_role;
};
constexpr ErrorRole kErrorRoles[] = {
    {slot::yerrorupper, " ErrorUpper=", " YErrorUpper="},
    {slot::yerrorlower, " ErrorLower=", " YErrorLower="},
    {slot::xerrorupper, " XErrorUpper=", " XErrorUpper="},
    {slot::xerrorlower, " XErrorLower=", " XErrorLower="},
};

constexpr int32_t kErrorBarOptions[] = {slot::errorbarattrs, slot::errorbarattrs_color,
                                        slot::errorbarattrs_pattern, slot::errorbarattrs_thickness};

}  // namespace

host::Status write_error_roles(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  const bool step = context.is(PlotKind::step);
  bool given = false;
  for (const ErrorRole& error : kErrorRoles) {
    if (!options.holds_variable(error.option)) continue;
    given = true;
    VU_TRY(matrix_write_role_variable(context.out, step ? error.step_role : error.other_role,
                                      options.variable(error.option), context.state, {}));
  }
  if (given && context.state.flag(opt::scatter::flag::noerrorcaps))
    context.out.text(" ErrorBarCapShape=none");
  return {};
}

host::Status write_error_bar_attributes(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (options.holds_number(slot::capscale))
    out.text(context.has(kMarkBoxPlot) ? " capScale=" : " errorBarCapScale=")
        .number(options.number(slot::capscale));
  // The limits of line charts are drawn by the scatter written after them, with these attributes.
  if (!context.has(kMarkSummarizedLine) && options.any_given(kErrorBarOptions))
    write_attribute_bundle(out, options, matrix_bundle::kErrorBarAttrs);
  return {};
}
