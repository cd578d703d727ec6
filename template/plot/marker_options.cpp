#include "template/plot/marker_options.h"

#include <string>

#include "template/text/template_out.h"

void tpl_write_marker_attributes(TemplateOut& out, const StatementOptions& options, const BundleSpec& markers,
                                 const MarkerPlot& plot, const host::MessageRef<>& refused) {
  const std::string style = plot.cycles ? "GraphData" + std::to_string(plot.style_index) : std::string();
  const bool given = options.given(markers.style_option) || bundle_has_members(options, markers);
  if (!plot.draws_markers || !given) {
    if (plot.cycles) {
      out.text(" Markerattrs=").text(style);
    } else if (plot.dot_default) {
      out.text(" Markerattrs=(symbol=circlefilled)");
    }
    return;
  }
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
