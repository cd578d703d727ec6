// After the statement: the limits of a summarized line chart, drawn by the shared limit
// overlay (template/plot/limit_overlay.h) over this procedure's numbers.
#include "template/plot/limit_overlay.h"
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"

namespace {

namespace opt = chart_options;
namespace flag = opt::plot::flag;

constexpr LimitOverlayTable kOverlay = tpl_limit_overlay_table<opt::plot::names, opt::vbar::names>(
    {.write_role = chart_write_role_variable,
     .write_summary_role = chart_write_summary_role,
     .error_bar_attrs = &plot_bundle::kErrorBarAttrs,
     .x2axis_flag = flag::x2axis,
     .y2axis_flag = flag::y2axis,
     .group_of_run_record = true,
     .contrast_after_line_default = true,
     .contrast_style_offset = 0,
     .offset_out_of_range = host::message_ref<msg::chart::discrete_offset_range>});

}  // namespace

host::Status write_limit_overlay(ChartPlotContext& context) {
  return tpl_write_limit_overlay(context, kOverlay);
}
