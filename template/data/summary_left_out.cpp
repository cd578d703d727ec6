// What the step's options leave out of the rows it reads, told once per step: WEIGHT= that no
// chart applies (a chart without a response counts rows, which no weight changes; the host
// tells what the weights do where a statistic applies them) or that only some charts apply,
// named before the host's count of what it leaves out, and the rows a missing category
// or group value leaves out, with the statement whose MISSING option keeps them. The host
// counts what FREQ= and WEIGHT= leave out; a missing panel value is counted where the panel
// procedure forms its cells.
#include "template/data/summary_step_internal.h"

namespace summary_step_detail {

std::string_view SummaryStep::keyword(const Plot& plot) const {
  const ChartKeyword* row = chart_keyword(plot.kind);
  if (row == nullptr) return {};
  return places_.horizontal ? row->horizontal : row->vertical;
}

host::Status SummaryStep::tell_weight_not_used() {
  if (state_.weight_var == 0) return {};
  // The keywords of the charts that apply the weights (a statistic of their response) and of
  // those that count rows.
  std::vector<std::string_view> applying, counting;
  for (const Plot& plot : plots_) {
    const std::string_view word = keyword(plot);
    std::vector<std::string_view>& charts = plot.response != 0 ? applying : counting;
    if (!word.empty() && std::find(charts.begin(), charts.end(), word) == charts.end())
      charts.push_back(word);
  }
  // Where every chart applies them, the host's count of what they leave out says it all.
  if (counting.empty()) return {};
  std::string weight;
  VU_TRY(class_name(state_.weight_var, weight));
  const std::vector<std::string_view>& named = applying.empty() ? counting : applying;
  std::string charts;
  for (size_t k = 0; k < named.size(); ++k)
    charts.append(k == 0 ? "" : k + 1 == named.size() ? " and " : ", ").append(named[k]);
  if (applying.empty())
    (void)(named.size() == 1 ? numbers_.weight_not_used(weight, charts)
                             : numbers_.weight_not_used_by_charts(weight, charts));
  else
    (void)(named.size() == 1 ? numbers_.weight_used_by_chart(weight, charts)
                             : numbers_.weight_used_by_charts(weight, charts));
  return {};
}

// The category and the group variable, unless MISSING keeps their missing values or they are
// panel variables (whose cells the panel procedure counts).
host::Status SummaryStep::start_missing_count() {
  missing_rows_.clear();
  all_rows_ = 0;
  if (state_.include_missing != 0) return {};
  int64_t offset = 0;
  for (const uint32_t variable : {state_.category_var, state_.group_var}) {
    if (variable == 0 || is_panel(variable) ||
        std::any_of(missing_rows_.begin(), missing_rows_.end(),
                    [variable](const MissingRows& counted) { return counted.variable == variable; }))
      continue;
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(state_.input_data, static_cast<int32_t>(variable), &info));
    if (info == nullptr) return host::Status(kStatusNotFound);
    const bool numeric = host::is_numeric(*info);
    const int32_t length = numeric ? 8 : std::max(info->length, 1);
    if (!missing_count_.get()) {
      VU_TRY(missing_count_.create(root_, state_.input_data));
      VU_TRY(missing_count_.new_table(missing_table_));
    }
    VU_TRY(missing_count_.add_class(static_cast<int32_t>(variable), summary::kClassOrderInternal, 1,
                                    missing_table_, offset));
    missing_rows_.push_back(
        {variable, {std::string(host::variable_name(*info)), offset, length, numeric, {}, 0, 0}});
    offset += summary::round_up8(length);
  }
  if (missing_rows_.empty()) return {};
  missing_row_ = static_cast<unsigned char*>(missing_count_.allocate(std::max<int64_t>(offset, 8)));
  if (missing_row_ == nullptr) return host::Status(kStatusOutOfMemory);
  return missing_count_.prepare();
}

// The current BY group's (or panel cell's) rows, and those whose value is missing.
host::Status SummaryStep::count_missing_rows() {
  if (missing_rows_.empty()) return {};
  VU_TRY(missing_count_.run());
  VU_TRY(missing_count_.open_results(missing_table_));
  bool end = true;
  double rows = 0;
  host::Status read = missing_count_.first_row(missing_table_, end, rows);
  while (read.ok() && !end) {
    read = missing_count_.row_data(missing_table_, missing_row_);
    if (!read.ok()) break;
    all_rows_ += rows;
    for (MissingRows& counted : missing_rows_)
      if (is_missing_class_value(missing_row_, counted.column)) counted.rows += rows;
    read = missing_count_.next_row(missing_table_, end, rows);
  }
  const host::Status closed = missing_count_.close_results();
  VU_TRY(read);
  return closed;
}

// Once per step and variable, after the last group.
void SummaryStep::tell_missing_rows() {
  std::string_view statement;
  for (const Plot& plot : plots_)
    if (statement.empty()) statement = keyword(plot);
  if (statement.empty()) return;
  for (const MissingRows& counted : missing_rows_) {
    if (counted.rows == 0) continue;
    (void)numbers_.missing_value_leaves_out(counted.column.name,
                                            std::to_string(static_cast<uint64_t>(counted.rows)),
                                            std::to_string(static_cast<uint64_t>(all_rows_)), statement);
  }
}

}  // namespace summary_step_detail
