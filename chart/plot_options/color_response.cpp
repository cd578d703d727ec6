// Plot option group: colouring a plot's marks by a numeric variable (COLORRESPONSE=) or, on
// bar charts and heat maps, by a statistic of it or by the count or percentage of
// observations (COLORSTAT=), with VUCHART's option numbers, messages and title words.
#include "template/plot/color_response.h"
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"

namespace {

namespace opt = chart_options;

void count_legend(GraphState& state, bool counts) { state.color_stat_is_count = counts ? 1 : 0; }

// Only the option numbers agree with the panel procedure's table; the messages, title words
// and the legend's count rule are this procedure's own.
constexpr ColorResponseTable kColorResponse =
    tpl_color_response_table<opt::plot::names, opt::vbar::names, opt::heatmap::names>(
        chart_write_role_variable, opt::mark::name_literals,
        {.statistic_refused = host::message_ref<msg::chart::color_stat_needs_response>,
         .response_ignored = host::message_ref<msg::chart::color_response_ignored>,
         .character_refused = host::message_ref<msg::chart::role_needs_number>,
         .title_words = {.sum = msg::chart::word_sum,
                         .mean = msg::chart::word_mean,
                         .frequency = msg::chart::word_frequency,
                         .percent = msg::chart::word_percent_title,
                         .median = msg::chart::word_median},
         .statistic_title_capacity = std::string_view::npos,
         .count_legend = count_legend});

}  // namespace

host::Status write_color_response(ChartPlotContext& context) {
  const ColorResponsePlot plot{
      .row = context.type.row, .keyword = context.keyword, .rattr_id = context.rattr_id};
  ColorResponseResult result;
  const host::Status written =
      tpl_write_color_response(context.out, context.state, context.options, kColorResponse, plot, result);
  if (result.legend) context.color_legend = true;
  return written;
}
