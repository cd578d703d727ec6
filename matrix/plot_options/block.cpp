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

constexpr BlockTable kBlock = tpl_block_table<matrix_options::block::names>(matrix_write_role_variable);

}  // namespace

host::Status write_block_options(MatrixPlotContext& context) {
  if (!context.is(PlotKind::block)) return {};
  return tpl_write_block_options(context.out, context.options, context.state, kBlock, context.element, "top");
}
