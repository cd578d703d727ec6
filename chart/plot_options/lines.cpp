// Plot option group: the lines of line plots and the outlines of fill plots, with the style
// defaults that tell overlaid plots of one kind apart, and the outlines of bars and text.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "template/plot/line_styles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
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
LineDefault line_default(const PlotWriteContext& context) {
  const PlotTypeFlags& type = context.type;
  return tpl_line_style_default(context.state.cycling_mode,
                                {.line_chart = type.summarized_line,
                                 .density = type.is(PlotKind::density),
                                 .ellipse = type.is(PlotKind::ellipse) || type.is(PlotKind::ellipse_parm),
                                 .grouped = context.state.group_var != 0});
}

std::string default_style(const GraphState& state, LineDefault kind) {
  return tpl_line_style_name(kind, state.style_index);
}

void write_line_bundle(PlotWriteContext& context) {
  const PlotTypeFlags& type = context.type;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const bool fills = context.element == ElementKind::fills;
  const LineDefault kind = line_default(context);
  const bool given = (context.element == ElementKind::lines || fills) && options.any_given(kLineOptions);

  if (given) {
    const bool own_style = options.given(slot::lineattrs);
    if (!own_style && kind == LineDefault::graph_data && type.summarized_line)
      context.line_graphdata_default = true;
    const bool fit_thickness = type.is(PlotKind::density) && !own_style && kind != LineDefault::graph_fit;
    const BundleSpec& bundle = fit_thickness ? kDensityLineAttrs
                               : fills       ? plot_bundle::kLineAsOutlineAttrs
                                             : plot_bundle::kLineAttrs;
    write_attribute_bundle(out, options, bundle, default_style(context.state, kind));
    return;
  }
  switch (kind) {
    case LineDefault::graph_data:
      out.text(fills ? " OutLineAttrs=" : " Lineattrs=").text(default_style(context.state, kind));
      if (type.is(PlotKind::density)) out.text("(thickness=").text(kFitThickness).text(")");
      if (type.summarized_line) context.line_graphdata_default = true;
      break;
    case LineDefault::graph_fit: out.text(" Lineattrs=").text(default_style(context.state, kind)); break;
    case LineDefault::none:
      if (type.is(PlotKind::density)) out.text(" LineAttrs=(thickness=").text(kFitThickness).text(")");
      break;
  }
}

}  // namespace

int32_t write_line_attributes(PlotWriteContext& context) {
  write_line_bundle(context);
  // For marker and line plots the same options are the marker outline.
  if (context.element == ElementKind::fills && context.options.any_given(kBarOutlineOptions))
    write_attribute_bundle(context.out, context.options, plot_bundle::kBarOutlineAttrs);
  return 0;
}
