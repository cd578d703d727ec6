// Plot option group: the label a plot shows in a discrete legend: the user's, else the default
// that earlier groups built (confidence level, ellipse type, density curve, limits), else the
// analysed variable's or the response's label, else the plot's word; heat maps are announced by
// a continuous legend instead, and a block without a label of its own shows none.
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

}  // namespace

host::Status write_legend_label(MatrixPlotContext& context) {
  if (context.is(PlotKind::heatmap) || context.is(PlotKind::heatmap_parm)) return {};
  const StatementOptions& options = context.options;
  std::string_view label;
  if (options.given(slot::legendlabel)) {
    label = options.text(slot::legendlabel);
  } else if (!context.default_legend_label.empty()) {
    label = context.default_legend_label;
  } else if (context.is(PlotKind::block)) {
    return {};
  } else if (!context.analysis_label.empty()) {
    label = context.analysis_label;
  } else if (!context.response_label.empty()) {
    label = context.response_label;
  } else {
    const std::string_view fallback = context.is(PlotKind::line_parm)      ? "LineParm"
                                      : context.is(PlotKind::highlow)      ? "HighLow"
                                      : context.is(PlotKind::ellipse_parm) ? "EllipseParm"
                                                                           : "Band";
    context.out.text(" LegendLabel=\"").text(fallback).text("\"");
    return {};
  }
  context.out.text(" LegendLabel=").quoted_text(label);
  return {};
}
