// Plot option group: how a plot draws its markers: the markers display of line plots, the
// marker character variable, the marker attributes and their style defaults, the marker
// character attributes and filled, outlined markers.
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

constexpr host::MessageRef<> kMarkersBesideCharacters{msg::chart::markers_beside_characters};

// The plot as this writer's statement context records it; the marker rules are the shared core's.
void write_marker_attributes(PlotWriteContext& context) {
  const GraphState& state = context.state;
  const MarkerPlot plot{
      .draws_markers = context.element < ElementKind::fills,
      // Several summarized line charts without groups each take the next GraphData style.
      .cycles = state.cycling_mode == 6 && context.type.has(kMarkSummarizedLine) && state.group_var == 0,
      .style_index = state.style_index,
      .dot_default =
          context.type.is(PlotKind::dot) && state.group_var == 0 && !state.flag(opt::mark::cycle_attrs),
      .marker_char = context.marker_char};
  tpl_write_marker_attributes(context.out, context.options, plot_bundle::kMarkerAttrs, plot,
                              kMarkersBesideCharacters);
}

void write_filled_outlined_markers(PlotWriteContext& context) {
  const GraphState& state = context.state;
  const bool markers = context.element == ElementKind::markers ||
                       (context.element == ElementKind::lines && state.flag(opt::plot::flag::markers));
  tpl_write_filled_outlined_markers(context.out, context.options, markers,
                                    state.flag(opt::plot::flag::filledoutlinedmarkers),
                                    plot_bundle::kMarkerFillAttrs, plot_bundle::kMarkerOutlineAttrs);
}

}  // namespace

host::Status write_marker_options(PlotWriteContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;

  if (state.flag(opt::plot::flag::markers) && !context.type.is(PlotKind::scatter)) {
    context.out.text(" display=(markers)");
    if (state.line_plot_present != 2) state.line_plot_present = -1;
  }
  if (options.holds_variable(opt::scatter::slot::markerchar)) {
    VU_TRY(chart_write_role_variable(
        context.out, " MarkerCharacter=", options.variable(opt::scatter::slot::markerchar), state, {}));
    context.marker_char = true;
  }
  write_marker_attributes(context);
  if (context.element == ElementKind::markers && context.marker_char)
    write_attribute_bundle(context.out, options, plot_bundle::kMarkerCharAttrs);
  write_filled_outlined_markers(context);
  return 0;
}
