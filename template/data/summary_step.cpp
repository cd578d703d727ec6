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
#include "template/data/percent_totals.h"
#include "template/data/range_safe.h"
#include "template/data/sorted_views.h"
#include "template/data/summary_engine.h"
#include "template/plot/plot_codes.h"
#include "template/template_status.h"

namespace {

using summary::Engine;

bool is_percent(int32_t stat) { return stat_row(stat).percent; }
bool is_median(int32_t stat) { return stat_row(stat).median; }

// Host statistic of a plot's StatCode.
int32_t host_stat_of(int32_t stat, bool has_response) {
  switch (stat) {
    case kStatMean:
    case kColorStatMean: return summary::kMean;
    case kStatFrequency:
    case kColorStatFrequency: return summary::kCount;
    case kStatPercent:
    case kColorStatPercent: return has_response ? summary::kSum : summary::kCount;
    case kStatMedian:
    case kColorStatMedian: return summary::kMedian;
    default: return summary::kSum;
  }
}

// Label texts are read into a 20-character field; limit labels are cut to 15.
constexpr size_t kLabelCapacity = 20;
constexpr size_t kLimitLabelCapacity = 15;
constexpr int32_t kTypeDouble = 5;
constexpr int32_t kLimitSidesUpper = 2;
constexpr int32_t kLimitSidesLower = 3;
constexpr int32_t kLimitStatClm = 1;
constexpr int32_t kLimitStatStdErr = 2;

// LimitSpec working positions.
enum LimitWork { kUpperOffset, kLowerOffset, kSpreadOffset, kMeanOffset };

double cell(const unsigned char* row, int64_t offset) {
  double v;
  std::memcpy(&v, row + offset, sizeof v);
  return v;
}
void put_cell(unsigned char* row, int64_t offset, double v) { std::memcpy(row + offset, &v, sizeof v); }
double limit_value(uint64_t bits) { return std::bit_cast<double>(bits); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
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
  bool has_limit_statistics() const {
    return limits != nullptr &&
           (limits->work[kUpperOffset] | limits->work[kLowerOffset] | limits->work[kSpreadOffset]) != 0;
  }
};

// A column of the summary table and where its value lives.
struct BoundColumn {
  HostAtom name;
  int64_t offset;  // in the row buffer; -1: the column keeps its own value pointer
};

// The number at `index` (0 when the list has none there); a failing read is passed up.
host::Status list_int(host::List& list, int32_t index, int32_t& out) {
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
              int32_t extents_flag, const SummaryStepTable& table)
      : numbers_(table),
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
  int32_t stat_label(int32_t plain_stat) const;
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

  const SummaryStepTable& numbers_;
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

  // Stacked extents: per plot the primary and second-axis stacks.
  std::vector<std::array<StackPair, 2>> stacks_;
  std::vector<unsigned char> stack_previous_;
  bool stack_previous_known_ = false;
  bool any_bar_ = false;
};

host::Status SummaryStep::read_plots() {
  int32_t count = 0;
  VU_TRY(collection_count(state_.summary_responses, count));
  plots_.resize(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    Plot& p = plots_[static_cast<size_t>(i - 1)];
    VU_TRY(list_int(state_.summary_responses, i, p.response));
    VU_TRY(list_int(state_.summary_stats, i, p.stat));
    VU_TRY(list_int(state_.summary_kinds, i, p.kind));
    VU_TRY(list_int(state_.summary_axes, i, p.axis));
    VU_TRY(list_int(state_.summary_label_flags, i, p.label_flag));
    host::Value value;
    bool found = false;
    if (state_.summary_limits) {
      VU_TRY(state_.summary_limits.get(i, value, found));
      if (found) p.limits = static_cast<LimitSpec*>(value.as_pointer());
    }
    if (p.kind == kSummaryBar) any_bar_ = true;
  }
  stacks_.assign(plots_.size(), {});
  carried_ = {&state_.carried_vars,       &state_.plot_carried_vars, &state_.ref_value_columns,
              &state_.ref_label_columns,  &state_.drop_line_vars,    &state_.inset_vars,
              &state_.plot_carried_vars2, &state_.axis_table_vars};
  return {};
}

host::Status SummaryStep::category_order_pass() {
  if (state_.category_order <= 3 || state_.order_column == nullptr || state_.group_var == 0 ||
      state_.group_var == state_.category_var)
    return {};
  int32_t variable = 0;
  if (state_.order_source_var != nullptr)
    VU_TRY(host::find_variable(state_.input_data, host::atom_text(state_.order_source_var), &variable));
  int32_t stat = summary::kSum;
  switch (state_.order_stat) {
    case kStatMean: stat = summary::kMean; break;
    case kStatFrequency: stat = summary::kCount; break;
    case kStatPercent: stat = variable != 0 ? summary::kSum : summary::kCount; break;
    case kStatMedian: stat = summary::kMedian; break;
    default: break;
  }
  const bool median = stat == summary::kMedian;
  Engine engine;
  VU_TRY(engine.create(root_, state_));
  const VarInfo* info = nullptr;
  VU_TRY(host::get_variable(state_.input_data, static_cast<int32_t>(state_.category_var), &info));
  const bool numeric = info->type == kVarNumeric;
  const int32_t length = numeric ? 8 : info->length;
  int64_t table = 0, analysis = 0, handle = 0;
  const int64_t stat_offset = summary::round_up8(length);
  VU_TRY(engine.new_table(table));
  VU_TRY(engine.add_class(static_cast<int32_t>(state_.category_var), 3, state_.include_missing, table, 0));
  VU_TRY(engine.new_analysis(analysis, median));
  VU_TRY(engine.set_analysis(analysis, variable, handle, median));
  VU_TRY(engine.request(analysis, stat, handle, stat_offset, median));
  VU_TRY(engine.table_add(table, analysis, median));
  auto* row = static_cast<unsigned char*>(engine.allocate(stat_offset + 8));
  if (row == nullptr) return host::Status(kStatusOutOfMemory);
  VU_TRY(engine.prepare());
  cat_sort_maps_.clear();
  // One map per BY group; every call is checked, so that no group is ordered by values that
  // could not be read.
  auto read_group = [&](host::Map& current) -> host::Status {
    VU_TRY(engine.open_results(table));
    bool end = true;
    double frequency = 0;
    host::Status status = engine.first_row(table, end, frequency);
    while (status.ok() && !end) {
      status = engine.row_data(table, row);
      if (status.failed()) break;
      const double value = cell(row, stat_offset);
      if (!is_missing_value(value)) {
        const host::Value key =
            numeric ? host::Value::real(cell(row, 0))
                    : host::Value::atom(host::make_atom(
                          trimmed({reinterpret_cast<const char*>(row), static_cast<size_t>(length)})));
        status = current.add(key, host::Value::real(value));
        if (status.failed()) break;
      }
      status = engine.next_row(table, end, frequency);
    }
    const host::Status closed = engine.close_results();
    return status.failed() ? status : closed;
  };
  host::Status passed = summary::set_manager_state(manager_, 1);
  while (passed.ok() && host::view_next_group(state_.input_data)) {
    host::Map map;
    passed = host::Map::create(map, root_);
    if (passed.failed()) break;
    cat_sort_maps_.push_back(std::move(map));
    if (const int32_t ran = engine.run(); ran < 0) {
      passed = host::Status(ran);
      break;
    }
    passed = read_group(cat_sort_maps_.back());
  }
  const host::Status reset = summary::set_manager_state(manager_, 0);
  const host::Status rewound = host::view_rewind(state_.input_data, host::RewindMode::FirstObservation);
  const host::Status released = engine.release();
  for (const host::Status& step : {reset, rewound, released})
    if (passed.ok()) passed = step;
  VU_TRY(passed);
  cat_sort_wanted_ = true;
  return {};
}

host::Status SummaryStep::zero_carried(uint32_t variable) {
  for (host::List* list : carried_) {
    int32_t count = 0;
    VU_TRY(collection_count(*list, count));
    for (int32_t i = 1; i <= count; ++i) {
      int32_t carried = 0;
      VU_TRY(list_int(*list, i, carried));
      if (carried == static_cast<int32_t>(variable)) VU_TRY(list->put(i, host::Value::int32(0)));
    }
  }
  return {};
}

host::Status SummaryStep::column(host::Args& args, std::string_view name, int64_t offset) {
  const HostAtom atom = host::make_atom(name);
  args.atom(host::key::name, atom);
  VU_TRY(data_.invoke(host::method::add_column, args));
  columns_.push_back({atom, offset});
  return {};
}

host::Status SummaryStep::add_class(uint32_t variable, bool is_category) {
  VU_TRY(zero_carried(variable));
  const VarInfo* info = nullptr;
  VU_TRY(host::get_variable(state_.input_data, static_cast<int32_t>(variable), &info));
  VarInfo described = *info;
  const bool numeric = info->type == kVarNumeric;
  if (numeric && described.length < 8) described.length = 8;
  host::Args args;
  args.record(host::key::var_info, &described);
  VU_TRY(column(args, host::variable_name(*info), offset_));
  summary::ClassOrder order{};
  if (is_category) {
    category_numeric_ = numeric;
    category_length_ = described.length;
    category_offset_ = offset_;
    order = summary::category_class_order(state_.category_order);
    VU_TRY(prepare_category_values(*info));
  } else {
    if (state_.group_display > 1) stacking_ = false;
    order = summary::group_class_order(static_cast<int32_t>(state_.group_order), state_.category_order);
  }
  if (order.descending) descending_ = true;
  VU_TRY(
      engine_.add_class(static_cast<int32_t>(variable), order.code, state_.include_missing, table_, offset_));
  offset_ += summary::round_up8(described.length);
  return {};
}

// The lists of category values that the summary rows meet, for the tick list, and the
// category's format.
host::Status SummaryStep::prepare_category_values(const VarInfo& info) {
  stack_previous_.assign(static_cast<size_t>(category_length_), 0);
  group_previous_.assign(static_cast<size_t>(category_length_), 0);
  const std::string_view format_name = host::variable_format_name(info);
  auto load = [&](std::string_view name, int32_t width, int32_t decimals) {
    if (host::load_format(name, &state_.class_format).failed()) return;
    const host::FormatRecord* record = state_.class_format.record;
    state_.class_format_width = width >= 1 ? width : record ? record->default_width : 0;
    state_.class_format_decimals = decimals >= 1 ? decimals : record ? record->default_decimals : 0;
  };
  if (category_numeric_) {
    if (tick_values_wanted() &&
        (state_.category_order == kOrderData || state_.category_order == kOrderFormatted)) {
      // A list that the data scan filled already holds every value of the input.
      collect_values_ = !numbers_.panel_cells || !state_.class_values_num;
      if (!state_.class_values_num) VU_TRY(host::List::create(state_.class_values_num, root_));
      if (state_.category_order == kOrderFormatted && !format_name.empty()) {
        load(format_name, info.format_width, info.format_decimals);
        VU_TRY(host::List::create(formatted_values_, root_));
      }
    } else if (state_.category_order > kOrderUnformatted) {
      if (!format_name.empty())
        load(format_name, info.format_width, info.format_decimals);
      else
        load("BEST", 6, 0);
    }
    return {};
  }
  // Character categories: the panel procedure collects them here, as its data scan may
  // not run; in data order the tick list is not used.
  if (!numbers_.panel_cells || !tick_values_wanted() || state_.category_order == kOrderData ||
      state_.class_values_text)
    return {};
  collect_values_ = true;
  VU_TRY(host::List::create(state_.class_values_text, root_));
  if (!format_name.empty()) load(format_name, info.format_width, 0);
  return {};
}

host::Status SummaryStep::add_limits(Plot& plot, int32_t n, int64_t variable_handle) {
  // The plot writer made no limits for bars stacked by a group: every LimitSpec here has
  // its roles in the template.
  LimitSpec& limit_spec = *plot.limits;
  limit_spec.work[kMeanOffset] = static_cast<int32_t>(latest_mean_);
  if (limit_spec.sides != kLimitSidesLower) {
    host::Args args;
    args.int32(host::key::column_type, kTypeDouble)
        .atom(host::key::label, host::make_atom(summary::message_text(
                                    numbers_.label_set, numbers_.upper_label, kLimitLabelCapacity)))
        .pointer(host::key::value_pointer, &limit_spec.upper_column);
    VU_TRY(column(args, limit_upper_column(n), -1));
  }
  if (limit_spec.sides != kLimitSidesUpper) {
    host::Args args;
    args.int32(host::key::column_type, kTypeDouble)
        .atom(host::key::label, host::make_atom(summary::message_text(
                                    numbers_.label_set, numbers_.lower_label, kLimitLabelCapacity)))
        .pointer(host::key::value_pointer, &limit_spec.lower_column);
    VU_TRY(column(args, limit_lower_column(n), -1));
  }
  const int64_t s = offset_;
  const bool both = limit_spec.sides != kLimitSidesUpper && limit_spec.sides != kLimitSidesLower;
  if (limit_spec.limit_stat <= kLimitStatClm) {
    if (both) {
      VU_TRY(engine_.request(analysis_, summary::kUpperClm, variable_handle, s, false));
      VU_TRY(engine_.request(analysis_, summary::kLowerClm, variable_handle, s + 8, false));
      limit_spec.work[kUpperOffset] = static_cast<int32_t>(s);
      limit_spec.work[kLowerOffset] = static_cast<int32_t>(s + 8);
      offset_ = s + 16;
    } else if (limit_spec.sides == kLimitSidesUpper) {
      VU_TRY(engine_.request(analysis_, summary::kUpperOneSided, variable_handle, s, false));
      limit_spec.work[kUpperOffset] = static_cast<int32_t>(s);
      offset_ = s + 8;
    } else {
      VU_TRY(engine_.request(analysis_, summary::kLowerOneSided, variable_handle, s, false));
      limit_spec.work[kLowerOffset] = static_cast<int32_t>(s);
      offset_ = s + 8;
    }
    if (limit_spec.alpha > 0) {
      if (!alpha_set_) {
        alpha_set_ = true;
        first_alpha_ = limit_spec.alpha;
        VU_TRY(engine_.set_alpha(analysis_, limit_spec.alpha));
      } else if (limit_spec.alpha != first_alpha_) {
        (void)numbers_.alpha_differs(first_alpha_);
      }
    }
  } else {
    const int32_t spread = limit_spec.limit_stat == kLimitStatStdErr ? summary::kStdErr : summary::kStdDev;
    VU_TRY(engine_.request(analysis_, spread, variable_handle, s, false));
    limit_spec.work[kSpreadOffset] = static_cast<int32_t>(s);
    offset_ = both ? s + 16 : s + 8;
  }
  return {};
}

host::Status SummaryStep::add_statistics() {
  const int32_t pct_decimals = state_.pct_decimals;
  for (size_t i = 0; i < plots_.size(); ++i) {
    Plot& plot = plots_[i];
    const int32_t n = static_cast<int32_t>(i + 1);
    const bool median = is_median(plot.stat);
    int64_t& handle = median ? median_ : analysis_;
    bool& made = median ? median_made_ : analysis_made_;
    if (!made) {
      VU_TRY(engine_.new_analysis(handle, median));
      made = true;
    }
    // Limits request their statistics on the ordinary analysis.
    if (plot.limits != nullptr && !analysis_made_) {
      VU_TRY(engine_.new_analysis(analysis_, false));
      analysis_made_ = true;
    }
    if (plot.response != 0) {
      // A response is still carried when a line, label, tip or table names the variable
      // itself: its statistic column has a name of its own.
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(state_.input_data, plot.response, &info));
      VarInfo described = *info;
      if (described.type == kVarNumeric && described.length < 8) described.length = 8;
      const StatRow& label = stat_row(plot.stat);
      std::string label_text(info->label_length > 0 ? host::variable_label(*info)
                                                    : host::variable_name(*info));
      if (plot.label_flag != 0)
        label_text.append(" (")
            .append(summary::message_text(numbers_.label_set, stat_label(label.stat), kLabelCapacity))
            .append(")");
      host::Args args;
      args.record(host::key::var_info, &described).atom(host::key::label, host::make_atom(label_text));
      const std::string name = summary_column_name(plot.stat, n, host::variable_name(*info));
      VU_TRY(column(args, name, offset_));
      if (is_percent(plot.stat)) {
        host::Args format;
        format.atom(host::key::column_name, host::make_atom(name))
            .atom(host::key::format, host::make_atom("percentn"))
            .int32(host::key::format_width, pct_decimals + 6)
            .int32(host::key::format_decimals, pct_decimals);
        VU_TRY(data_.invoke(host::method::set_column, format));
      }
    } else if (frequency_column_made_) {
      plot.stat_offset = count_cell_;
      plot.count_percent = is_percent(plot.stat);
      continue;
    } else if (plot.stat == kStatFrequency || plot.stat == kColorStatFrequency || percent_column_wanted_) {
      if (percent_column_wanted_) {
        host::Args percent;
        percent.int32(host::key::column_type, kTypeDouble)
            .atom(host::key::label, host::make_atom(summary::message_text(
                                        numbers_.label_set, numbers_.percent_label, kLabelCapacity)))
            .atom(host::key::format, host::make_atom("percentn"))
            .int32(host::key::format_width, pct_decimals + 6)
            .int32(host::key::format_decimals, pct_decimals);
        VU_TRY(column(percent, "_PERCENT_", offset_));
        percent_offset_ = offset_;
        offset_ += 8;
      }
      host::Args frequency;
      frequency.int32(host::key::column_type, kTypeDouble)
          .atom(host::key::label, host::make_atom(summary::message_text(
                                      numbers_.label_set, numbers_.frequency_label, kLabelCapacity)));
      VU_TRY(column(frequency, "_FREQUENCY_", offset_));
      frequency_column_made_ = true;
    }
    plot.count_percent = plot.response == 0 && is_percent(plot.stat);
    int64_t variable_handle = 0;
    VU_TRY(engine_.set_analysis(handle, plot.response, variable_handle, median));
    const int32_t stat = host_stat_of(plot.stat, plot.response != 0);
    VU_TRY(engine_.request(handle, stat, variable_handle, offset_, median));
    plot.stat_offset = offset_;
    if (stat == summary::kMean) latest_mean_ = offset_;
    if (stat == summary::kCount) count_cell_ = offset_;
    offset_ += 8;
    if (plot.limits != nullptr) {
      int64_t limit_handle = variable_handle;
      if (median) VU_TRY(engine_.set_analysis(analysis_, plot.response, limit_handle, false));
      VU_TRY(add_limits(plot, n, limit_handle));
    }
  }
  if (analysis_made_) VU_TRY(engine_.table_add(table_, analysis_, false));
  if (median_made_) VU_TRY(engine_.table_add(table_, median_, true));
  return {};
}

host::Status SummaryStep::add_carried() {
  bool group_made = false;
  // A variable that several statements carry (two reference lines at one column, a column
  // that is also a drop line's coordinate) is one column of the table.
  std::vector<int32_t> carried;
  for (host::List* list : carried_) {
    int32_t count = 0;
    VU_TRY(collection_count(*list, count));
    for (int32_t i = 1; i <= count; ++i) {
      int32_t variable = 0;
      VU_TRY(list_int(*list, i, variable));
      if (variable == 0 || std::find(carried.begin(), carried.end(), variable) != carried.end()) continue;
      carried.push_back(variable);
      if (!group_made) {
        VU_TRY(engine_.new_carry_group());
        group_made = true;
      }
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(state_.input_data, variable, &info));
      host::Args args;
      args.record(host::key::var_info, info);
      VU_TRY(column(args, host::variable_name(*info), offset_));
      VU_TRY(engine_.carry(variable, offset_));
      offset_ += summary::round_up8(info->type == kVarNumeric ? 8 : info->length);
    }
  }
  if (group_made) VU_TRY(engine_.table_option(table_));
  return {};
}

host::Status SummaryStep::bind() {
  row_ = static_cast<unsigned char*>(engine_.allocate(std::max<int64_t>(offset_, 8)));
  if (row_ == nullptr) return host::Status(kStatusOutOfMemory);
  for (const BoundColumn& c : columns_) {
    if (c.offset < 0) continue;
    host::Args args;
    args.atom(host::key::column_name, c.name).pointer(host::key::value_pointer, row_ + c.offset);
    VU_TRY(data_.invoke(host::method::set_column, args));
  }
  host::Args end;
  VU_TRY(data_.invoke(host::method::end_columns, end));
  return engine_.prepare();
}

host::Status SummaryStep::set_up() {
  VU_TRY(engine_.create(root_, state_));
  host::Args data_args;
  data_args.int32(host::key::data_option, -1)
      .atom(host::key::name, host::make_atom("LocalDataObj"))
      .atom(host::key::label, host::make_atom("Local Data Object"));
  VU_TRY(host::create_object("rvx", "data", data_args, data_, host::ReleaseStyle::plain, root_));
  if (numbers_.percent_checks_first) VU_TRY(check_percent_level());
  if (plots_.size() > 1) {
    if (state_.freq_var != 0) (void)numbers_.freq_with_several_plots();
    if (state_.weight_var != 0) (void)numbers_.weight_with_several_plots();
  }
  if (!numbers_.percent_checks_first) VU_TRY(check_percent_level());
  VU_TRY(by_groups_.start(state_, numbers_.panel_cells));
  bool first_percent = true;
  for (size_t i = 0; i < plots_.size(); ++i) {
    Plot& plot = plots_[i];
    if (!is_percent(plot.stat)) continue;
    VU_TRY(host::List::create(plot.totals, root_));
    const bool counts = plot.response == 0;
    if (counts) percent_column_wanted_ = true;
    const int32_t status =
        data_compute_percent_totals(manager_, state_, counts ? summary::kCount : summary::kSum, plot.response,
                                    state_.pct_level, plot.totals, plot.total_exponent, numbers_.panel_cells);
    // Percentages against missing totals would be drawn as 0: the run ends instead.
    if (status < 0) return host::Status(status);
    if (first_percent && state_.pct_level == summary::kPctGraph) total_index_ = 1;
    first_percent = false;
  }
  VU_TRY(engine_.new_table(table_));
  VU_TRY(add_panel_classes());
  if (!is_panel(state_.category_var)) VU_TRY(add_class(state_.category_var, true));
  if (state_.group_var != 0 && state_.group_var != state_.category_var && !is_panel(state_.group_var)) {
    VU_TRY(add_class(state_.group_var, false));
  } else {
    stacking_ = false;
  }
  VU_TRY(add_statistics());
  VU_TRY(add_carried());
  if (cat_sort_wanted_) {
    host::Args args;
    args.int32(host::key::column_type, kTypeDouble)
        .atom(host::key::label, host::make_atom("Category Sorting Variable"));
    VU_TRY(column(args, "_CAT_SORT_", offset_));
    cat_sort_offset_ = offset_;
    offset_ += 8;
  }
  return bind();
}

host::Status SummaryStep::check_percent_level() {
  if (numbers_.panel_cells && state_.pct_level == summary::kPctBy) {
    int32_t tables = 0;
    VU_TRY(collection_count(state_.by_group_tables, tables));
    if (tables == 0) {
      state_.pct_level = summary::kPctGraph;
      if (numbers_.by_percent_without_by) (void)(*numbers_.by_percent_without_by)();
    }
  }
  if (state_.pct_level == summary::kPctGroup && state_.group_var == 0) {
    state_.pct_level = summary::kPctGraph;
    (void)numbers_.group_percent_without_group();
  }
  return {};
}

int32_t SummaryStep::stat_label(int32_t plain_stat) const {
  switch (plain_stat) {
    case kStatMean: return numbers_.stat_labels[1];
    case kStatFrequency: return numbers_.stat_labels[2];
    case kStatPercent: return numbers_.stat_labels[3];
    case kStatMedian: return numbers_.stat_labels[4];
    default: return numbers_.stat_labels[0];
  }
}

bool SummaryStep::is_panel(uint32_t variable) const {
  return std::any_of(panel_offsets_.begin(), panel_offsets_.end(),
                     [variable](const auto& entry) { return entry.first == variable; });
}

// The panel variables lead the class variables, missing values kept with PANELBY MISSING;
// a category that is a panel variable is read from its panel slot.
host::Status SummaryStep::add_panel_classes() {
  if (!numbers_.panel_cells) return {};
  std::vector<int32_t> panels;
  VU_TRY(summary::panel_variables(state_, panels));
  for (const int32_t variable : panels) {
    VU_TRY(zero_carried(static_cast<uint32_t>(variable)));
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(state_.input_data, variable, &info));
    VarInfo described = *info;
    if (info->type == kVarNumeric && described.length < 8) described.length = 8;
    host::Args args;
    args.record(host::key::var_info, &described);
    VU_TRY(column(args, host::variable_name(*info), offset_));
    VU_TRY(engine_.add_class(variable, summary::kClassOrderInternal, state_.panel_missing, table_, offset_));
    panel_offsets_.emplace_back(static_cast<uint32_t>(variable), offset_);
    if (static_cast<uint32_t>(variable) == state_.category_var) {
      category_numeric_ = info->type == kVarNumeric;
      category_length_ = described.length;
      category_offset_ = offset_;
      VU_TRY(prepare_category_values(*info));
    }
    offset_ += summary::round_up8(described.length);
  }
  return {};
}

// The total of the current percent unit. The percent pass made one per unit: a total that
// cannot be read, or is not there, is a failure rather than a percentage of 0.
host::Status SummaryStep::total_of(Plot& plot, double& total) const {
  total = 0;
  host::Value value;
  bool found = false;
  VU_TRY(plot.totals.get(total_index_, value, found, kArgDouble));
  if (!found) return host::Status(kStatusNotFound);
  total = value.as_double();
  return {};
}

// The category value joins the tick values when it is new; a failing call ends the run, as
// an axis missing a tick value would be drawn wrong.
host::Status SummaryStep::note_tick_value(const unsigned char* row) {
  if (!collect_values_) return {};
  if (!category_numeric_) {
    const std::string_view raw(reinterpret_cast<const char*>(row + category_offset_),
                               static_cast<size_t>(category_length_));
    std::string text(trimmed(raw));
    if (state_.class_format.word != nullptr) {
      VU_TRY(host::format_char(raw, state_.class_format_width, state_.class_format, &text));
      text.resize(trimmed(text).size());
    }
    if (!seen_texts_.insert(text).second) return {};
    // An all-blank value is kept once at the variable's full length.
    const std::string_view value = trimmed(raw);
    return state_.class_values_text.add(host::Value::text(value.empty() ? raw : value));
  }
  const double value = cell(row, category_offset_);
  int32_t position = 0;
  if (formatted_values_ && state_.class_format.word != nullptr) {
    std::string text;
    VU_TRY(host::format_number(value, state_.class_format_width, state_.class_format_decimals,
                               state_.class_format, &text));
    const host::Value key = host::Value::atom(host::make_atom(text));
    VU_TRY(formatted_values_.find(key, position));
    if (position != 0) return {};
    VU_TRY(formatted_values_.add(key));
    return state_.class_values_num.add(host::Value::real(value));
  }
  VU_TRY(state_.class_values_num.find(host::Value::real(value), position));
  if (position != 0) return {};
  return state_.class_values_num.add(host::Value::real(value));
}

void SummaryStep::flush_stacks() {
  for (auto& entry : stacks_) {
    entry[0].flush(extents_.y_min, extents_.y_max);
    entry[1].flush(extents_.y2_min, extents_.y2_max);
  }
}

void SummaryStep::widen_extents(const unsigned char* row) {
  const bool stacked = state_.group_var != 0 && stacking_;
  if (stacked && stack_previous_known_ &&
      !summary::same_category(row + category_offset_, stack_previous_.data(), category_numeric_,
                              category_length_))
    flush_stacks();
  for (size_t i = 0; i < plots_.size(); ++i) {
    Plot& plot = plots_[i];
    if (plot.stat > 10 || plot.stat_offset < 0) continue;
    const bool second = plot.axis == 2;
    const uint8_t role = second ? kRoleY2 : kRoleY;
    const double v =
        cell(row, plot.count_percent && percent_offset_ >= 0 ? percent_offset_ : plot.stat_offset);
    if (plot.has_limit_statistics()) {
      const LimitSpec& limit_spec = *plot.limits;
      const bool spread = limit_spec.work[kSpreadOffset] != 0;
      double lower = v, upper = v;
      if (limit_spec.sides != kLimitSidesUpper)
        lower = spread ? range_safe::mean_plus(v, -limit_spec.multiplier,
                                               cell(row, limit_spec.work[kSpreadOffset]))
                       : limit_value(limit_spec.lower_column);
      if (limit_spec.sides != kLimitSidesLower)
        upper = spread ? range_safe::mean_plus(v, limit_spec.multiplier,
                                               cell(row, limit_spec.work[kSpreadOffset]))
                       : limit_value(limit_spec.upper_column);
      if (is_missing_value(lower) || std::isinf(lower)) lower = v;
      if (is_missing_value(upper) || std::isinf(upper)) upper = v;
      if (!is_missing_value(lower)) extents_.widen_pair(role, lower, lower);
      if (!is_missing_value(upper)) extents_.widen_pair(role, upper, upper);
    } else if (stacked && plot.kind == kSummaryBar && !is_missing_value(v)) {
      stacks_[i][second ? 1 : 0].add(v);
    } else if (!is_missing_value(v)) {
      extents_.widen(role, v);
    }
  }
  std::memcpy(stack_previous_.data(), row + category_offset_, static_cast<size_t>(category_length_));
  stack_previous_known_ = true;
}

host::Status SummaryStep::process_row(unsigned char* row, double frequency) {
  if (state_.include_missing != 0 && count_cell_ >= 0) put_cell(row, count_cell_, frequency);
  for (Plot& plot : plots_) {
    if (plot.limits == nullptr) continue;
    LimitSpec& limit_spec = *plot.limits;
    if (limit_spec.work[kSpreadOffset] != 0) {
      const double mean = cell(row, limit_spec.work[kMeanOffset]);
      const double spread = cell(row, limit_spec.work[kSpreadOffset]);
      double upper = module_missing_value(), lower = module_missing_value();
      // A limit beyond the double range is missing, like a statistic the engine cannot represent.
      if (!is_missing_value(mean) && !is_missing_value(spread)) {
        upper = range_safe::mean_plus(mean, limit_spec.multiplier, spread);
        lower = range_safe::mean_plus(mean, -limit_spec.multiplier, spread);
        if (!std::isfinite(upper)) upper = module_missing_value();
        if (!std::isfinite(lower)) lower = module_missing_value();
      }
      limit_spec.upper_column = std::bit_cast<uint64_t>(upper);
      limit_spec.lower_column = std::bit_cast<uint64_t>(lower);
    } else {
      if (limit_spec.work[kUpperOffset] != 0)
        limit_spec.upper_column = std::bit_cast<uint64_t>(cell(row, limit_spec.work[kUpperOffset]));
      if (limit_spec.work[kLowerOffset] != 0)
        limit_spec.lower_column = std::bit_cast<uint64_t>(cell(row, limit_spec.work[kLowerOffset]));
    }
  }
  if (state_.pct_level == summary::kPctGroup) {
    if (!group_category_known_ || group_new_unit_ ||
        !summary::same_category(row + category_offset_, group_previous_.data(), category_numeric_,
                                category_length_))
      ++total_index_;
    std::memcpy(group_previous_.data(), row + category_offset_, static_cast<size_t>(category_length_));
    group_category_known_ = true;
    group_new_unit_ = false;
  }
  for (Plot& plot : plots_) {
    if (!is_percent(plot.stat)) continue;
    double total = 0;
    VU_TRY(total_of(plot, total));
    if (plot.count_percent) {
      if (percent_offset_ < 0 || count_cell_ < 0) continue;
      const double count = cell(row, count_cell_);
      put_cell(row, percent_offset_,
               is_missing_value(count) ? module_missing_value()
               : total == 0            ? 0
                                       : std::ldexp(count, -plot.total_exponent) / total);
    } else {
      const double value = cell(row, plot.stat_offset);
      if (!is_missing_value(value))
        put_cell(row, plot.stat_offset, total == 0 ? 0 : std::ldexp(value, -plot.total_exponent) / total);
    }
  }
  if (cat_sort_offset_ >= 0) {
    double sort_value = 0;
    if (cat_sort_current_ != nullptr) {
      const host::Value key = category_numeric_ ? host::Value::real(cell(row, category_offset_))
                                                : host::Value::atom(host::make_atom(trimmed(
                                                      {reinterpret_cast<const char*>(row + category_offset_),
                                                       static_cast<size_t>(category_length_)})));
      host::Value found_value;
      bool found = false;
      VU_TRY(cat_sort_current_->get(key, found_value, found, kArgDouble));
      if (found) sort_value = found_value.as_double();
    }
    put_cell(row, cat_sort_offset_, sort_value);
  }
  host::Args add;
  VU_TRY(data_.invoke(host::method::add_row, add));
  VU_TRY(note_tick_value(row));
  if (extents_flag_) widen_extents(row);
  return {};
}

// Re-sorts the group's summary table by its ordering column into a table of its own; the
// reference then names the sorted table. Every step is checked: a failing one ends the run
// rather than drawing the categories in the wrong order.
host::Status SummaryStep::resort(HostAtom& reference) {
  host::Args open;
  open.atom(host::key::location, reference)
      .out_kind(host::key::dataset_handle, kArgRawPointer)
      .int32(host::key::open_mode, 1);
  VU_TRY(host::invoke(manager_, host::method::open, open));
  auto* opened = static_cast<DataSetHandle*>(open.result_of(host::key::dataset_handle).as_pointer());
  if (opened == nullptr) return {};
  host::Status status = resort_opened(opened, reference);
  host::Args close;
  close.pointer(host::key::dataset_handle, opened);
  const host::Status closed = host::invoke(manager_, host::method::close, close);
  return status.failed() ? status : closed;
}

host::Status SummaryStep::resort_opened(DataSetHandle* opened, HostAtom& reference) {
  int32_t column = 0, cat_sort = 0;
  VU_TRY(host::find_variable_in(opened, host::atom_text(state_.order_column), &column));
  if (cat_sort_wanted_) VU_TRY(host::find_variable_in(opened, "_CAT_SORT_", &cat_sort));
  if (column == 0) return {};
  DataSetHandle* sorted = cat_sort != 0 ? sort_data_by_two_vars(opened, cat_sort, column, descending_)
                                        : sort_data_by_two_vars(opened, column, 0, descending_);
  if (sorted == nullptr) return host::kUserError;  // the sort has reported its failure
  host::Status status = publish_sorted(sorted, reference);
  const host::Status finished = host::view_finish(sorted);
  return status.failed() ? status : finished;
}

host::Status SummaryStep::publish_sorted(DataSetHandle* sorted, HostAtom& reference) {
  host::Object data;
  host::Args none;
  VU_TRY(host::create_object("rvx", "data", none, data, host::ReleaseStyle::plain, manager_));
  host::Args attach;
  attach.pointer(host::key::dataset_handle, sorted);
  VU_TRY(data.invoke(host::method::attach_data, attach));
  host::Args publish;
  publish.out_object(host::key::positional)
      .object(host::key::data, data.get())
      .atom(host::key::compiled, host::make_atom("base.datastep.table"))
      .atom(host::key::name, host::make_atom("Internal"))
      .atom(host::key::label, host::make_atom("Internal"))
      .result_location(host::key::location, &reference);
  VU_TRY(host::invoke(manager_, host::method::publish, publish));
  host::Args run;
  host::Status status = data.invoke(host::method::run, run);
  if (status.ok()) {
    host::Args commit;
    commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
    status = data.invoke(host::method::commit, commit);
  }
  host::Args take;
  take.object(host::key::positional, publish.result(0).as_object());
  const host::Status taken = host::invoke(manager_, host::method::take_result, take);
  return status.failed() ? status : taken;
}

host::Status SummaryStep::summarize_group(HostAtom reference) {
  if (const int32_t ran = engine_.run(); ran < 0) return ran;
  VU_TRY(engine_.open_results(table_));
  bool end = true;
  double frequency = 0;
  VU_TRY(engine_.first_row(table_, end, frequency));
  if (summary::level_begins(state_.pct_level, by_groups_.begin_view_group())) ++total_index_;
  int32_t rows = 0;
  while (!end) {
    VU_TRY(engine_.row_data(table_, row_));
    VU_TRY(process_row(row_, frequency));
    ++rows;
    VU_TRY(engine_.next_row(table_, end, frequency));
  }
  host::Args commit;
  commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
  VU_TRY(data_.invoke(host::method::commit, commit));
  group_rows_ = rows;
  (void)reference;
  return {};
}

host::Status SummaryStep::by_loop() {
  extents_.reset();
  VU_TRY(summary::set_manager_state(manager_, 1));
  const HostAtom table_class = host::make_atom("base.document.table");
  while (host::view_next_group(state_.input_data)) {
    if (cat_sort_wanted_)
      cat_sort_current_ =
          cat_sort_next_ < cat_sort_maps_.size() ? &cat_sort_maps_[cat_sort_next_++] : nullptr;
    HostAtom reference = nullptr;
    host::Args publish;
    publish.out_object(host::key::positional)
        .object(host::key::data, data_.get())
        .atom(host::key::compiled, table_class)
        .atom(host::key::name, host::make_atom("Summary"))
        .atom(host::key::label, host::make_atom("Summary Data"))
        .result_location(host::key::location, &reference)
        .flag32(host::key::final, 1);
    VU_TRY(host::invoke(manager_, host::method::publish, publish));
    HostObject* output = publish.result(0).as_object();
    group_rows_ = 0;
    host::Status status = summarize_group(reference);
    (void)by_groups_.end_view_group();
    if (output != nullptr) {
      host::Args take;
      take.object(host::key::positional, output);
      const host::Status taken = host::invoke(manager_, host::method::take_result, take);
      if (status.ok()) status = taken;
    }
    if (status.ok() && state_.pct_level == summary::kPctGroup) group_new_unit_ = true;
    if (status.ok() && group_rows_ > 0 && state_.category_order > 3 && state_.order_column != nullptr &&
        reference != nullptr)
      status = resort(reference);
    if (status.ok()) status = result_.add(host::Value::atom(group_rows_ > 0 ? reference : nullptr));
    // The group's last stacks are closed here: the next group starts its own.
    if (extents_flag_ && state_.group_var != 0 && stacking_ && any_bar_) flush_stacks();
    stack_previous_known_ = false;
    const host::Status closed = engine_.close_results();
    VU_TRY(status);
    VU_TRY(closed);
  }
  return {};
}

host::Status SummaryStep::run() {
  VU_TRY(host::object_root(root_));
  VU_TRY(read_plots());
  host::Status status = category_order_pass();
  if (status.ok()) status = set_up();
  if (status.ok()) status = by_loop();
  const host::Status reset = summary::set_manager_state(manager_, 0);
  if (status.ok()) status = reset;
  cat_sort_maps_.clear();
  (void)formatted_values_.reset();
  for (Plot& plot : plots_) (void)plot.totals.reset();
  (void)data_.reset();
  (void)engine_.release();
  return status;
}

}  // namespace

void StackPair::add(double v) {
  used = true;
  if (v >= 0)
    positive = range_safe::held_sum(positive, v);
  else
    negative = negative == kNone ? v : range_safe::held_sum(negative, v);
}

void StackPair::flush(double& low, double& high) {
  if (used) {
    low = std::min(low, negative != kNone ? negative : positive);
    high = std::max(high, positive);
  }
  *this = StackPair{};
}

host::Status data_summarize_plot_data(HostObject* manager, GraphState& state, AxisExtents& extents,
                                      host::List& result_list, int32_t extents_flag,
                                      const SummaryStepTable& table) {
  SummaryStep step(manager, state, extents, result_list, extents_flag, table);
  return step.run();
}
