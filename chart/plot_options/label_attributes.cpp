// Plot option group: how label texts look. After the data-label position: the segment labels
// of stacked bars and how they fit, the data-label attributes under the name each statement
// gives them (bar labels, values, texts), the segment-label attributes and formats of bars, and
// whether the blanks around label texts are stripped.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "template/plot/data_labels.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

constexpr const EnumWordRow& kSegmentLabelFitPolicy = tpl_segment_label_fit_policy_row<opt::plot::names>;

// The data-label bundle under the name each statement gives it.
BundleSpec data_label_bundle(const PlotKindView& type) {
  BundleSpec bundle = plot_bundle::kDataLabelAttrs;
  if (type.is(PlotKind::waterfall) || type.has(kMarkBasicBar)) {
    bundle.option_name = " BarLabelAttrs=";
  } else if (type.is(PlotKind::block)) {
    bundle.option_name = " ValueAttrs=";
  } else if (type.is(PlotKind::text)) {
    bundle.option_name = " TextAttrs=";
  }
  return bundle;
}

void write_bar_segment_labels(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (context.state.flag(opt::plot::flag::seglabel))
    out.text(context.type.has(kMarkBasicBar) ? " SegmentLabel=true" : " SegmentLabelType=auto");
  write_enum_word_row(out, options, kSegmentLabelFitPolicy);
}

void write_label_formats(ChartPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const std::string_view segment = options.text(slot::seglabelformat);
  if (!segment.empty()) out.text(" SegmentLabelFormat=").text(segment);
  const std::string_view bar = options.text(slot::datalabelformat);
  if (context.type.has(kMarkBasicBar) && !bar.empty()) out.text(" BarLabelFormat=").text(bar);
}

void write_label_strip(ChartPlotContext& context) {
  const GraphState& state = context.state;
  if (context.type.is(PlotKind::scatter) && state.flag(opt::scatter::flag::labelstrip) &&
      (context.marker_char || state.flag(opt::plot::flag::datalabel)))
    context.out.text(" LabelStrip=true");
  else if (context.type.is(PlotKind::text) && state.flag(opt::text::flag::strip))
    context.out.text(" strip=true");
}

}  // namespace

host::Status write_label_attributes(ChartPlotContext& context) {
  const PlotKindView& type = context.type;
  if (type.has(kMarkBarChart)) write_bar_segment_labels(context);
  write_attribute_bundle(context.out, context.options, data_label_bundle(type));
  if (type.has(kMarkBarChart)) {
    write_attribute_bundle(context.out, context.options, plot_bundle::kSegmentLabelAttrs);
    write_label_formats(context);
  }
  write_label_strip(context);
  return {};
}
