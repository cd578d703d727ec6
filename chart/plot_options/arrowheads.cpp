// Plot option group: the arrowheads of vectors and line plots: their shape and where they
// sit (the direction of a vector's arrows, the ends of a line that carry them).
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

namespace code = opt::plot::code;

constexpr EnumWord kShapeWords[] = {{code::arrowheadshape_open, "open"},
                                    {code::arrowheadshape_closed, "closed"},
                                    {code::arrowheadshape_filled, "filled"},
                                    {code::arrowheadshape_barbed, "barbed"}};
constexpr EnumWordRow kArrowheadShape{slot::arrowheadshape, "ArrowheadShape", kShapeWords};

constexpr EnumWord kDirectionWords[] = {
    {code::arrowdirection_in, "in"}, {code::arrowdirection_out, "out"}, {code::arrowdirection_both, "both"}};
constexpr EnumWordRow kArrowDirection{slot::arrowdirection, "ArrowDirection", kDirectionWords, "none"};
constexpr EnumWord kPositionWords[] = {
    {code::arrowheadpos_start, "start"}, {code::arrowheadpos_end, "end"}, {code::arrowheadpos_both, "both"}};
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
