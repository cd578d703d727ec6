// Plot option group: the label a plot shows in a discrete legend: the user's, else the default
// that earlier groups built, else the analysed variable's or the response's label, else the
// plot's word; heat maps are announced by a continuous legend instead, and a block without a
// label of its own shows none.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

struct FixedLabel {
  PlotKind plot;
  std::string_view word;
};
constexpr FixedLabel kFixedLabels[] = {{PlotKind::line_parm, "LineParm"},
                                       {PlotKind::highlow, "HighLow"},
                                       {PlotKind::ellipse_parm, "EllipseParm"}};

std::string_view fixed_label(const PlotKindView& type) {
  for (const FixedLabel& row : kFixedLabels)
    if (type.is(row.plot)) return row.word;
  return "Band";
}

}  // namespace

host::Status write_legend_label(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  if (type.is(PlotKind::heatmap) || type.is(PlotKind::heatmap_parm)) return {};
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  if (options.given(slot::legendlabel)) {
    out.option("LegendLabel").quoted_text(options.text(slot::legendlabel));
  } else if (!context.default_legend_label.empty()) {
    out.option("LegendLabel").quoted_text(context.default_legend_label);
  } else if (!type.is(PlotKind::block)) {
    const std::string_view label = !context.analysis_label.empty()   ? context.analysis_label
                                   : !context.response_label.empty() ? context.response_label
                                                                     : fixed_label(type);
    out.option("LegendLabel").quoted_text(label);
  }
  // Escaping the label may run out of memory: the run ends with that status.
  VU_TRY(out.status());
  return {};
}
