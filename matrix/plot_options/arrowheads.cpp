// Plot option group: the arrowheads of vectors and line plots: their shape and where they
// sit (the direction of a vector's arrows, the ends of a line that carry them).
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

namespace vector = opt::vector::code;
constexpr EnumWord kShapeWords[] = {{vector::arrowheadshape_open, "open"},
                                    {vector::arrowheadshape_closed, "closed"},
                                    {vector::arrowheadshape_filled, "filled"},
                                    {vector::arrowheadshape_barbed, "barbed"}};
constexpr EnumWordRow kArrowheadShape{slot::arrowheadshape, "ArrowheadShape", kShapeWords};
// ARROWDIRECTION= of vectors and ARROWHEADPOS= of line plots share one option.
constexpr EnumWord kDirectionWords[] = {{vector::arrowdirection_in, "in"},
                                        {vector::arrowdirection_out, "out"},
                                        {vector::arrowdirection_both, "both"}};
constexpr EnumWordRow kArrowDirection{opt::vector::slot::arrowdirection, "ArrowDirection", kDirectionWords,
                                      "none"};
namespace series = opt::series::code;
constexpr EnumWord kPositionWords[] = {{series::arrowheadpos_start, "start"},
                                       {series::arrowheadpos_end, "end"},
                                       {series::arrowheadpos_both, "both"}};
constexpr EnumWordRow kArrowheadPosition{opt::series::slot::arrowheadpos, "ArrowHeadPosition", kPositionWords,
                                         "none"};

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
