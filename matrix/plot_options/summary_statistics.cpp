// The summarized charts: the column a chart draws, its entry in the run's summary lists
// (one entry per chart in every list, read by the summary step by position) and, for the
// mean, its limits: the LimitSpec, the error roles of bars and dots and the legend text
// that names the limits.
#include "matrix/plot_options/summary_statistics.h"

#include <string>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "matrix/matrix_tables.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/plot/plot_codes.h"
#include "template/plot/statement_names.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_numbers.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace code = opt::plot::code;

// The response label of a chart of counts is fetched into a field of this size.
constexpr size_t kLabelCapacity = 256;

// Pairs a statistic code with a member pointer into StatisticWords, so the table fixes which word
// belongs to a code while the word itself is taken from kMatrixStatisticWords at lookup.
struct StatWord {
  int32_t stat;
  host::CatalogueWord StatisticWords::*word;
};
// The statistic named in a label; any other value names the sum.
constexpr auto kStatWords = keyword_table<opt::plot::names::keyword::stat_8, &StatWord::stat>(
    "kStatWords", {{code::stat_sum, &StatisticWords::sum},
                   {code::stat_mean, &StatisticWords::mean},
                   {code::stat_freq, &StatisticWords::frequency},
                   {code::stat_pct, &StatisticWords::percent},
                   {code::stat_median, &StatisticWords::median}});

std::string word(host::CatalogueWord entry, size_t capacity = host::kWordCapacity) {
  return std::string(host::catalogue_word(entry, capacity));
}

// Linear search over kStatWords. A code without a row falls back to row 0, so the sum has to stay
// the first row of the table.
host::CatalogueWord stat_word(int32_t stat) {
  for (const StatWord& row : kStatWords)
    if (row.stat == stat) return kMatrixStatisticWords.*row.word;
  return kMatrixStatisticWords.*kStatWords[0].word;
}

// A chart with a response and no numeric STAT= counts as a sum; write_count_column has its own
// default, the frequency.
int32_t stat_of(const MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  return options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;
}

// The next entry's position in the summary lists: the n of the chart's column names.
host::Status next_summary_number(MatrixPlotContext& context, int32_t& number) {
  int32_t count = 0;
  VU_TRY(summary_entry_count(context.state, count));
  // The chart's entry is appended later, by write_summary_statistics, so its position is one past
  // the present count: with two entries in the lists the number is 3. On failure the number keeps
  // its old value.
  number = count + 1;
  return host::Status();
}

// Either option alone asks for limits; make_limits fills in the one left out.
bool limits_asked(const StatementOptions& options) {
  return options.given(slot::limits) || options.given(slot::limitstat);
}

// "90% " and the like: the confidence of the run's CLM limits.
std::string confidence_text(MatrixPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  // An alpha already recorded for the run wins over this statement's own, so later charts repeat
  // the first one recorded: 0.1 gives 100 - 100 * 0.1, the text "90% ".
  if (state.limit_alpha > 0) return tpl_format_g(100 - 100 * state.limit_alpha) + "% ";
  if (options.holds_number(slot::alpha)) {
    state.limit_alpha = options.number(slot::alpha);
    return tpl_format_g(100 - 100 * state.limit_alpha) + "% ";
  }
  // The default is not stored in the state, so a later chart can still record its alpha for the
  // run.
  return "95% ";
}

// Spread limits read as multiplier and word; all others go through confidence_text, which may also
// record the run's alpha. That side effect therefore happens for confidence limits only.
std::string limit_words(MatrixPlotContext& context, const LimitSpec& limits) {
  if (limits.limit_stat == code::limitstat_stderr || limits.limit_stat == code::limitstat_stddev) {
    // The plural starts above 1: a multiplier of 2 takes the plural word, 1 and 0.5 the singular.
    const bool several = limits.multiplier > 1.0;
    const host::CatalogueWord spread =
        limits.limit_stat == code::limitstat_stderr
            ? (several ? msg::matrix::word_standard_errors : msg::matrix::word_standard_error)
            : (several ? msg::matrix::word_standard_deviations : msg::matrix::word_standard_deviation);
    return tpl_format_g(limits.multiplier) + " " + word(spread);
  }
  return confidence_text(context) + word(msg::matrix::word_confidence_limits);
}

// Bars and dots draw their limits as error roles; a line chart's limits scatter draws them
// after the statement.
void write_limit_error_roles(MatrixPlotContext& context, const LimitSpec& limits) {
  struct Roles {
    std::string_view upper, lower;
  };
  Roles roles{};
  if (context.is(PlotKind::dot)) {
    roles = {" XErrorUpper=", " XErrorLower="};
  } else if (context.has(kMarkBarChart)) {
    roles = {" ErrorUpper=", " ErrorLower="};
  } else {
    // Other charts get no error role here, but their LimitSpec still reaches the summary entry and
    // the context.
    return;
  }
  // The value for both sides satisfies both tests, so upper and lower are each written; a
  // one-sided request writes a single role.
  const bool upper = limits.sides == code::limits_both || limits.sides == code::limits_upper;
  const bool lower = limits.sides == code::limits_both || limits.sides == code::limits_lower;
  // The limit columns are named by the chart's summary number, which the column writer must have
  // set before.
  if (upper) context.out.text(roles.upper).text(limit_upper_column(context.summary_ordinal));
  if (lower) context.out.text(roles.lower).text(limit_lower_column(context.summary_ordinal));
}

constexpr StackedBarSlots kStackedBars{slot::group, opt::vbar::slot::groupdisplay,
                                       opt::vbar::code::groupdisplay_cluster};

// Fills one LimitSpec from the options, hangs it on the entry and the context, then writes the
// error roles and the legend text. Options left out mean both sides, confidence limits and a
// multiplier of 1. The caller has already made sure that the statistic is the mean.
host::Status make_limits(MatrixPlotContext& context, SummaryEntry& entry) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  LimitSpec* limits = nullptr;
  VU_TRY(summary_new_limit_spec(state, limits));
  limits->sides = options.holds_number(slot::limits) ? options.code(slot::limits) : code::limits_both;
  limits->limit_stat =
      options.holds_number(slot::limitstat) ? options.code(slot::limitstat) : code::limitstat_clm;
  limits->multiplier = options.holds_number(slot::numstd) ? options.number(slot::numstd) : 1.0;
  // Without a numeric ALPHA= the spec keeps the alpha it came with from summary_new_limit_spec.
  if (options.holds_number(slot::alpha)) limits->alpha = options.number(slot::alpha);
  // Entry and context share the same spec, not copies: a change made through one is seen through
  // the other.
  entry.limits = limits;
  context.limits = limits;
  if (context.is(PlotKind::dot) && state.flag(opt::plot::flag::nolimitcaps))
    context.out.text(" ErrorBarCapShape=none");
  write_limit_error_roles(context, *limits);
  // Assigns rather than appends, so words put in the default legend label earlier are lost. The
  // response label must be final by now, including any statistic name_statistic_in_label adds.
  context.default_legend_label = context.response_label + ", " + limit_words(context, *limits);
  return {};
}

}  // namespace

void name_statistic_in_label(MatrixPlotContext& context) {
  // Needs the response label in place first, and one call per statement: a second call would
  // append the statistic again.
  if (!context.state.flag(opt::plot::flag::statlabel)) return;
  context.response_label += " (" + word(stat_word(stat_of(context))) + ")";
}

host::Status write_response_column(MatrixPlotContext& context, int32_t response) {
  GraphState& state = context.state;
  // The number has to be known before the role is written, as the role writer below takes it.
  VU_TRY(next_summary_number(context, context.summary_ordinal));
  // This chart's column orders the categories when the chart asks for an order.
  if (context.options.given(slot::categoryorder)) {
    // The three fields describe one order source and are cleared together; write_count_column, for
    // one, takes a null order_column as still free.
    state.order_source_var = nullptr;
    state.order_column = nullptr;
    state.order_stat = 0;
  }
  return matrix_write_summary_role(context.out, response, state, context.keyword, stat_of(context),
                                   context.summary_ordinal);
}

host::Status write_count_column(MatrixPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  // Only the percentage selects the percent column; any other statistic, or none, draws the
  // frequency.
  const int32_t requested = options.holds_number(opt::vbar::slot::stat)
                                ? options.code(opt::vbar::slot::stat)
                                : static_cast<int32_t>(kStatFrequency);
  const bool percent = requested == kStatPercent;
  const std::string_view column = percent ? "_PERCENT_" : "_FREQUENCY_";
  if (percent) {
    // Left empty for a frequency: write_summary_statistics tells the two apart by this text.
    context.percent_column = std::string(column);
  } else {
    state.set_flag(opt::mark::integer_response);
  }
  // Set for percentages too. A non-empty text here tells write_summary_statistics that the chart
  // has no response variable.
  context.frequency_column = std::string(column);
  VU_TRY(next_summary_number(context, context.summary_ordinal));
  context.out.text(context.is(PlotKind::dot) ? " X=" : " Y=").text(column);
  // The first column to claim the category order keeps it; a later chart of counts leaves it
  // alone.
  if (orders_by_response(state.category_order) && state.order_column == nullptr) {
    state.order_column = host::make_atom(column);
    state.order_stat = static_cast<uint32_t>(requested);
  }
  context.response_label =
      word(percent ? msg::matrix::word_percent_response : msg::matrix::word_frequency, kLabelCapacity);
  return {};
}

host::Status write_summary_statistics(MatrixPlotContext& context) {
  // The number is positive only after write_response_column or write_count_column has run, so a
  // chart without a column adds no entry.
  if (!context.has(kMarkSummarizedChart) || context.summary_ordinal <= 0) return {};
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  SummaryEntry entry;
  entry.response_axis = 1;
  entry.plot_kind = context.type.row->summary_kind;
  if (context.frequency_column.empty()) {
    entry.response = options.variable(slot::y);
    entry.stat = stat_of(context);
    entry.label_flag = state.flag(opt::plot::flag::nostatlabel) ? 0 : 1;
    if (entry.stat == kStatFrequency) state.set_flag(opt::mark::integer_response);
    if (limits_asked(options)) {
      // A mean has to be asked for explicitly, since stat_of turns a missing STAT= into the sum.
      const bool mean = options.holds_number(opt::vbar::slot::stat) && entry.stat == kStatMean;
      if (mean && tpl_limits_on_stacked_bars(options, entry.plot_kind, kStackedBars)) {
        // Refused limits end in a message only: the entry is still appended, without limits, and
        // the statement goes on.
        host::message<msg::matrix::limits_on_stacked_bars>();
      } else if (mean) {
        VU_TRY(make_limits(context, entry));
      } else {
        // Limits are limits of the mean.
        host::message<msg::matrix::limits_need_mean>();
      }
    }
  } else {
    // No response variable: 0 stands in its place, and the statistic alone tells what is counted.
    entry.response = 0;
    entry.stat = context.percent_column.empty() ? kStatFrequency : kStatPercent;
    entry.label_flag = 0;
  }
  int32_t ordinal = 0;
  // The column name already carries the number taken earlier as count + 1. An entry appended
  // between that moment and this call would take the position and shift this one.
  VU_TRY(summary_append_entry(state, entry, ordinal));
  return {};
}

host::Status append_color_summary_entry(MatrixPlotContext& context, int32_t response, int32_t color_stat) {
  SummaryEntry entry;
  entry.response = response;
  // The chart's own entry has 1 here, its colour entry 0.
  entry.response_axis = 0;
  // A keyword of no plot kind has no row to read the summary kind from.
  entry.plot_kind = context.type.row != nullptr ? context.type.row->summary_kind : kSummaryOther;
  entry.stat = color_stat;
  entry.limits = nullptr;
  entry.label_flag = 0;
  int32_t ordinal = 0;
  VU_TRY(summary_append_entry(context.state, entry, ordinal));
  return {};
}
