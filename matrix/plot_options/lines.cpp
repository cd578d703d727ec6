// Plot option group: the lines of line plots and the outlines of fill plots, with the style
// defaults that tell several plots of one kind apart (each default taken moves the run's
// style index on), and the outlines of bars and text plots.
#include <string>

#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix_options.h"
#include "template/plot/line_styles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

constexpr int32_t kLineOptions[] = {slot::lineattrs, slot::lineattrs_color, slot::lineattrs_pattern,
                                    slot::lineattrs_thickness};
constexpr int32_t kBarOutlineOptions[] = {opt::vbar::slot::outlineattrs, opt::vbar::slot::outlineattrs_color,
                                          opt::vbar::slot::outlineattrs_thickness};

// A density curve is drawn as thick as a fit line unless its style says otherwise.
constexpr std::string_view kFitThickness = "GraphFit:lineThickness";
constexpr BundleMemberSlot kDensityLineMembers[] = {
    {BundleMember::color, slot::lineattrs_color},
    {BundleMember::pattern, slot::lineattrs_pattern},
    {BundleMember::thickness, slot::lineattrs_thickness, slot::lineattrs_thickness_unit, kFitThickness}};
constexpr BundleSpec kDensityLineAttrs{" Lineattrs=", slot::lineattrs, kDensityLineMembers};

using LineDefault = LineStyleDefault;

// The style element a plot takes when its line attributes name none.
LineDefault line_default(const MatrixPlotContext& context) {
  return tpl_line_style_default(context.state.cycling_mode, {.line_chart = context.has(kMarkSummarizedLine),
                                                             .density = context.is(PlotKind::density),
                                                             .ellipse = context.is(PlotKind::ellipse) ||
                                                                        context.is(PlotKind::ellipse_parm),
                                                             .grouped = context.state.group_var != 0});
}

// The default style element of `kind`; taking it moves the style index on.
std::string take_default_style(MatrixPlotContext& context, LineDefault kind) {
  if (kind == LineDefault::none) return {};
  // The limits drawn after a line chart take the line's style.
  if (kind == LineDefault::graph_data && context.has(kMarkSummarizedLine)) context.line_style_default = true;
  return tpl_line_style_name(kind, context.state.style_index++);
}

void write_given_lines(MatrixPlotContext& context, LineDefault kind) {
  const StatementOptions& options = context.options;
  const bool own_style = options.given(slot::lineattrs);
  const std::string style = own_style ? std::string() : take_default_style(context, kind);
  const bool fit_thickness = context.is(PlotKind::density) && !own_style && kind != LineDefault::graph_fit;
  const BundleSpec& bundle = fit_thickness                           ? kDensityLineAttrs
                             : context.element == ElementKind::fills ? matrix_bundle::kLineAsOutlineAttrs
                                                                     : matrix_bundle::kLineAttrs;
  write_attribute_bundle(context.out, options, bundle, style);
}

void write_default_lines(MatrixPlotContext& context, LineDefault kind) {
  TemplateOut& out = context.out;
  const bool density = context.is(PlotKind::density);
  switch (kind) {
    case LineDefault::graph_data:
      out.text(context.element == ElementKind::fills ? " OutLineAttrs=" : " Lineattrs=")
          .text(take_default_style(context, kind));
      if (density) out.text("(thickness=").text(kFitThickness).text(")");
      break;
    case LineDefault::graph_fit: out.text(" Lineattrs=").text(take_default_style(context, kind)); break;
    case LineDefault::none:
      if (density) out.text(" LineAttrs=(thickness=").text(kFitThickness).text(")");
      break;
  }
}

// The outline options of bars and text plots share their numbers with other options of
// other plots.
bool has_bar_outline(const MatrixPlotContext& context) {
  return context.element == ElementKind::fills && (context.has(kMarkBarChart) || context.is(PlotKind::text));
}

}  // namespace

int32_t write_line_attributes(MatrixPlotContext& context) {
  const LineDefault kind = line_default(context);
  if (context.element > ElementKind::markers && context.options.any_given(kLineOptions)) {
    write_given_lines(context, kind);
  } else {
    write_default_lines(context, kind);
  }
  if (has_bar_outline(context) && context.options.any_given(kBarOutlineOptions))
    write_attribute_bundle(context.out, context.options, matrix_bundle::kBarOutlineAttrs);
  return 0;
}
