// The colour statistic and colour response of a plot: its fills or markers follow a
// continuous colour (COLORRESPONSE=, COLORSTAT=). A summarized chart's colour is one more
// column of the summary step, appended once to every summary list so that the limit
// columns of later charts keep their numbers.
#include "template/plot/color_response.h"
#include "matrix/matrix_tables.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/summary_statistics.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"

namespace {

namespace opt = matrix_options;

void count_legend(GraphState& state, bool counts) { state.heat_map_present = counts ? 1 : 0; }

// A statistic's word in a legend title is at most ten characters.
constexpr size_t kStatisticTitleCapacity = 10;

// Only the option numbers agree with the single-cell procedure's table; the messages, title
// words, title capacity and the legend's count rule are this procedure's own.
constexpr ColorResponseTable kColorResponse =
    tpl_color_response_table<opt::plot::names, opt::vbar::names, opt::heatmap::names>(
        matrix_write_role_variable, opt::mark::name_literals,
        {.statistic_refused = host::message_ref<msg::matrix::color_stat_needs_response>,
         .response_ignored = host::message_ref<msg::matrix::color_response_ignored>,
         .character_refused = host::message_ref<msg::matrix::role_needs_number>,
         .title_words = {.sum = msg::matrix::word_sum,
                         .mean = msg::matrix::word_mean,
                         .frequency = msg::matrix::word_frequency,
                         .percent = msg::matrix::word_percent_title,
                         .median = msg::matrix::word_median},
         .statistic_title_capacity = kStatisticTitleCapacity,
         .count_legend = count_legend});

host::Status append_entry(void* owner, int32_t response, int32_t stat) {
  return append_color_summary_entry(*static_cast<MatrixPlotContext*>(owner), response, stat);
}

}  // namespace

host::Status write_color_response(MatrixPlotContext& context) {
  const ColorResponsePlot plot{.row = context.type.row,
                               .keyword = context.keyword,
                               .rattr_id = context.rattr_id,
                               .append_entry = append_entry,
                               .owner = &context};
  ColorResponseResult result;
  const host::Status written =
      tpl_write_color_response(context.out, context.state, context.options, kColorResponse, plot, result);
  // A heat map coloured by a response shows the response's values, whatever its statistic.
  if (context.is(PlotKind::heatmap) && !result.by_freq &&
      context.options.holds_variable(opt::plot::slot::colorresponse))
    context.state.heat_map_present = 0;
  if (result.legend) context.color_legend = true;
  return written;
}
