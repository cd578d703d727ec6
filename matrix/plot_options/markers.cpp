// Plot option groups: how a plot draws its markers: the markers shown on the points of line
// plots (after the orientation); the marker character variable, the marker attributes with the
// style defaults of line charts and dot plots and filled outlined markers (after the group
// roles); and, after the error-bar attributes, the marker character attributes.
#include <string>

#include "host/messages.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/marker_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

constexpr MarkerTable kMarkers{.markers = &matrix_bundle::kMarkerAttrs,
                               .fill = &matrix_bundle::kMarkerFillAttrs,
                               .outline = &matrix_bundle::kMarkerOutlineAttrs,
                               // The panels write the character attributes after the error bars'.
                               .character = nullptr,
                               .refused = host::message_ref<msg::matrix::markers_beside_characters>,
                               .cycle_attrs_mark = opt::mark::cycle_attrs,
                               .markers_flag = opt::plot::flag::markers,
                               .filled_outlined_flag = opt::plot::flag::filledoutlinedmarkers};

}  // namespace

host::Status write_line_markers(MatrixPlotContext& context) {
  GraphState& state = context.state;
  if (!context.is(PlotKind::scatter) && state.flag(opt::plot::flag::markers)) {
    context.out.text(" display=(markers)");
    // Markers on a line switch the default sub-pixel rendering off.
    if (!state.subpixel_forced()) state.line_plot_present = LinePlotState::subpixel_off;
  }
  return {};
}

host::Status write_marker_options(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (options.holds_variable(slot::markerchar)) {
    context.marker_char = true;
    VU_TRY(matrix_write_role_variable(context.out, " MarkerCharacter=", options.variable(slot::markerchar),
                                      context.state, {}));
  }
  tpl_write_plot_markers(context, kMarkers);
  return {};
}

host::Status write_marker_char_attributes(MatrixPlotContext& context) {
  if (context.element == ElementKind::markers && context.marker_char)
    write_attribute_bundle(context.out, context.options, matrix_bundle::kMarkerCharAttrs);
  return {};
}
