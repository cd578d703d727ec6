// Plot option group: colouring a plot's marks by a numeric variable (COLORRESPONSE=) or, on
// bar charts and heat maps, by a statistic of it or by the count or percentage of
// observations (COLORSTAT=), with VUCHART's option numbers, messages and title words.
#include "template/plot/color_response.h"
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"

namespace {

namespace opt = chart_options;

void refuse_character(std::string_view) {
  host::message<msg::chart::role_needs_number>(std::string_view(" COLORRESPONSE"));
}

void count_legend(GraphState& state, bool counts) { state.color_stat_is_count = counts ? 1 : 0; }

// Only the option numbers agree with the panel procedure's table; the messages, title words
// and the legend's count rule are this procedure's own.
constexpr ColorResponseTable kColorResponse{
    .write_role = chart_write_role_variable,
    .name_literals_mark = opt::mark::name_literals,
    .nostatlabel_flag = opt::plot::flag::nostatlabel,
    .colorresponse_option = opt::plot::slot::colorresponse,
    .summarized_colorstat_option = opt::vbar::slot::colorstat,
    .heatmap_colorstat_option = opt::heatmap::slot::colorstat,
    .statistic_refused = host::message_ref<msg::chart::color_stat_needs_response>,
    .response_ignored = host::message_ref<msg::chart::color_response_ignored>,
    .character_refused = refuse_character,
    .unknown_range_id = host::message_ref<msg::chart::unknown_range_map_id>,
    .range_mismatch = host::message_ref<msg::chart::range_map_conflict>,
    .title_set = 854,
    .title_words = {.sum = 51, .mean = 52, .frequency = 1, .percent = 2, .median = 92},
    .statistic_title_capacity = std::string_view::npos,
    .count_legend = count_legend,
};

}  // namespace

host::Status write_color_response(PlotWriteContext& context) {
  const ColorResponsePlot plot{.row = context.type.row, .keyword = context.keyword, .rattr_id = context.rattr_id};
  ColorResponseResult result;
  const host::Status written =
      tpl_write_color_response(context.out, context.state, context.options, kColorResponse, plot, result);
  if (result.legend) context.color_response_given = true;
  return written;
}
