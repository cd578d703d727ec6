// Plot option group: the arrowheads of vectors and line plots: their shape and where they
// sit (the direction of a vector's arrows, the ends of a line that carry them).
#include "template/plot/arrowheads.h"
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

constexpr const EnumWordRow& kArrowheadShape = tpl_arrowhead_shape_row<opt::plot::names>;
constexpr const EnumWordRow& kArrowDirection = tpl_arrow_direction_row<opt::plot::names>;
constexpr const EnumWordRow& kArrowheadPosition = tpl_arrowhead_position_row<opt::plot::names>;

bool draws_arrowheads(const PlotKindView& type) {
  return type.is(PlotKind::series) || type.is(PlotKind::spline) || type.is(PlotKind::step) ||
         type.is(PlotKind::vector);
}

}  // namespace

host::Status write_arrowheads(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  if (!draws_arrowheads(type)) return {};
  TemplateOut& out = context.out;
  const bool vector = type.is(PlotKind::vector);
  if (vector && context.state.flag(opt::plot::flag::noarrowheads)) {
    out.text(" Arrowheads=false");
    return {};
  }
  write_enum_word_row(out, context.options, kArrowheadShape);
  write_enum_word_row(out, context.options, vector ? kArrowDirection : kArrowheadPosition);
  return {};
}
