// Plot option group: what only a high-low plot carries: the open and close values and the
// labels at its two ends, the shape of the caps at the high and low ends (a keyword, or a
// variable that names a shape per observation), and the caps of intervals the axis clips.
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/plot/highlow_options.h"

namespace {

constexpr HighLowTable kHighLow = tpl_highlow_table<chart_options::highlow::names>(
    chart_write_role_variable, host::message_ref<msg::chart::clip_cap_on_bars>);

}  // namespace

host::Status write_highlow_options(ChartPlotContext& context) {
  if (!context.type.is(PlotKind::highlow)) return {};
  return tpl_write_highlow_options(context.out, context.options, context.state, kHighLow,
                                   context.highlow_bars);
}
