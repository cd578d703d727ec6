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
#include "template/data/summary_engine.h"
#include "template/plot/hidden_histogram.h"
#include "template/plot/plot_display.h"
#include "template/plot/role_writer.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
namespace density = opt::density::slot;

// Catalogue words of the legend label, fetched into a field of this size.
constexpr int32_t kWordSet = msg::matrix::catalogue_set;
constexpr int32_t kWordMeanEllipse = 33;
constexpr int32_t kWordPredictionEllipse = 34;
constexpr int32_t kWordKernel = 35;
constexpr int32_t kWordNormal = 36;
constexpr size_t kWordRoom = 32;

namespace histogram = opt::histogram::code;

std::string_view word(int32_t number) { return summary::message_text(kWordSet, number, kWordRoom); }

constexpr EnumWordRow kScale{slot::scale, "scale", tpl_histogram_scale_words<opt::plot::names>};
constexpr EnumWord kBoundaryWords[] = {{histogram::boundary_upper, "upper"},
                                       {histogram::boundary_lower, "lower"}};
constexpr EnumWordRow kBoundary{slot::boundary, "boundary", kBoundaryWords};
constexpr DensityCurveTable kDensityCurve{.kernel_flag = opt::density::flag::type_kernel,
                                          .kernel_c = density::type_kernel_c,
                                          .kernel_weight = density::type_kernel_weight,
                                          .normal_mu = density::type_normal_mu,
                                          .normal_sigma = density::type_normal_sigma,
                                          .word_set = kWordSet,
                                          .kernel_word = kWordKernel,
                                          .normal_word = kWordNormal,
                                          .c_refused = msg::matrix::kernel_c_refused,
                                          .sigma_refused = msg::matrix::sigma_refused};

constexpr FlagSwitchRow kBoxSwitches[] = {{flag::extreme, " extreme=true"}, {flag::spread, " spread=true"}};

// The summary step applies one WEIGHT= and one FREQ= variable to all summarized charts.
constexpr RunVariable kRunWeight{&GraphState::weight_var, {msg::matrix::weight_differs}};
constexpr RunVariable kRunFreq{&GraphState::freq_var, {msg::matrix::freq_differs}};

// A numeric variable that the renderer or the summary step reads: described, refused when
// it is character, and made a renderer column. 0, or 1 (after the message for a character
// variable).
host::Status register_numeric(GraphState& state, int32_t variable, std::string_view option_text,
                              const VarInfo*& info) {
  VU_TRY(describe_variable(state, variable, info));
  if (!host::is_numeric(*info)) {
    (void)host::message<msg::matrix::role_needs_number>(option_text);
    return host::Status::user_error();
  }
  uint8_t axis_bits = 0;
  VU_TRY(register_role_variable(state, variable, *info, axis_bits, false));
  return {};
}

void write_ellipse_type(MatrixPlotContext& context) {
  if (!context.is(PlotKind::ellipse)) return;
  const bool mean = context.options.holds_number(opt::ellipse::slot::type) &&
                    context.options.code(opt::ellipse::slot::type) == opt::ellipse::code::type_mean;
  context.out.text(" Type=").text(mean ? "Mean" : "Predicted");
  context.default_legend_label += word(mean ? kWordMeanEllipse : kWordPredictionEllipse);
}

host::Status write_weight(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (!options.holds_variable(slot::weight)) return {};
  const int32_t variable = options.variable(slot::weight);
  const VarInfo* info = nullptr;
  VU_TRY(register_numeric(context.state, variable, " WEIGHT=", info));
  if (context.has(kMarkSummarizedChart)) {
    tpl_fix_run_variable(context.state, kRunWeight, variable);
    return {};
  }
  context.out.text(" Weight=");
  write_variable_name(context.out, context.state, host::variable_name(*info), opt::mark::name_literals);
  return {};
}

host::Status write_freq(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (!options.holds_variable(slot::freq)) return {};
  const int32_t variable = options.variable(slot::freq);
  // The summary step of bar, line and dot charts reads the variable; other plots name it.
  if (context.has(kMarkSummarizedLine) || context.has(kMarkBarChart) || context.is(PlotKind::dot)) {
    const VarInfo* info = nullptr;
    VU_TRY(register_numeric(context.state, variable, " FREQ=", info));
  } else if (const host::Status result =
                 matrix_write_role_variable(context.out, " Freq=", variable, context.state, {});
             result.failed()) {
    return result;
  }
  if (context.has(kMarkSummarizedChart)) tpl_fix_run_variable(context.state, kRunFreq, variable);
  return {};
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
        state.flag(opt::mark::histogram_scale))
      (void)host::message<msg::matrix::density_scale_ignored>();
  } else if (write_enum_word_row(context.out, options, kScale) &&
             options.code(slot::scale) == opt::plot::code::scale_count) {
    state.set_flag(opt::mark::integer_response);
  }
  write_enum_word_row(context.out, options, kBoundary);
}

}  // namespace

host::Status write_statistic_options(MatrixPlotContext& context) {
  write_ellipse_type(context);
  VU_TRY(write_weight(context));
  VU_TRY(write_freq(context));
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
