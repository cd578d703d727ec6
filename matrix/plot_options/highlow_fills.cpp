// Plot option group: the high-low plot's open and close values, end labels, end caps and
// clipped caps; the gradient fill of bars and histograms; the width of high-low interval
// bars.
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

// FILLTYPE= of the bars and histograms (BLOCK has one of its own); the rest are shared numbers.
constexpr FillGradientTable kFillGradient{
    .fill_type = opt::vbar::slot::filltype,
    .fill_end_color = opt::plot::slot::fillendcolor,
    .interval_bar_width = slot::intervalbarwidth,
    .interval_bar_width_unit = slot::intervalbarwidth_unit,
};

}  // namespace

host::Status write_highlow_and_fills(MatrixPlotContext& context) {
  if (context.is(PlotKind::highlow)) {
    VU_TRY(tpl_write_highlow_options(context.out, context.options, context.state, kHighLow,
                                                     context.highlow_bars));
  }
  tpl_write_fill_gradient(context.out, context.options, kFillGradient);
  return {};
}
