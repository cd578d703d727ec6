// Plot option group: the block plot's band of blocks: how the value text fits into and is
// aligned in each block (defaults written even when nothing is given), the label of the
// whole plot, the block label and class variables, the fill scheme and alternate fill,
// where the label sits, how value texts are split and whether a block runs over missing
// values.
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/block_options.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::block::slot;
namespace flag = opt::block::flag;

constexpr BlockTable kBlock{
    .fit_policy = slot::valuefitpolicy,
    .h_align = slot::valuehalign,
    .v_align = slot::valuevalign,
    .label_flag = flag::label,
    .label = slot::label,
    .block_label = slot::blocklabel,
    .class_variable = slot::class_,
    .fill_type = slot::filltype,
    .alt_fill = slot::altfillattrs,
    .alt_fill_color = slot::altfillattrs_color,
    .alt_fill_transparency = slot::altfillattrs_transparency,
    .label_position = slot::labelpos,
    .split_char = slot::splitchar,
    .split_char_no_drop_flag = flag::splitcharnodrop,
    .extend_missing_flag = flag::extendmissing,
    .write_role = matrix_write_role_variable,
};

}  // namespace

int32_t write_block_options(MatrixPlotContext& context) {
  if (!context.is(PlotKind::block)) return 0;
  return tpl_write_block_options(context.out, context.options, context.state, kBlock, context.element, "top");
}
