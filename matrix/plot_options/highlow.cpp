// Plot option group: what only a high-low plot carries: the open and close values and the
// labels at its two ends, the shape of the caps at the high and low ends, and the caps of
// intervals the axis clips.
#include "host/messages.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/highlow_options.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::highlow::slot;

constexpr HighLowTable kHighLow = tpl_highlow_table<opt::highlow::names>(
    matrix_write_role_variable, host::message_ref<msg::matrix::clip_cap_on_bars>);

}  // namespace

host::Status write_highlow_options(MatrixPlotContext& context) {
  if (!context.is(PlotKind::highlow)) return {};
  return tpl_write_highlow_options(context.out, context.options, context.state, kHighLow,
                                   context.highlow_bars);
}
