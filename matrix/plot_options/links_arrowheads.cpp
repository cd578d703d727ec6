// Plot option group: the drill-down link variable, the model name of a band, the bar width
// and the arrowheads of vectors and line plots.
#include "host/object_handles.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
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

// The summary step carries the link variables of every plot into its tables.
host::Status write_url(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (!options.holds_variable(slot::url)) return {};
  const int32_t variable = options.variable(slot::url);
  GraphState& state = context.state;
  VU_TRY(matrix_write_role_variable(context.out, " URL=", variable, state, {}));
  if (!state.carried_vars) VU_TRY(host::List::create(state.carried_vars));
  VU_TRY(state.carried_vars.add(host::Value::int32(variable)));
  return {};
}

void write_arrowheads(MatrixPlotContext& context) {
  TemplateOut& out = context.out;
  if (context.state.flag(opt::vector::flag::noarrowheads)) {
    out.text(" Arrowheads=false");
    return;
  }
  write_enum_word_row(out, context.options, kArrowheadShape);
  write_enum_word_row(out, context.options,
                      context.is(PlotKind::vector) ? kArrowDirection : kArrowheadPosition);
}

}  // namespace

host::Status write_links_and_arrowheads(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  VU_TRY(write_url(context));
  // The model is named as its plot's NAME= is written, so that the two match.
  if (options.given(opt::band::slot::modelname))
    context.out.text(" modelName=").quoted_name(options.text(opt::band::slot::modelname));
  if (options.holds_number(slot::barwidth))
    context.out.text(" barwidth=").number(options.number(slot::barwidth));
  write_arrowheads(context);
  return {};
}
