// Plot option group: the summary entry of a summarized chart (VBAR, HBAR, VLINE, HLINE, DOT),
// begun by the roles, completed here with its statistic and appended to the run's summary
// lists; for the mean, its limits: the LimitSpec, the error roles of bars and dots and the
// legend text that names the limits. The single cell makes the entry while it writes the
// statement.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/plot/plot_codes.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// The summary step reads the limit record by the shared names of these codes.
static_assert(opt::plot::code::limits_both == kLimitsBoth && opt::plot::code::limits_upper == kLimitsUpper &&
              opt::plot::code::limits_lower == kLimitsLower &&
              opt::plot::code::limitstat_clm == kLimitStatClm &&
              opt::plot::code::limitstat_stderr == kLimitStatStdErr &&
              opt::plot::code::limitstat_stddev == kLimitStatStdDev);

// The legend label of a chart with limits: "Label, 95% Confidence Limits" and the like.
std::string limit_description(ChartPlotContext& context, const LimitSpec& limit_spec) {
  GraphState& state = context.state;
  if (limit_spec.limit_stat == opt::plot::code::limitstat_stderr ||
      limit_spec.limit_stat == opt::plot::code::limitstat_stddev) {
    const bool several = limit_spec.multiplier > 1;
    const host::CatalogueWord word =
        limit_spec.limit_stat == opt::plot::code::limitstat_stderr
            ? (several ? msg::chart::word_standard_errors : msg::chart::word_standard_error)
            : (several ? msg::chart::word_standard_deviations : msg::chart::word_standard_deviation);
    return tpl_format_g(limit_spec.multiplier) + " " + std::string(host::catalogue_word(word));
  }
  std::string confidence;
  if (state.limit_alpha > 0) {
    confidence = tpl_format_g(100 - 100 * state.limit_alpha) + "% ";
  } else if (context.options.holds_number(opt::plot::slot::alpha)) {
    state.limit_alpha = context.options.number(opt::plot::slot::alpha);
    confidence = tpl_format_g(100 - 100 * state.limit_alpha) + "% ";
  } else {
    confidence = "95% ";
  }
  return confidence.append(host::catalogue_word(msg::chart::word_confidence_limits));
}

struct ErrorRoleNames {
  std::string_view upper;
  std::string_view lower;
};

void write_limit_error_roles(ChartPlotContext& context, const LimitSpec& limit_spec) {
  const PlotKindView& type = context.type;
  if (type.has(kMarkSummarizedLine)) return;  // the limit overlay draws them
  const ErrorRoleNames names = type.is(PlotKind::dot) ? ErrorRoleNames{" XErrorUpper=", " XErrorLower="}
                                                      : ErrorRoleNames{" ErrorUpper=", " ErrorLower="};
  if (limit_spec.sides == opt::plot::code::limits_both || limit_spec.sides == opt::plot::code::limits_upper)
    context.out.text(names.upper).text(limit_upper_column(context.summary_ordinal));
  if (limit_spec.sides == opt::plot::code::limits_both || limit_spec.sides == opt::plot::code::limits_lower)
    context.out.text(names.lower).text(limit_lower_column(context.summary_ordinal));
}

constexpr StackedBarSlots kStackedBars{opt::plot::slot::group, opt::vbar::slot::groupdisplay,
                                       opt::vbar::code::groupdisplay_cluster};

}  // namespace

host::Status write_summary_statistics(ChartPlotContext& context) {
  if (!context.type.has(kMarkSummarizedChart) || !context.summary_pending) return {};
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  SummaryEntry& entry = context.summary;
  const bool limits_asked =
      options.given(opt::plot::slot::limits) || options.given(opt::plot::slot::limitstat);

  if (context.summary_has_response) {
    entry.stat = options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;
    entry.label_flag = state.flag(opt::plot::flag::nostatlabel) ? 0 : 1;
    const bool stacked = tpl_limits_on_stacked_bars(options, context.type.summary_kind(), kStackedBars);
    if (limits_asked && entry.stat == kStatMean && stacked) {
      host::message<msg::chart::limits_on_stacked_bars>();
    } else if (limits_asked && entry.stat == kStatMean) {
      LimitSpec* limit_spec = nullptr;
      VU_TRY(summary_new_limit_spec(state, limit_spec));
      entry.limits = limit_spec;
      context.limits = limit_spec;
      if (context.type.is(PlotKind::dot) && state.flag(opt::plot::flag::nolimitcaps))
        context.out.text(" ErrorBarCapShape=none");
      limit_spec->sides = options.holds_number(opt::plot::slot::limits)
                              ? options.code(opt::plot::slot::limits)
                              : opt::plot::code::limits_both;
      limit_spec->limit_stat = options.holds_number(opt::plot::slot::limitstat)
                                   ? options.code(opt::plot::slot::limitstat)
                                   : opt::plot::code::limitstat_clm;
      limit_spec->multiplier =
          options.holds_number(opt::plot::slot::numstd) ? options.number(opt::plot::slot::numstd) : 1.0;
      write_limit_error_roles(context, *limit_spec);
      context.default_legend_label = context.response_label + ", " + limit_description(context, *limit_spec);
      // The limits' alpha: the chart's own, or the run's default for the first chart.
      if (options.holds_number(opt::plot::slot::alpha)) {
        limit_spec->alpha = options.number(opt::plot::slot::alpha);
      } else if (state.limit_alpha <= 0) {
        limit_spec->alpha = 0.05;
        state.limit_alpha = 0.05;
      }
    } else if (limits_asked) {
      host::message<msg::chart::limits_need_mean>();
    }
  } else {
    entry.limits = nullptr;
    entry.label_flag = 0;
  }

  int32_t ordinal = 0;
  VU_TRY(summary_append_entry(state, entry, ordinal));
  context.summary_pending = false;
  return {};
}
