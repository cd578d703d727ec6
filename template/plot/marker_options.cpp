/*
 * Writes marker attributes by merging the user's options with a style default, then the attributes
 * of marker characters and of filled outlined markers. tpl_write_plot_markers derives the plot's
 * properties from the context and passes them to the two smaller writers, which do not see the
 * graph state. The style index is only read here, so where the line writer advances it, markers
 * written after the line would name the next element.
 */
#include "template/plot/marker_options.h"

#include <string>

#include "template/text/template_out.h"

void tpl_write_marker_attributes(TemplateOut& out, const StatementOptions& options, const BundleSpec& markers,
                                 const MarkerPlot& plot, const host::MessageRef<>& refused) {
  const std::string style = plot.cycles ? "GraphData" + std::to_string(plot.style_index) : std::string();
  // Members count as well as the style element, so a colour or size alone is enough to write the
  // bundle.
  const bool given = options.given(markers.style_option) || bundle_has_members(options, markers);
  if (!plot.draws_markers || !given) {
    if (plot.cycles) {
      out.text(" Markerattrs=").text(style);
    } else if (plot.dot_default) {
      out.text(" Markerattrs=(symbol=circlefilled)");
    }
    return;
  }
  // Comes after the defaults, so the message appears only when marker options were really given.
  // The cycling style is dropped together with them.
  if (plot.marker_char) {
    (void)refused();
    return;
  }
  write_attribute_bundle(out, options, markers, style);
}

void tpl_write_filled_outlined_markers(TemplateOut& out, const StatementOptions& options, bool markers_drawn,
                                       bool filled_outlined, const BundleSpec& fill,
                                       const BundleSpec& outline) {
  if (!markers_drawn || !filled_outlined) return;
  out.text(" filledOutlinedMarkers=true");
  write_attribute_bundle(out, options, fill);
  write_attribute_bundle(out, options, outline);
}

void tpl_write_plot_markers(PlotWriteContext& context, const MarkerTable& table) {
  const GraphState& state = context.state;
  const MarkerPlot plot{
      .draws_markers = context.element < ElementKind::fills,
      .cycles = state.cycling_mode == CyclingMode::lines && context.has(kMarkSummarizedLine) &&
                state.group_var == 0,
      .style_index = state.style_index,
      .dot_default = context.is(PlotKind::dot) && state.group_var == 0 && !state.flag(table.cycle_attrs_mark),
      .marker_char = context.marker_char};
  tpl_write_marker_attributes(context.out, context.options, *table.markers, plot, table.refused);
  if (table.character != nullptr && context.element == ElementKind::markers && context.marker_char)
    write_attribute_bundle(context.out, context.options, *table.character);
  // A line plot has markers to fill only when its MARKERS flag is set; a marker plot needs no
  // flag.
  const bool markers = context.element == ElementKind::markers ||
                       (context.element == ElementKind::lines && state.flag(table.markers_flag));
  tpl_write_filled_outlined_markers(context.out, context.options, markers,
                                    state.flag(table.filled_outlined_flag), *table.fill, *table.outline);
}
