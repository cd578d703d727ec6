// Plot option group: how a plot draws its markers: the marker character variable, the
// marker attributes with the style defaults of line charts and dot plots, filled outlined
// markers, and (written later in the statement) the marker character attributes.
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

constexpr host::MessageRef<> kMarkersBesideCharacters{msg::matrix::markers_beside_characters};

// The plot as this writer's statement context records it; the marker rules are the shared core's.
void write_marker_attributes(PlotWriteContext& context) {
  const GraphState& state = context.state;
  const MarkerPlot plot{
      .draws_markers = context.element < ElementKind::fills,
      // Several line charts without groups each take the next GraphData style.
      .cycles = state.cycling_mode == 6 && context.has(kMarkSummarizedLine) && state.group_var == 0,
      .style_index = state.style_index,
      .dot_default = context.is(PlotKind::dot) && state.group_var == 0 && !state.flag(opt::mark::cycle_attrs),
      .marker_char = context.marker_char};
  tpl_write_marker_attributes(context.out, context.options, matrix_bundle::kMarkerAttrs, plot,
                              kMarkersBesideCharacters);
}

void write_filled_outlined_markers(PlotWriteContext& context) {
  const GraphState& state = context.state;
  const bool markers = context.element == ElementKind::markers ||
                       (context.element == ElementKind::lines && state.flag(opt::plot::flag::markers));
  tpl_write_filled_outlined_markers(context.out, context.options, markers,
                                    state.flag(opt::plot::flag::filledoutlinedmarkers),
                                    matrix_bundle::kMarkerFillAttrs, matrix_bundle::kMarkerOutlineAttrs);
}

}  // namespace

host::Status write_marker_options(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  if (options.holds_variable(slot::markerchar)) {
    context.marker_char = true;
    VU_TRY(matrix_write_role_variable(
        context.out, " MarkerCharacter=", options.variable(slot::markerchar), context.state, {}));
  }
  write_marker_attributes(context);
  write_filled_outlined_markers(context);
  return 0;
}

host::Status write_marker_char_attributes(PlotWriteContext& context) {
  if (context.element == ElementKind::markers && context.marker_char)
    write_attribute_bundle(context.out, context.options, matrix_bundle::kMarkerCharAttrs);
  return 0;
}
