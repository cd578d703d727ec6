// Plot option groups: how a plot draws its markers: the markers shown on the points of line
// plots; then the marker character variable, the marker attributes and their style defaults,
// the marker character attributes and filled, outlined markers.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/plot/marker_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

constexpr MarkerTable kMarkers{.markers = &plot_bundle::kMarkerAttrs,
                               .fill = &plot_bundle::kMarkerFillAttrs,
                               .outline = &plot_bundle::kMarkerOutlineAttrs,
                               .character = &plot_bundle::kMarkerCharAttrs,
                               .refused = host::message_ref<msg::chart::markers_beside_characters>,
                               .cycle_attrs_mark = opt::mark::cycle_attrs,
                               .markers_flag = opt::plot::flag::markers,
                               .filled_outlined_flag = opt::plot::flag::filledoutlinedmarkers};

}  // namespace

host::Status write_line_markers(ChartPlotContext& context) {
  GraphState& state = context.state;
  if (state.flag(opt::plot::flag::markers) && !context.type.is(PlotKind::scatter)) {
    context.out.text(" display=(markers)");
    if (!state.subpixel_forced()) state.line_plot_present = LinePlotState::subpixel_off;
  }
  return {};
}

host::Status write_marker_options(ChartPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  if (options.holds_variable(opt::scatter::slot::markerchar)) {
    VU_TRY(chart_write_role_variable(
        context.out, " MarkerCharacter=", options.variable(opt::scatter::slot::markerchar), state, {}));
    context.marker_char = true;
  }
  tpl_write_plot_markers(context, kMarkers);
  return {};
}
