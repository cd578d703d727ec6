// Colouring a plot's marks by a numeric variable (COLORRESPONSE=) or, on bar charts and
// heat maps, by a statistic of it or by the count or percentage of observations
// (COLORSTAT=), as both procedures write it. Decides the colour statistic, writes the colour
// reference (a range attribute variable, a summary column, the frequency or percent column,
// or the variable), appends the colour entry of a summarized chart to the run's summary
// lists and sets the title of the plot's continuous legend. Each procedure passes its own
// option numbers, messages and catalogue words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/messages.h"
#include "template/data/summary_entries.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_kind.h"
#include "template/plot/role_writer.h"

class TemplateOut;

// The role and the option that a character colour response is refused under.
inline constexpr std::string_view kColorResponseRole = " COLORRESPONSE";
inline constexpr std::string_view kColorResponseOption = "COLORRESPONSE=";

struct ColorResponseTable {
  RoleWriter write_role;
  int name_literals_mark;
  int nostatlabel_flag;
  int32_t colorresponse_option;
  int32_t summarized_colorstat_option;  // COLORSTAT= of VBAR, HBAR and DOT
  int32_t heatmap_colorstat_option;     // COLORSTAT= of HEATMAP and the basic bars
  // A statistic that needs a colour response, named by its word ("SUM", "MEAN", "MEDIAN").
  host::MessageRef<std::string_view> statistic_refused;
  // A basic bar coloured by count or percent names a colour response too: the statistic's
  // word ("FREQ", "PCT") and the statement keyword.
  host::MessageRef<std::string_view, std::string_view> response_ignored;
  // A character colour response: the role, the option and the variable's name.
  host::MessageRef<std::string_view, std::string_view, std::string_view> character_refused;
  host::MessageRef<std::string_view> unknown_range_id;
  host::MessageRef<std::string_view> range_mismatch;
  StatisticWords title_words;       // the legend title's word of each colour statistic
  size_t statistic_title_capacity;  // the statistic's word in a title is cut to this length
  // Records whether the continuous legend shows whole numbers (colouring by count).
  void (*count_legend)(GraphState& state, bool counts);
};

// What a procedure's colour options have of their own: its messages, title words and count
// rule. Both procedures name a range map alike.
struct ColorResponseTexts {
  host::MessageRef<std::string_view> statistic_refused;
  host::MessageRef<std::string_view, std::string_view> response_ignored;
  host::MessageRef<std::string_view, std::string_view, std::string_view> character_refused;
  StatisticWords title_words;
  size_t statistic_title_capacity;
  void (*count_legend)(GraphState& state, bool counts);
};

// The table over a procedure's generated names of the plot statements (`Plot`), of the
// summarized bars (`Bar`, whose COLORSTAT= the summarized charts share) and of HEATMAP.
template <class Plot, class Bar, class HeatMap>
constexpr ColorResponseTable tpl_color_response_table(RoleWriter write_role, int name_literals_mark,
                                                      const ColorResponseTexts& texts) {
  return {.write_role = write_role,
          .name_literals_mark = name_literals_mark,
          .nostatlabel_flag = Plot::flag::nostatlabel,
          .colorresponse_option = Plot::slot::colorresponse,
          .summarized_colorstat_option = Bar::slot::colorstat,
          .heatmap_colorstat_option = HeatMap::slot::colorstat,
          .statistic_refused = texts.statistic_refused,
          .response_ignored = texts.response_ignored,
          .character_refused = texts.character_refused,
          .unknown_range_id = host::message_ref<msg::chart::unknown_range_map_id>,
          .range_mismatch = host::message_ref<msg::chart::range_map_conflict>,
          .title_words = texts.title_words,
          .statistic_title_capacity = texts.statistic_title_capacity,
          .count_legend = texts.count_legend};
}

// The statement as the colour options see it.
struct ColorResponsePlot {
  const PlotKindRow* row = nullptr;
  std::string_view keyword;
  std::string_view rattr_id;  // RATTRID= when the RATTRMAP data set is usable
  // Appends the colour entry of a summarized chart (the colour response, 0 for a count or
  // percent colour, and the colour statistic) to every summary list: Status() or a host
  // failure. Without one the entry is appended here, with the chart's kind and no limits.
  host::Status (*append_entry)(void* owner, int32_t response, int32_t stat) = nullptr;
  void* owner = nullptr;
};

// What the options decided, for the data labels and the legend-entry name.
struct ColorResponseResult {
  int32_t stat = 0;      // colour statistic, 11 to 15; 0 none
  bool by_freq = false;  // a basic bar coloured by count or percent
  bool legend = false;   // a colour-legend title was left in the run record
};

// The statistic of the colour entry that a summarized chart appends to the summary lists:
// COLORSTAT= (a statistic other than a count or a percentage needs a colour response),
// else the sum of a colour response; 0 when the chart appends none.
int32_t tpl_summarized_color_stat(const StatementOptions& options, int32_t colorresponse_option,
                                  int32_t colorstat_option);

// Writes the colour options of the statement. Status(), Status::user_error() after the
// message for a character colour response, the role writer's failure, or a host failure.
host::Status tpl_write_color_response(TemplateOut& out, GraphState& state, const StatementOptions& options,
                                      const ColorResponseTable& table, const ColorResponsePlot& plot,
                                      ColorResponseResult& result);
