// Plot option groups of what a plot's statistic is made of: the ellipse type, the weight and
// frequency variables (roles of the plots the renderer summarizes, run-wide settings of the
// charts the summary step summarizes) and the box statistics and widths; then the distribution
// options: the histogram scale and boundary, and the distribution of a density curve. The
// ellipse type and the density curve add words to the plot's default legend label.
#include <string>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/hidden_histogram.h"
#include "template/plot/histogram_bins.h"
#include "template/plot/plot_display.h"
#include "template/plot/role_writer.h"
#include "template/plot/weight_freq.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
namespace density = opt::density::slot;

constexpr const EnumWordRow& kScale = tpl_histogram_scale_row<opt::plot::names>;
constexpr const EnumWordRow& kBoundary = tpl_histogram_boundary_row<opt::histogram::names>;
constexpr DensityCurveTable kDensityCurve = tpl_density_curve_table<opt::density::names, msg::matrix::names>(
    density::type_kernel_c, density::type_normal_mu, density::type_normal_sigma);

constexpr FlagSwitchRow kBoxSwitches[] = {{flag::extreme, " extreme=true"}, {flag::spread, " spread=true"}};

constexpr WeightFreqTable kWeightFreq = tpl_weight_freq_table<opt::plot::names, msg::matrix::names>(
    matrix_write_role_variable, opt::mark::name_literals, false);

void write_ellipse_type(MatrixPlotContext& context) {
  if (!context.is(PlotKind::ellipse)) return;
  const bool mean = context.options.holds_number(opt::ellipse::slot::type) &&
                    context.options.code(opt::ellipse::slot::type) == opt::ellipse::code::type_mean;
  context.out.text(" Type=").text(mean ? "Mean" : "Predicted");
  // The ellipse's kind starts the default legend label.
  context.default_legend_label += host::catalogue_word(
      mean ? msg::matrix::word_mean_ellipse : msg::matrix::word_prediction_ellipse, host::kWordCapacity);
}

void write_box_options(MatrixPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (options.holds_number(slot::percentile))
    out.text(" Percentile=").number(options.number(slot::percentile));
  write_flag_switch_rows(out, state.stmt_flags, kBoxSwitches);
  if (state.flag(flag::missing)) state.include_missing = 1;
  if (state.flag(flag::labelfar)) out.text(" labelFar=true");
  if (options.holds_number(slot::boxwidth)) out.text(" boxWidth=").number(options.number(slot::boxwidth));
  write_number_unit_row(out, options, {slot::intboxwidth, slot::intboxwidth_unit, "intervalBoxWidth"});
}

void write_scale_and_boundary(MatrixPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  if (context.is(PlotKind::density)) {
    // The hidden histogram carries the scale; a density over the run's histograms takes theirs.
    if (options.given(slot::scale) && !state.flag(opt::mark::hidden_histogram) &&
        state.flag(opt::mark::histogram_scale) && tpl_density_scale_differs(state, options, slot::x, kScale))
      (void)host::message<msg::matrix::density_scale_ignored>();
  } else {
    if (write_enum_word_row(context.out, options, kScale) &&
        options.code(slot::scale) == opt::plot::code::scale_count)
      state.set_flag(opt::mark::integer_response);
    tpl_note_histogram_scale(state, options, slot::x, kScale);
  }
  write_enum_word_row(context.out, options, kBoundary);
}

}  // namespace

host::Status write_statistic_options(MatrixPlotContext& context) {
  write_ellipse_type(context);
  VU_TRY(tpl_write_weight_and_freq(context, kWeightFreq));
  write_box_options(context);
  return {};
}

host::Status write_distribution_options(MatrixPlotContext& context) {
  write_scale_and_boundary(context);
  if (context.is(PlotKind::density))
    tpl_write_density_curve(context.out, context.options, context.state.stmt_flags, kDensityCurve,
                            context.default_legend_label);
  return {};
}
