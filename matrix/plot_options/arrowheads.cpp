// Plot option group: the arrowheads of vectors and line plots: their shape and where they
// sit (the direction of a vector's arrows, the ends of a line that carry them).
#include "template/plot/arrowheads.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;

// ARROWDIRECTION= of vectors and ARROWHEADPOS= of line plots share one option.
constexpr const EnumWordRow& kArrowheadShape = tpl_arrowhead_shape_row<opt::vector::names>;
constexpr const EnumWordRow& kArrowDirection = tpl_arrow_direction_row<opt::vector::names>;
constexpr const EnumWordRow& kArrowheadPosition = tpl_arrowhead_position_row<opt::series::names>;

}  // namespace

host::Status write_arrowheads(MatrixPlotContext& context) {
  TemplateOut& out = context.out;
  if (context.state.flag(opt::vector::flag::noarrowheads)) {
    out.text(" Arrowheads=false");
    return {};
  }
  write_enum_word_row(out, context.options, kArrowheadShape);
  write_enum_word_row(out, context.options,
                      context.is(PlotKind::vector) ? kArrowDirection : kArrowheadPosition);
  return {};
}
