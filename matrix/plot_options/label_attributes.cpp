// Plot option group: how label texts look. After the line attributes: the segment labels of
// bar charts and how they fit, the text attributes of data labels, bar labels, text-plot texts
// and block values, the segment-label attributes, the label formats and the label strip.
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix_options.h"
#include "template/plot/data_labels.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

constexpr const EnumWordRow& kSegmentLabelFitPolicy = tpl_segment_label_fit_policy_row<opt::vbar::names>;

// The label texts of each plot go by the name of what they label.
const BundleSpec& label_text_bundle(const MatrixPlotContext& context) {
  if (context.is(PlotKind::block)) return matrix_bundle::kValueAttrs;
  if (context.is(PlotKind::text)) return matrix_bundle::kTextAttrs;
  if (context.has(kMarkBasicBar)) return matrix_bundle::kBarLabelAttrs;
  return matrix_bundle::kDataLabelAttrs;
}

void write_label_strip(MatrixPlotContext& context) {
  const GraphState& state = context.state;
  if (!state.flag(opt::scatter::flag::labelstrip)) return;
  if (context.is(PlotKind::scatter)) {
    // Only labels drawn from text have blanks to strip.
    if (context.marker_char || state.flag(opt::plot::flag::datalabel)) context.out.text(" LabelStrip=true");
  } else if (context.is(PlotKind::text)) {
    context.out.text(" strip=true");
  }
}

}  // namespace

host::Status write_label_attributes(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (context.state.flag(opt::plot::flag::seglabel))
    out.text(context.has(kMarkBasicBar) ? " SegmentLabel=true" : " SegmentLabelType=auto");
  write_enum_word_row(out, options, kSegmentLabelFitPolicy);
  write_attribute_bundle(out, options, label_text_bundle(context));
  write_attribute_bundle(out, options, matrix_bundle::kSegmentLabelAttrs);
  if (options.given(slot::seglabelformat))
    out.text(" SegmentLabelFormat=").text(options.text(slot::seglabelformat));
  if (options.given(slot::datalabelformat))
    out.text(" BarLabelFormat=").text(options.text(slot::datalabelformat));
  write_label_strip(context);
  return {};
}
