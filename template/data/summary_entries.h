// The summarized entries that the plot writers plan and the summary step makes: the
// statistic codes both agree on, the names of the summary and limit columns, the limit block
// of a summarized chart, and the per-plot summary lists of the run record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/message_number.h"
#include "host/status.h"
#include "template/graph_state.h"

// Statistic of a summary entry; 11 to 15 are the same statistics of a colour response.
enum StatCode : int32_t {
  kStatNone = 0,
  kStatSum = 1,
  kStatMean = 2,
  kStatFrequency = 3,
  kStatPercent = 4,
  kStatMedian = 5,
  kColorStatSum = 11,
  kColorStatMean = 12,
  kColorStatFrequency = 13,
  kColorStatPercent = 14,
  kColorStatMedian = 15,
};
// Each colour statistic with the plain statistic it is of a colour response.
struct ColorStatistic {
  StatCode color;
  StatCode plain;
};
inline constexpr ColorStatistic kColorStatistics[] = {{kColorStatSum, kStatSum},
                                                      {kColorStatMean, kStatMean},
                                                      {kColorStatFrequency, kStatFrequency},
                                                      {kColorStatPercent, kStatPercent},
                                                      {kColorStatMedian, kStatMedian}};
constexpr bool is_color_statistic(int32_t stat) {
  for (const ColorStatistic& row : kColorStatistics)
    if (row.color == stat) return true;
  return false;
}
// The plain statistic of a colour statistic; any other as it is.
constexpr int32_t plain_statistic(int32_t stat) {
  for (const ColorStatistic& row : kColorStatistics)
    if (row.color == stat) return row.plain;
  return stat;
}

enum SummaryPlotKind : int32_t {
  kSummaryBar = 1,
  kSummaryLine = 2,
  kSummaryDot = 3,
  kSummaryOther = 4,
};

// A procedure's catalogue words for the five statistics, as a label or a legend title names
// them ("Height (Mean)").
struct StatisticWords {
  host::CatalogueWord sum, mean, frequency, percent, median;
};

// The words of a procedure's message names (`msg::chart::names`): both name them alike.
template <typename Msg>
constexpr StatisticWords tpl_statistic_words() {
  return {.sum = Msg::word_sum,
          .mean = Msg::word_mean,
          .frequency = Msg::word_frequency,
          .percent = Msg::word_percent,
          .median = Msg::word_median};
}

// Everything known of one statistic: its word in summary column names and the field of a
// procedure's StatisticWords that names it in a label. Colour statistics (11 to 15) share
// the rows of their plain statistics.
struct StatRow {
  int32_t stat;           // StatCode of the plain statistic
  std::string_view word;  // "Sum", "Mean", ...
  host::CatalogueWord StatisticWords::*label_word;
  bool percent = false;
  bool median = false;
};
// The row of a statistic; none (0) reads as "Sum", an unknown one as "Frequency".
const StatRow& stat_row(int32_t stat);

// The word of a statistic in summary column names: "Sum", "Mean", "Frequency",
// "Percent", "Median" (none "Sum", any other value "Frequency").
std::string_view stat_column_word(int32_t stat);

// Longest response name part of a summary column name.
inline constexpr size_t kSummaryColumnNameBudget = 27;
// "_" word ordinal "_" name "_", the name cut to 27 characters less the word's length.
std::string summary_column_name(int32_t stat, int32_t ordinal, std::string_view response_name);

// Limit columns of the limit index: "_ERRORUPPER%d_" and "_ERRORLOWER%d_".
std::string limit_upper_column(int32_t limit_index);
std::string limit_lower_column(int32_t limit_index);

// One block per summarized chart that draws limits. The plot writer sets the first four
// fields; the summary step fills the rest.
// The LIMITS= and LIMITSTAT= codes, numbered alike by both grammars (each procedure's
// tables check that they are).
enum LimitSides : int32_t { kLimitsBoth = 1, kLimitsUpper = 2, kLimitsLower = 3 };
enum LimitStatistic : int32_t { kLimitStatClm = 1, kLimitStatStdErr = 2, kLimitStatStdDev = 3 };

struct LimitSpec {
  int32_t sides;       // LimitSides
  int32_t limit_stat;  // LimitStatistic: confidence limits of the mean, standard error or deviation
  double multiplier;   // number of standard errors or deviations
  double alpha;        // 0: not given
  int32_t work[4];     // positions of the requested statistics in the summary result
  uint64_t upper_column;
  uint64_t lower_column;
};
static_assert(sizeof(LimitSpec) == 56);

// One summarized entry: one value for each of the six per-plot lists.
struct SummaryEntry {
  int32_t response = 0;       // variable number, 0 none
  int32_t response_axis = 0;  // 1 primary, 2 secondary, 0 colour entry
  int32_t plot_kind = kSummaryOther;
  int32_t stat = kStatSum;
  LimitSpec* limits = nullptr;
  int32_t label_flag = 0;  // 1: the statistic is named in labels
};

// Allocates a zeroed LimitSpec from the pool of summary_limits (which is created when
// missing); the block lives as long as that list.
host::Status summary_new_limit_spec(GraphState& state, LimitSpec*& out);

// Appends one entry to every per-plot list, creating missing lists, so that the lists
// always have the same length. `ordinal` receives the entry's position (1-based).
host::Status summary_append_entry(GraphState& state, const SummaryEntry& entry, int32_t& ordinal);
// Number of entries so far (all lists have this length). The next entry's ordinal, and
// the limit index of its limit columns, is this count plus 1.
host::Status summary_entry_count(GraphState& state, int32_t& count);
