// Plot option groups of what a plot's statistic is made of: the type of an ellipse, the weight
// and frequency variables (template roles for the plots that the renderer summarizes, run-wide
// settings for the summarized charts whose data the summary step prepares) and the box
// options; then (after the model name) the distribution options: the histogram scale,
// boundary and bins, and the density curve's kind and parameters. The ellipse type and the
// density curve add their words to the default legend label.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "template/plot/hidden_histogram.h"
#include "template/plot/histogram_bins.h"
#include "template/plot/plot_display.h"
#include "template/plot/role_writer.h"
#include "template/plot/weight_freq.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

constexpr const EnumWordRow& kScale = tpl_histogram_scale_row<opt::plot::names>;
constexpr const EnumWordRow& kBoundary = tpl_histogram_boundary_row<opt::histogram::names>;

constexpr DensityCurveTable kDensityCurve = tpl_density_curve_table<opt::density::names, msg::chart::names>(
    opt::density::slot::type_c, opt::density::slot::type_mu, opt::density::slot::type_sigma);

constexpr FlagSwitchRow kBoxSwitches[] = {{flag::extreme, " extreme=true"}, {flag::spread, " spread=true"}};

constexpr WeightFreqTable kWeightFreq = tpl_weight_freq_table<opt::plot::names, msg::chart::names>(
    chart_write_role_variable, opt::mark::name_literals, true);

void write_box_options(ChartPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const bool box = context.type.has(kMarkBoxPlot);
  if (box && options.holds_number(slot::percentile))
    out.text(" Percentile=").number(options.number(slot::percentile));
  if (box) write_flag_switch_rows(out, state.stmt_flags, kBoxSwitches);
  // MISSING is a flag of the bar, line, dot, box and waterfall statements alike.
  if (state.flag(flag::missing) &&
      (box || context.type.has(kMarkBarChart) || context.type.has(kMarkSummarizedLine) ||
       context.type.is(PlotKind::dot) || context.type.is(PlotKind::waterfall)))
    state.include_missing = 1;
  if (!box) return;
  if (state.flag(flag::labelfar)) out.text(" labelFar=true");
  if (options.holds_number(slot::boxwidth)) out.text(" boxWidth=").number(options.number(slot::boxwidth));
  write_number_unit_row(out, options, {slot::intboxwidth, slot::intboxwidth_unit, "intervalBoxWidth"});
}

void write_histogram_options(ChartPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (context.type.is(PlotKind::density)) {
    // The density curve draws in the scale of the histogram before it.
    if (options.given(opt::density::slot::scale) && !state.flag(opt::mark::hidden_histogram) &&
        state.flag(opt::mark::several_histograms) &&
        tpl_density_scale_differs(state, options, slot::x, kScale))
      host::message<msg::chart::density_scale_ignored>();
    return;
  }
  if (!context.type.is(PlotKind::histogram)) return;
  if (write_enum_word_row(out, options, kScale) && options.code(slot::scale) == opt::plot::code::scale_count)
    state.set_flag(opt::mark::count_response);
  tpl_note_histogram_scale(state, options, slot::x, kScale);
  write_enum_word_row(out, options, kBoundary);
  // With scales shared across BY groups the bins were written with the bins and clipping.
  if (!state.flag(opt::mark::shared_ranges))
    tpl_write_given_histogram_bins(out, options, kChartHistogramBins);
}

void write_ellipse_type(ChartPlotContext& context) {
  const bool mean = context.options.code(opt::ellipse::slot::type) == opt::ellipse::code::type_mean;
  context.out.text(" Type=").text(mean ? "Mean" : "Predicted");
  // The ellipse's kind starts the default legend label.
  context.default_legend_label +=
      host::catalogue_word(mean ? msg::chart::word_mean_ellipse : msg::chart::word_prediction_ellipse);
}

}  // namespace

host::Status write_statistic_options(ChartPlotContext& context) {
  if (context.type.is(PlotKind::ellipse)) write_ellipse_type(context);
  VU_TRY(tpl_write_weight_and_freq(context, kWeightFreq));
  write_box_options(context);
  return {};
}

host::Status write_distribution_options(ChartPlotContext& context) {
  write_histogram_options(context);
  if (context.type.is(PlotKind::density))
    tpl_write_density_curve(context.out, context.options, context.state.stmt_flags, kDensityCurve,
                            context.default_legend_label);
  return {};
}
