// The summary step of summarized bar, line and dot charts: per BY group one "Summary"
// table of statistics (with limits, percentages, frequencies and carried variables),
// the numeric category values for the tick list and the response-axis extents.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "host/abi.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/data/summary_entries.h"
#include "template/graph_state.h"

// A group of the input the step reads (a BY group, or a panel cell) left with nothing to
// draw, and why: the place comes first, " (BY group b=1; panel cell p=A)" or empty.
struct NothingDrawnMessages {
  using Text = std::string_view;
  // No summary row: FREQ= left out every row, or a missing category or group value did.
  host::MessageRef<Text, Text> left_by_freq;
  host::MessageRef<Text, Text, Text> left_by_freq_or_class;
  host::MessageRef<Text, Text, Text, Text> left_by_freq_or_classes;
  host::MessageRef<Text, Text> left_by_class;
  host::MessageRef<Text, Text, Text> left_by_classes;
  // A chart whose statistic is missing in every row: its keyword, its response, the place
  // and WEIGHT=, the rows a sum keeps (a weight not negative) or those a mean keeps (above 0).
  host::MessageRef<Text, Text, Text> chart_without_values;
  host::MessageRef<Text, Text, Text, Text> chart_weights_leave_nothing;
  host::MessageRef<Text, Text, Text, Text> chart_weights_leave_no_mean;
  host::CatalogueWord by_group;                                  // "BY group"
  std::optional<host::CatalogueWord> panel_cell = std::nullopt;  // "panel cell"
};

// Where the step's groups are: what the place of a message names.
struct SummaryPlaces {
  bool horizontal = false;  // the charts are HBAR, HLINE and DOT, else VBAR, VLINE and DOT
  bool by_run = false;      // the step has a BY statement
  // Panel cells: the leading BY variables of the input's groups (the step's BY statement);
  // the others name the cell.
  size_t by_variables = 0;
};

// What the summary step needs of a procedure: the catalogue words of its column labels
// and its messages.
struct SummaryStepTable {
  StatisticWords stat_labels;              // the statistic named in a column label
  host::CatalogueWord percent_label;       // "Percent"
  host::CatalogueWord frequency_label;     // "Frequency"
  host::CatalogueWord upper_label;         // upper limit
  host::CatalogueWord lower_label;         // lower limit
  host::MessageRef<double> alpha_differs;  // with the alpha that holds
  host::MessageRef<> freq_with_several_plots;
  host::MessageRef<> weight_with_several_plots;
  // WEIGHT= that no chart applies, every one counting rows: the variable and the charts'
  // keywords, one ("VBAR") or several ("VBAR and VLINE").
  host::MessageRef<std::string_view, std::string_view> weight_not_used;
  host::MessageRef<std::string_view, std::string_view> weight_not_used_by_charts;
  // WEIGHT= that some charts apply, beside charts that count rows: the variable and the
  // keywords of the charts that apply it.
  host::MessageRef<std::string_view, std::string_view> weight_used_by_chart;
  host::MessageRef<std::string_view, std::string_view> weight_used_by_charts;
  // Rows a missing category or group value leaves out: the variable, those rows, the step's
  // rows and the statement whose MISSING option keeps them.
  host::MessageRef<std::string_view, std::string_view, std::string_view, std::string_view>
      missing_value_leaves_out;
  host::MessageRef<> group_percent_without_group;
  // A limit the step computes from a mean and a spread that is beyond the range of numbers:
  // the response variable and the class values of the row.
  host::MessageRef<std::string_view, std::string_view> upper_limit_beyond_range;
  host::MessageRef<std::string_view, std::string_view> lower_limit_beyond_range;
  NothingDrawnMessages nothing_drawn;
  // Panel cells: the input's BY groups are panel cells, the panel variables (key_vars) lead
  // the class variables, PCTLEVEL=CELL takes one total per cell, and PCTLEVEL=BY needs BY
  // split tables (else this message and GRAPH).
  bool panel_cells = false;
  std::optional<host::MessageRef<>> by_percent_without_by = std::nullopt;
  // The percent-level checks and their warnings come before the FREQ and WEIGHT warnings
  // (else after them).
  bool percent_checks_first = false;
};

// The step's table over a procedure's message names (`msg::chart::names`): both procedures
// word their labels and messages alike under the same names. What only panel cells have, the
// panel procedure sets on the table this makes.
template <typename Msg>
constexpr SummaryStepTable tpl_summary_step_table() {
  return {
      .stat_labels = tpl_statistic_words<Msg>(),
      .percent_label = Msg::word_percent_column,
      .frequency_label = Msg::word_frequency,
      .upper_label = Msg::word_upper_limit,
      .lower_label = Msg::word_lower_limit,
      .alpha_differs = Msg::one_alpha,
      .freq_with_several_plots = Msg::freq_for_all_charts,
      .weight_with_several_plots = Msg::weight_for_all_charts,
      .weight_not_used = Msg::weight_not_used,
      .weight_not_used_by_charts = Msg::weight_not_used_by_charts,
      .weight_used_by_chart = Msg::weight_used_by_chart,
      .weight_used_by_charts = Msg::weight_used_by_charts,
      .missing_value_leaves_out = Msg::missing_value_leaves_out,
      .group_percent_without_group = Msg::group_percent_needs_group,
      .upper_limit_beyond_range = Msg::upper_limit_beyond_range,
      .lower_limit_beyond_range = Msg::lower_limit_beyond_range,
      .nothing_drawn =
          {
              .left_by_freq = Msg::nothing_left_by_freq,
              .left_by_freq_or_class = Msg::nothing_left_by_freq_or_class,
              .left_by_freq_or_classes = Msg::nothing_left_by_freq_or_classes,
              .left_by_class = Msg::nothing_left_by_class,
              .left_by_classes = Msg::nothing_left_by_classes,
              .chart_without_values = Msg::chart_without_values,
              .chart_weights_leave_nothing = Msg::chart_weights_leave_nothing,
              .chart_weights_leave_no_mean = Msg::chart_weights_leave_no_mean,
              .by_group = Msg::word_by_group,
          },
  };
}

// Running sums of one stack of grouped bars on one axis. A stack that received no value
// adds nothing to the extents when it is flushed.
struct StackPair {
  static constexpr double kNone = std::numeric_limits<double>::max();
  double positive = 0;
  double negative = kNone;
  bool used = false;

  void add(double v);
  // Widens [low, high] with the stack and starts a new one.
  void flush(double& low, double& high);
};

// What the step leaves in each LimitSpec: work[0] and work[1] the row offsets of the upper
// and lower confidence limits, work[2] that of the standard error or deviation, work[3]
// that of the plot's mean (0: not requested); upper_column and lower_column hold the
// current row's limit values (as double bits), which the limit columns read.
//
// Fills `result_list` with one table reference per BY group (a null entry for a group
// without summary rows) and, with `extents_flag`, widens the response extents. The
// result is a failure when a percent-total pass failed: its percentages would be wrong,
// so the step leaves no tables and the caller ends the run.
//
// A group without a summary row, and a chart whose statistic no row of a group has, are told
// (`table.nothing_drawn`, at `places`); a group of a panel procedure that is no cell (its panel
// values missing without PANELBY MISSING) is not.
host::Status data_summarize_plot_data(HostObject* manager, GraphState& state, AxisExtents& extents,
                                      host::List& result_list, int32_t extents_flag,
                                      const SummaryStepTable& table, const SummaryPlaces& places);
