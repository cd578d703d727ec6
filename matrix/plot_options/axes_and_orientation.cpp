// Plot option group: the orientation of a plot: bars, boxes and line charts drawn
// horizontally. (The panels have no secondary axes; zero-length bars are a drawing switch.)
#include "matrix/plot_options/option_groups.h"
#include "template/text/template_out.h"

host::Status write_axes_and_orientation(MatrixPlotContext& context) {
  const bool oriented =
      context.has(kMarkBarChart) || context.has(kMarkBoxPlot) || context.has(kMarkSummarizedLine);
  if (oriented && context.has(kMarkHorizontal)) context.out.text(" orient=horizontal");
  return {};
}
