// Plot option group: what only a high-low plot carries: the open and close values and the
// labels at its two ends, the shape of the caps at the high and low ends (a keyword, or a
// variable that names a shape per observation), and the caps of intervals the axis clips.
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/plot/highlow_options.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

constexpr HighLowTable kHighLow{
    .open = slot::open,
    .close = slot::close,
    .high_label = slot::highlabel,
    .low_label = slot::lowlabel,
    .high_cap = slot::highcap,
    .low_cap = slot::lowcap,
    .clip_cap_flag = opt::plot::flag::clipcap,
    .clip_cap_shape = slot::clipcapshape,
    .write_role = chart_write_role_variable,
    .shape_on_bars = host::message_ref<854, 113>,
};

}  // namespace

int32_t write_highlow_options(PlotWriteContext& context) {
  if (!context.type.is(PlotKind::highlow)) return 0;
  return tpl_write_highlow_options(context.out, context.options, context.state, kHighLow,
                                   context.highlow_bar);
}
