// Plot option group: the block plot's band of blocks: how the value text fits into and is
// aligned in each block (with defaults written even when nothing is given), the label of
// the whole plot, the block label and class variables, the fill scheme and alternate fill,
// where the label sits, how value texts are split and whether a block runs over missing
// values.
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/plot/block_options.h"

namespace {

constexpr BlockTable kBlock = tpl_block_table<chart_options::block::names>(chart_write_role_variable);

}  // namespace

host::Status write_block_options(ChartPlotContext& context) {
  if (!context.type.is(PlotKind::block)) return {};
  // Inside an inner margin the band is one line high: values centred.
  return tpl_write_block_options(context.out, context.options, context.state, kBlock, context.element,
                                 context.inner_margin_open ? "center" : "top");
}
