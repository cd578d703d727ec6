// The marker attributes of a plot with their style defaults, and filled outlined markers,
// as both procedures write them; each passes its own bundles and message.
#pragma once

#include <cstdint>

#include "host/messages.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/plot_write_context.h"

class TemplateOut;

struct MarkerPlot {
  bool draws_markers = false;  // the plot's element is markers or lines
  bool cycles = false;         // a line chart that takes the next GraphData style
  int32_t style_index = 0;
  bool dot_default = false;  // a dot plot without groups whose attributes do not cycle
  bool marker_char = false;  // characters take the place of the markers
};

// " Markerattrs=" from the marker options, with the cycling style element in front; with no
// marker option (or no markers) the cycling style alone, or filled circles for a dot plot.
// Marker options beside marker characters are dropped after `refused`.
void tpl_write_marker_attributes(TemplateOut& out, const StatementOptions& options, const BundleSpec& markers,
                                 const MarkerPlot& plot, const host::MessageRef<>& refused);

// " filledOutlinedMarkers=true" and the fill and outline bundles, when the plot draws
// markers and asks for them.
void tpl_write_filled_outlined_markers(TemplateOut& out, const StatementOptions& options, bool markers_drawn,
                                       bool filled_outlined, const BundleSpec& fill,
                                       const BundleSpec& outline);

// What the procedures' marker groups differ in: their bundles, message and flag numbers.
struct MarkerTable {
  const BundleSpec* markers;
  const BundleSpec* fill;
  const BundleSpec* outline;
  // The marker character attributes, written between the marker and the fill attributes;
  // null where the procedure writes them in a later group of the statement.
  const BundleSpec* character;
  host::MessageRef<> refused;  // marker options beside marker characters
  int cycle_attrs_mark;
  int markers_flag;  // MARKERS of line plots
  int filled_outlined_flag;
};

// The marker attributes of the statement with their style defaults (several line charts
// without groups each take the next GraphData style), the character attributes when the
// table has them, then filled outlined markers.
void tpl_write_plot_markers(PlotWriteContext& context, const MarkerTable& table);
