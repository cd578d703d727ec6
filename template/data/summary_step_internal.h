// The summary step's working state, shared by the files of its parts: the step itself
// (summary_step.cpp), the summary request it builds (summary_request.cpp), the rows it
// reads back (summary_rows.cpp) and the category ordering by a statistic
// (summary_category_order.cpp). Internal to the step.
#pragma once

#include "template/data/summary_step.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "host/render_objects.h"
#include "template/data/percent_totals.h"
#include "template/data/range_safe.h"
#include "template/data/sorted_views.h"
#include "template/data/summary_engine.h"
#include "template/data/summary_entries.h"
#include "template/template_status.h"

namespace summary_step_detail {

using summary::Engine;

inline bool is_percent(int32_t stat) { return stat_row(stat).percent; }
inline bool is_median(int32_t stat) { return stat_row(stat).median; }

// Label texts are read into a 20-character field; limit labels are cut to 15.
inline constexpr size_t kLabelCapacity = 20;
inline constexpr size_t kLimitLabelCapacity = 15;
inline constexpr int32_t kTypeDouble = kColumnNumeric;  // the summary output columns are doubles

// LimitSpec working positions.
enum LimitWork { kUpperOffset, kLowerOffset, kSpreadOffset, kMeanOffset };

inline double cell(const unsigned char* row, int64_t offset) {
  double v;
  std::memcpy(&v, row + offset, sizeof v);
  return v;
}
inline void put_cell(unsigned char* row, int64_t offset, double v) {
  std::memcpy(row + offset, &v, sizeof v);
}
inline double limit_value(uint64_t bits) { return std::bit_cast<double>(bits); }

inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The statement a summarized chart comes from.
struct ChartKeyword {
  int32_t kind;  // SummaryPlotKind
  std::string_view vertical, horizontal;
};
inline constexpr ChartKeyword kChartKeywords[] = {
    {kSummaryBar, "VBAR", "HBAR"},
    {kSummaryLine, "VLINE", "HLINE"},
    {kSummaryDot, "DOT", "DOT"},
};
inline const ChartKeyword* chart_keyword(int32_t kind) {
  for (const ChartKeyword& row : kChartKeywords)
    if (row.kind == kind) return &row;
  return nullptr;
}

struct Plot {
  int32_t response = 0;
  int32_t stat = 0;
  int32_t kind = 0;
  int32_t axis = 0;
  int32_t label_flag = 0;
  LimitSpec* limits = nullptr;
  int64_t stat_offset = 0;
  bool count_percent = false;  // a PERCENT plot without response: its value is "_PERCENT_"
  host::List totals;
  int32_t total_exponent = 0;  // the totals are in units of 2^total_exponent
  bool drew = false;           // a row of the current group has its statistic
  bool has_limit_statistics() const {
    return limits != nullptr &&
           (limits->work[kUpperOffset] | limits->work[kLowerOffset] | limits->work[kSpreadOffset]) != 0;
  }
};

// A class column of the summary table, as a note names its value.
struct ClassColumn {
  std::string name;
  int64_t offset;  // in the row buffer
  int32_t length;
  bool numeric;
  std::string format;  // the variable's format name; empty: none
  int32_t format_width;
  int32_t format_decimals;
};

inline bool is_missing_class_value(const unsigned char* row, const ClassColumn& column) {
  return summary::is_missing_class_cell(row, column.offset, column.length, column.numeric);
}

// A column of the summary table and where its value lives.
struct BoundColumn {
  HostAtom name;
  int64_t offset;  // in the row buffer; -1: the column keeps its own value pointer
};

// The number at `index` (0 when the list has none there); a failing read is passed up.
inline host::Status list_int(host::List& list, int32_t index, int32_t& out) {
  out = 0;
  host::Value value;
  bool found = false;
  if (!list) return {};
  VU_TRY(list.get(index, value, found));
  if (found) out = value.kind() == kArgDouble ? static_cast<int32_t>(value.as_double()) : value.as_int32();
  return {};
}

class SummaryStep {
 public:
  SummaryStep(HostObject* manager, GraphState& state, AxisExtents& extents, host::List& result,
              int32_t extents_flag, const SummaryStepTable& table, const SummaryPlaces& places)
      : numbers_(table),
        places_(places),
        manager_(manager),
        state_(state),
        extents_(extents),
        result_(result),
        extents_flag_(extents_flag != 0) {}

  host::Status run();

 private:
  host::Status read_plots();
  host::Status category_order_pass();
  host::Status set_up();
  host::Status add_class(uint32_t variable, bool is_category);
  host::Status add_panel_classes();
  bool is_panel(uint32_t variable) const;
  // The category values are collected for the tick list: in VUCHART runs before any data
  // scan, in panel runs without BY split tables.
  bool tick_values_wanted() const {
    return numbers_.panel_cells ? !state_.by_group_tables : extents_.obs_count == 0;
  }
  host::Status check_percent_level();
  host::Status add_statistics();
  host::Status add_limits(Plot& plot, int32_t n, int64_t variable_handle);
  host::Status add_carried();
  host::Status bind();
  host::Status by_loop();
  host::Status process_row(unsigned char* row, double frequency);
  host::Status note_tick_value(const unsigned char* row);
  host::Status prepare_category_values(const VarInfo& info);
  void widen_extents(const unsigned char* row);
  void flush_stacks();
  host::Status resort(HostAtom& reference);
  host::Status resort_opened(DataSetHandle* opened, HostAtom& reference);
  host::Status publish_sorted(DataSetHandle* sorted, HostAtom& reference);
  host::Status summarize_group(HostAtom reference);
  int32_t group_rows_ = 0;
  host::Status column(host::Args& args, std::string_view name, int64_t offset);
  host::Status zero_carried(uint32_t variable);
  host::Status total_of(Plot& plot, double& total) const;
  void add_class_column(const VarInfo& info, int64_t offset, int32_t length);
  host::Status class_text(const unsigned char* row, std::string& text) const;
  host::Status tell_beyond_range(const Plot& plot, bool upper, const unsigned char* row);
  host::Status value_text(const unsigned char* row, const ClassColumn& column, std::string& value) const;
  // What the current group left without anything to draw (summary_nothing_drawn.cpp).
  void note_drawn(const unsigned char* row);
  host::Status tell_nothing_drawn();
  host::Status tell_no_row(std::string_view place);
  host::Status tell_charts_without_values(std::string_view place, const std::vector<const Plot*>& charts);
  host::Status probe_cell(bool& is_cell);
  host::Status place_text(const unsigned char* row, std::string& place) const;
  host::Status class_name(uint32_t variable, std::string& name) const;
  // What the step's options leave out of its rows, told once (summary_left_out.cpp).
  std::string_view keyword(const Plot& plot) const;
  host::Status tell_weight_not_used();
  host::Status start_missing_count();
  host::Status count_missing_rows();
  void tell_missing_rows();

  const SummaryStepTable& numbers_;
  const SummaryPlaces& places_;
  HostObject* manager_;
  GraphState& state_;
  AxisExtents& extents_;
  host::List& result_;
  bool extents_flag_;
  HostObject* root_ = nullptr;

  std::vector<Plot> plots_;
  std::array<host::List*, 8> carried_{};
  Engine engine_;
  host::Object data_;
  int64_t table_ = 0;
  int64_t offset_ = 0;
  std::vector<BoundColumn> columns_;
  std::vector<ClassColumn> class_columns_;  // in the engine's class order
  std::set<std::string> beyond_told_;       // the limits beyond the range already noted
  unsigned char* row_ = nullptr;

  bool category_numeric_ = true;
  int32_t category_length_ = 8;
  int64_t category_offset_ = 0;  // of the category value in the row
  std::vector<std::pair<uint32_t, int64_t>> panel_offsets_;
  bool stacking_ = true;
  bool descending_ = false;
  bool percent_column_wanted_ = false;
  bool frequency_column_made_ = false;
  int64_t percent_offset_ = -1;
  int64_t count_cell_ = -1;
  int64_t latest_mean_ = 0;
  bool alpha_set_ = false;
  double first_alpha_ = 0;
  int64_t analysis_ = 0, median_ = 0;
  bool analysis_made_ = false, median_made_ = false;

  // Category ordering by a response statistic across groups.
  bool cat_sort_wanted_ = false;
  int64_t cat_sort_offset_ = -1;
  std::vector<host::Map> cat_sort_maps_;
  size_t cat_sort_next_ = 0;
  host::Map* cat_sort_current_ = nullptr;

  host::List formatted_values_;
  bool collect_values_ = false;
  std::set<std::string> seen_texts_;  // texts (formatted when a format is loaded) of the category values
  summary::ByGroupWalk by_groups_;
  int32_t total_index_ = 0;
  bool group_category_known_ = false;
  bool group_new_unit_ = false;
  std::vector<unsigned char> group_previous_;

  // A panel cell's values when its summary has no row: a summary of the panel variables
  // alone, missing values kept, laid out as the main summary's panel slots.
  Engine probe_;
  int64_t probe_table_ = 0;
  unsigned char* probe_row_ = nullptr;

  // The rows a missing category or group value leaves out (without MISSING): a summary of those
  // classes alone, missing values kept, without FREQ=, whose row counts are rows.
  struct MissingRows {
    uint32_t variable;
    ClassColumn column;  // in the counting summary's row
    double rows = 0;
  };
  Engine missing_count_;
  int64_t missing_table_ = 0;
  unsigned char* missing_row_ = nullptr;
  std::vector<MissingRows> missing_rows_;
  double all_rows_ = 0;

  // Stacked extents: per plot the primary and second-axis stacks.
  std::vector<std::array<StackPair, 2>> stacks_;
  std::vector<unsigned char> stack_previous_;
  bool stack_previous_known_ = false;
  bool any_bar_ = false;
};

}  // namespace summary_step_detail
