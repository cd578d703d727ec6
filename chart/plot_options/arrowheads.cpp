// Plot option group: the arrowheads of vectors and line plots: their shape and where they
// sit (the direction of a vector's arrows, the ends of a line that carry them).
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

constexpr EnumWord kShapeWords[] = {{1, "open"}, {2, "closed"}, {3, "filled"}, {4, "barbed"}};
constexpr EnumWordRow kArrowheadShape{slot::arrowheadshape, "ArrowheadShape", kShapeWords};

constexpr EnumWord kDirectionWords[] = {{1, "in"}, {2, "out"}, {3, "both"}};
constexpr EnumWordRow kArrowDirection{slot::arrowdirection, "ArrowDirection", kDirectionWords, "none"};
constexpr EnumWord kPositionWords[] = {{1, "start"}, {2, "end"}, {3, "both"}};
constexpr EnumWordRow kArrowheadPosition{slot::arrowheadpos, "ArrowHeadPosition", kPositionWords, "none"};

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
