// What a summarized chart has nothing to draw from, told per BY group and panel cell: a group
// whose summary has no row, and a chart whose statistic no row of the group has. The host's
// summary engine leaves the rows out (FREQ=, WEIGHT=, missing category and group values); the
// words name what can have done it, as far as the charts' options let it.
#include "template/data/summary_step_internal.h"

namespace summary_step_detail {

void SummaryStep::note_drawn(const unsigned char* row) {
  for (Plot& plot : plots_)
    if (!plot.drew && plot.stat_offset >= 0 && !is_missing_value(cell(row, plot.stat_offset)))
      plot.drew = true;
}

host::Status SummaryStep::class_name(uint32_t variable, std::string& name) const {
  const VarInfo* info = nullptr;
  VU_TRY(host::get_variable(state_.input_data, static_cast<int32_t>(variable), &info));
  if (info == nullptr) return host::Status(kStatusNotFound);
  name = host::variable_name(*info);
  return {};
}

// " (BY group b=1; panel cell p=A)", as the host names where it reads: the BY line of the
// step's BY variables, and the panel values of the cell's row. Empty outside both.
host::Status SummaryStep::place_text(const unsigned char* row, std::string& place) const {
  const NothingDrawnMessages& words = numbers_.nothing_drawn;
  place.clear();
  if (places_.by_run) {
    std::string line;
    if (numbers_.panel_cells) {
      // The input's groups are the cells within the BY groups: its first variables are the BY ones.
      for (size_t k = 1; k <= places_.by_variables; ++k) {
        const std::string n = std::to_string(k);
        line += (k > 1 ? ", #BYVAR" : "#BYVAR") + n + "=#BYVAL" + n;
      }
      if (!host::by_substitute(state_.input_data, line)) line.clear();
    } else {
      line = host::by_line_text(state_.input_data);
    }
    if (!line.empty()) place.append(host::catalogue_word(words.by_group)).append(" ").append(line);
  }
  if (numbers_.panel_cells && words.panel_cell) {
    std::string cell_values;
    for (size_t k = 0; k < panel_offsets_.size() && k < class_columns_.size(); ++k) {
      std::string value;
      VU_TRY(value_text(row, class_columns_[k], value));
      cell_values.append(k > 0 ? ", " : "").append(class_columns_[k].name).append("=").append(value);
    }
    if (!cell_values.empty())
      place.append(place.empty() ? "" : "; ")
          .append(host::catalogue_word(*words.panel_cell))
          .append(" ")
          .append(cell_values);
  }
  if (!place.empty()) place = " (" + place + ")";
  return {};
}

// The panel values of the current group, from a summary of the panel variables alone: a group
// whose panel values are missing is no cell (without PANELBY MISSING) and has nothing to tell.
host::Status SummaryStep::probe_cell(bool& is_cell) {
  is_cell = false;
  if (probe_.get() == nullptr) {
    VU_TRY(probe_.create(root_, state_.input_data));
    VU_TRY(probe_.new_table(probe_table_));
    for (const auto& [variable, offset] : panel_offsets_)
      VU_TRY(probe_.add_class(static_cast<int32_t>(variable), summary::kClassOrderInternal, 1, probe_table_,
                              offset));
    probe_row_ = static_cast<unsigned char*>(probe_.allocate(std::max<int64_t>(offset_, 8)));
    if (probe_row_ == nullptr) return host::Status(kStatusOutOfMemory);
    VU_TRY(probe_.prepare());
  }
  VU_TRY(probe_.run());
  VU_TRY(probe_.open_results(probe_table_));
  bool end = true;
  double frequency = 0;
  host::Status read = probe_.first_row(probe_table_, end, frequency);
  if (read.ok() && !end) read = probe_.row_data(probe_table_, probe_row_);
  const host::Status closed = probe_.close_results();
  VU_TRY(read);
  VU_TRY(closed);
  if (end) return {};
  const size_t panels = std::min(panel_offsets_.size(), class_columns_.size());
  is_cell =
      state_.panel_missing != 0 ||
      std::none_of(class_columns_.begin(), class_columns_.begin() + static_cast<ptrdiff_t>(panels),
                   [this](const ClassColumn& column) { return is_missing_class_value(probe_row_, column); });
  return {};
}

// A group without a summary row: FREQ= left out every row, or a missing category or group
// value did (unless MISSING keeps them).
host::Status SummaryStep::tell_no_row(std::string_view place) {
  const NothingDrawnMessages& m = numbers_.nothing_drawn;
  std::vector<std::string> classes;
  if (state_.include_missing == 0) {
    for (const uint32_t variable : {state_.category_var, state_.group_var}) {
      if (variable == 0 || is_panel(variable) ||
          (variable == state_.group_var && state_.group_var == state_.category_var))
        continue;
      VU_TRY(class_name(variable, classes.emplace_back()));
    }
  }
  std::string freq;
  if (state_.freq_var != 0) VU_TRY(class_name(state_.freq_var, freq));
  const std::string_view f = freq;
  if (!freq.empty()) {
    if (classes.empty())
      (void)m.left_by_freq(place, f);
    else if (classes.size() == 1)
      (void)m.left_by_freq_or_class(place, f, classes[0]);
    else
      (void)m.left_by_freq_or_classes(place, f, classes[0], classes[1]);
  } else if (classes.size() == 1) {
    (void)m.left_by_class(place, classes[0]);
  } else if (classes.size() == 2) {
    (void)m.left_by_classes(place, classes[0], classes[1]);
  }
  return {};
}

// Each chart whose statistic is missing in every row of the group, once per statement and
// response: no row has a value of its response, or WEIGHT= leaves out every row that has one.
host::Status SummaryStep::tell_charts_without_values(std::string_view place,
                                                     const std::vector<const Plot*>& charts) {
  const NothingDrawnMessages& m = numbers_.nothing_drawn;
  std::set<std::string> told;
  std::string weight;
  if (state_.weight_var != 0) VU_TRY(class_name(state_.weight_var, weight));
  for (const Plot* chart : charts) {
    const Plot& plot = *chart;
    const std::string_view statement = keyword(plot);
    std::string response;
    VU_TRY(class_name(static_cast<uint32_t>(plot.response), response));
    if (!told.insert(std::string(statement) + "\n" + response).second) continue;
    if (weight.empty())
      (void)m.chart_without_values(statement, response, place);
    else if (is_median(plot.stat) || stat_row(plot.stat).stat == kStatMean)
      // A mean (and a median) is of what weighs: a weight of 0 leaves it nothing.
      (void)m.chart_weights_leave_no_mean(statement, response, place, weight);
    else
      (void)m.chart_weights_leave_nothing(statement, response, place, weight);
  }
  return {};
}

host::Status SummaryStep::tell_nothing_drawn() {
  const bool no_row = group_rows_ == 0;
  std::vector<const Plot*> without_values;
  for (Plot& plot : plots_) {
    if (!no_row && !plot.drew && chart_keyword(plot.kind) != nullptr && plot.response > 0 &&
        !is_color_statistic(plot.stat))
      without_values.push_back(&plot);
    plot.drew = false;  // the next group starts afresh
  }
  if (!no_row && without_values.empty()) return {};
  const unsigned char* row = row_;
  if (no_row && numbers_.panel_cells) {
    bool is_cell = false;
    VU_TRY(probe_cell(is_cell));
    if (!is_cell) return {};
    row = probe_row_;
  }
  std::string place;
  VU_TRY(place_text(row, place));
  return no_row ? tell_no_row(place) : tell_charts_without_values(place, without_values);
}

}  // namespace summary_step_detail
