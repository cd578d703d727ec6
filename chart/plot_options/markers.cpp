// Plot option group: how a plot draws its markers: the markers display of line plots, the
// marker character variable, the marker attributes and their style defaults, the marker
// character attributes and filled, outlined markers.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

constexpr int32_t kMarkerOptions[] = {opt::plot::slot::markerattrs, opt::plot::slot::markerattrs_color,
                                      opt::plot::slot::markerattrs_symbol, opt::plot::slot::markerattrs_size};

// Several summarized line charts without groups each take the next GraphData style.
bool line_chart_cycles(const PlotWriteContext& context) {
  const GraphState& state = context.state;
  return state.cycling_mode == 6 && context.type.summarized_line && state.group_var == 0;
}

std::string graph_data_style(const GraphState& state) {
  return "GraphData" + std::to_string(state.style_index);
}

void write_marker_attributes(PlotWriteContext& context) {
  const GraphState& state = context.state;
  TemplateOut& out = context.out;
  const bool cycles = line_chart_cycles(context);
  if (context.element >= ElementKind::fills || !context.options.any_given(kMarkerOptions)) {
    if (cycles) {
      out.text(" Markerattrs=").text(graph_data_style(state));
    } else if (context.type.is(PlotKind::dot) && state.group_var == 0 &&
               !state.flag(opt::mark::cycle_attrs)) {
      out.text(" Markerattrs=(symbol=circlefilled)");
    }
    return;
  }
  if (context.marker_char_written) {
    host::message<854, 25>();
    return;
  }
  write_attribute_bundle(out, context.options, plot_bundle::kMarkerAttrs,
                         cycles ? graph_data_style(state) : "");
}

void write_filled_outlined_markers(PlotWriteContext& context) {
  const GraphState& state = context.state;
  const bool markers = context.element == ElementKind::markers ||
                       (context.element == ElementKind::lines && state.flag(opt::plot::flag::markers));
  if (!markers || !state.flag(opt::plot::flag::filledoutlinedmarkers)) return;
  context.out.text(" filledOutlinedMarkers=true");
  write_attribute_bundle(context.out, context.options, plot_bundle::kMarkerFillAttrs);
  write_attribute_bundle(context.out, context.options, plot_bundle::kMarkerOutlineAttrs);
}

}  // namespace

int32_t write_marker_options(PlotWriteContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;

  if (state.flag(opt::plot::flag::markers) && !context.type.is(PlotKind::scatter)) {
    context.out.text(" display=(markers)");
    if (state.line_plot_present != 2) state.line_plot_present = -1;
  }
  if (options.holds_variable(opt::scatter::slot::markerchar)) {
    const int32_t result = chart_write_role_variable(
        context.out, " MarkerCharacter=", options.variable(opt::scatter::slot::markerchar), state, {});
    if (result != 0) return result;
    context.marker_char_written = true;
  }
  write_marker_attributes(context);
  if (context.element == ElementKind::markers && context.marker_char_written)
    write_attribute_bundle(context.out, options, plot_bundle::kMarkerCharAttrs);
  write_filled_outlined_markers(context);
  return 0;
}
