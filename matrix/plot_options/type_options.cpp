// The options of particular plot types right after the roles: the connection order, the
// bin axes and values of heat maps, sub-pixel rendering of scatters, zero-length bars,
// smooth connection, jitter, spline points, the limit roles of pre-summarized bars, the
// colour model, high-low bars, extension, breaks, the primary switch, the bins of
// histograms and heat maps, clipping, the discrete offset, missing classes and groups, the
// step form of bands and the statistic of basic bars; after the summary statistics, the
// orientation, markers of line plots and discrete heat-map axes.
#include "host/messages.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/plot_type_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;
namespace code = opt::plot::code;

constexpr EnumWord kValuePositions[] = {{code::xvalues_midpoints, "midpoints"},
                                        {code::xvalues_leftpoints, "leftpoints"},
                                        {code::xvalues_rightpoints, "rightpoints"}};
constexpr EnumWordRow kXValues{slot::xvalues, "xValues", kValuePositions, "midpoints"};
constexpr EnumWordRow kYValues{slot::yvalues, "yValues", kValuePositions, "midpoints"};

constexpr EnumWord kBasicBarStats[] = {{code::stat_sum, "sum"},
                                       {code::stat_mean, "mean"},
                                       {code::stat_freq, "freq"},
                                       {code::stat_pct, "pct"},
                                       {code::stat_proportion, "proportion"}};

struct BinAxis {
  int32_t show_flag;
  int32_t end_labels_flag;
  std::string_view axis_option;
  std::string_view end_labels;
};
constexpr BinAxis kBinAxes[] = {
    {flag::showxbins, flag::xendlabels, " xBinAxis=", " xEndLabels=true"},
    {flag::showybins, flag::yendlabels, " yBinAxis=", " yEndLabels=true"},
};

// The bins not given come from the dynamics that the read-back step fills.
constexpr HistogramBin kHistogramBins[] = {
    {slot::nbins, "nbins", "_nbins_", BinOption::count},
    {slot::binstart, "binstart", "_binstart_", BinOption::start},
    {slot::binwidth, "binwidth", "_binwidth_", BinOption::width},
};

bool is_heat_map(const PlotWriteContext& context) {
  return context.is(PlotKind::heatmap) || context.is(PlotKind::heatmap_parm);
}

void write_heat_map_axes(PlotWriteContext& context) {
  GraphState& state = context.state;
  TemplateOut& out = context.out;
  for (const BinAxis& axis : kBinAxes) {
    const bool shown = state.flag(axis.show_flag);
    out.text(axis.axis_option).text(shown ? "true" : "false");
    if (shown && state.flag(axis.end_labels_flag)) out.text(axis.end_labels);
  }
  // The same bit asks for no missing group later on: it is used up here.
  if (state.flag(flag::nomissingcolor)) {
    out.text(" includemissingcolor=false");
    state.set_flag(flag::nomissingcolor, false);
  }
  write_enum_word_row(out, context.options, kXValues);
  write_enum_word_row(out, context.options, kYValues);
}

// The order in which points are joined when the input keeps an order of its own.
std::string_view connect_order(const PlotWriteContext& context) {
  if (context.is(PlotKind::band)) return " connectorder=axis";
  if (context.is(PlotKind::series) || context.is(PlotKind::step)) return " connectorder=xaxis";
  if (context.has(kMarkSummarizedLine) && context.has(kMarkHorizontal)) return " connectorder=yaxis";
  return {};
}

constexpr JitterOptions kJitter{flag::jitter, flag::jitter_uniform, slot::jitterwidth};

host::Status write_bar_limit_roles(PlotWriteContext& context) {
  struct LimitRole {
    int32_t option;
    std::string_view role;
  };
  static constexpr LimitRole kRoles[] = {{slot::limitupper, " ErrorUpper="},
                                         {slot::limitlower, " ErrorLower="}};
  for (const LimitRole& limit : kRoles) {
    if (!context.options.holds_variable(limit.option)) continue;
    VU_TRY(matrix_write_role_variable(
        context.out, limit.role, context.options.variable(limit.option), context.state, {}));
  }
  return {};
}

// A band between two constant limits and every parametric line reach the axes.
bool extends(const PlotWriteContext& context) {
  if (context.state.flag(flag::noextend)) return false;
  if (context.is(PlotKind::line_parm)) return true;
  return context.is(PlotKind::band) && context.numeric_upper_limit && context.numeric_lower_limit;
}

// A bin size not given comes from the sizes the run computes for every panel cell.
void write_heat_map_bins(PlotWriteContext& context) {
  struct HeatMapBin {
    int32_t start;
    int32_t size;
    std::string_view start_name, size_name, dynamic;
  };
  static constexpr HeatMapBin kBins[] = {
      {slot::xbinstart, slot::xbinsize, "xbinstart", "xbinsize", "_xbinsize_"},
      {slot::ybinstart, slot::ybinsize, "ybinstart", "ybinsize", "_ybinsize_"},
  };
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  for (const HeatMapBin& bin : kBins) {
    if (options.holds_number(bin.start)) out.option(bin.start_name).number(options.number(bin.start));
    out.option(bin.size_name);
    if (options.holds_number(bin.size)) {
      out.number(options.number(bin.size));
    } else {
      out.text(bin.dynamic);
      context.state.heatmap_state = 1;
    }
  }
}

host::Status write_discrete_offset(PlotWriteContext& context) {
  const StatementOptions& options = context.options;
  if (!options.holds_number(slot::discreteoffset)) return {};
  const double offset = options.number(slot::discreteoffset);
  if (!(offset >= -0.5 && offset <= 0.5)) {
    host::message<msg::matrix::discrete_offset_range>();
    return host::Status::user_error();
  }
  context.out.text(" discreteOffset=").number(offset);
  return {};
}

}  // namespace

host::Status write_type_options(PlotWriteContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;

  if (state.input_unusable != 0) out.text(connect_order(context));
  if (is_heat_map(context)) write_heat_map_axes(context);
  if (context.is(PlotKind::scatter) && state.line_plot_present != 2) out.text(" subpixel=off");
  if (state.flag(flag::nozerobars)) out.text(" displayZeroLengthBar=false");
  if (state.flag(flag::smoothconnect)) out.text(" smoothconnect=true");
  tpl_write_jitter(out, options, state.stmt_flags, kJitter);
  if (options.holds_number(slot::segpoints))
    out.text(" SplinePoints=").number(options.number(slot::segpoints));
  if (context.is(PlotKind::spline)) out.text(" splineType=quadraticbezier");
  if (context.has(kMarkOwnDataBar))
    VU_TRY(write_bar_limit_roles(context));
  // Every statement that takes COLORMODEL= gives it the same two slots.
  tpl_write_color_model(out, options, opt::scatter::slot::colormodel_223, opt::scatter::slot::colormodel_224);
  if (context.is(PlotKind::highlow) && options.code(opt::highlow::slot::type) == code::type_bar) {
    out.text(" type=bar");
    context.element = ElementKind::fills;
    context.highlow_bars = true;
  }
  if (extends(context)) out.text(" extend=true");
  if (state.flag(flag::break_)) out.text(" break=true");
  if (context.primary) out.text(" primary=true");
  if (context.is(PlotKind::histogram)) {
    tpl_refuse_bad_bin_width(context.options, slot::binwidth,
                             host::message_ref<msg::matrix::bin_width_not_positive>);
    tpl_write_histogram_bins(out, options, kHistogramBins, slot::x, state.histogram_asks);
  }
  if (context.is(PlotKind::heatmap)) write_heat_map_bins(context);
  if (context.is(PlotKind::ellipse) || context.is(PlotKind::ellipse_parm)) out.text(" clip=true");
  VU_TRY(write_discrete_offset(context));
  if (context.is(PlotKind::line_parm)) out.text(state.flag(flag::clip) ? " clip=true" : " clip=false");
  if (context.is(PlotKind::block)) {
    if (state.flag(flag::nomissingclass)) out.text(" includemissingclass=false");
  } else if (state.flag(flag::nomissinggroup)) {
    out.text(" includemissinggroup=false");
  }
  if (context.is(PlotKind::band) && options.code(opt::band::slot::type) == code::type_step)
    out.text(" type=step");
  if (context.has(kMarkBasicBar) && options.given(opt::vbarbasic::slot::stat))
    out.text(" stat=").text(enum_word_of(kBasicBarStats, options.code(opt::vbarbasic::slot::stat)));
  return {};
}

host::Status write_orientation_and_axes(PlotWriteContext& context) {
  GraphState& state = context.state;
  TemplateOut& out = context.out;
  const bool oriented =
      context.has(kMarkBarChart) || context.has(kMarkBoxPlot) || context.has(kMarkSummarizedLine);
  if (oriented && context.has(kMarkHorizontal)) out.text(" orient=horizontal");
  if (!context.is(PlotKind::scatter) && state.flag(flag::markers)) {
    out.text(" display=(markers)");
    // Markers on a line switch the default sub-pixel rendering off.
    if (state.line_plot_present < 2) state.line_plot_present = -1;
  }
  if (state.flag(flag::discretex)) out.text(" discretex=true");
  if (state.flag(flag::discretey)) out.text(" discretey=true");
  return {};
}
