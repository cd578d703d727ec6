/*
 * Finishes one summary row at a time before it joins the group's table, and gathers what the axes
 * need from it. process_row works in place in the row buffer: it derives the limits, turns percent
 * statistics into fractions of their unit's total, fills the sort key and then has the table take
 * the row. After that note_tick_value and widen_extents read the same row, so they see its final
 * values. The total index, the previous category and the open stacks carry over between rows, so
 * group percentages and stacked extents rely on equal categories arriving next to each other.
 */
#include "template/data/summary_step_internal.h"

namespace summary_step_detail {

// The total of the current percent unit. The percent pass made one per unit: a total that
// cannot be read, or is not there, is a failure rather than a percentage of 0.
host::Status SummaryStep::total_of(Plot& plot, double& total) const {
  total = 0;
  host::Value value;
  bool found = false;
  // total_index_ starts at 0 and is raised as a unit begins, before this lookup, so the first unit
  // reads entry 1.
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
    // With a format loaded, values are told apart by their formatted text: two raw values that
    // print alike give one tick value, the raw form of the first one met.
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
  // Numbers that print alike count as one too. If 5.1 and 5.2 both print as "5", the second finds
  // a nonzero position and is dropped, while the tick list keeps the unformatted 5.1.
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

// The class values of a row as "name=value" pairs, in the engine's class order and form: a
// text as it stands, a number through its variable's format (BEST without one).
host::Status SummaryStep::class_text(const unsigned char* row, std::string& text) const {
  text.clear();
  for (const ClassColumn& column : class_columns_) {
    // A finished pair holds at least its "=", so text is empty only before the first pair: "a=1,
    // b=x".
    if (!text.empty()) text += ", ";
    std::string value;
    VU_TRY(value_text(row, column, value));
    text.append(column.name).append("=").append(value);
  }
  return {};
}

// A class value as a note names it: a text as it stands, a number through its variable's
// format (BEST without one), without leading and trailing blanks.
host::Status SummaryStep::value_text(const unsigned char* row, const ClassColumn& column,
                                     std::string& text) const {
  std::string value;
  if (column.numeric) {
    host::LoadedFormat format;
    VU_TRY(host::load_format(column.format.empty() ? std::string_view("BEST") : column.format, &format));
    const host::FormatRecord* record = format.record;
    // A width below 1 counts as not given and yields to the format's default, or to 0 without a
    // format record. Decimals follow the same rule, so 0 decimals take the default as well.
    const int32_t width = column.format_width >= 1 ? column.format_width : record ? record->default_width : 0;
    const int32_t decimals = column.format_decimals >= 1 ? column.format_decimals
                             : record                    ? record->default_decimals
                                                         : 0;
    VU_TRY(host::format_number(cell(row, column.offset), width, decimals, format, &value));
  } else {
    value.assign(reinterpret_cast<const char*>(row + column.offset), static_cast<size_t>(column.length));
  }
  // An all-blank value has no first non-blank position and becomes an empty text, so its pair
  // reads "name=".
  const size_t first = value.find_first_not_of(' ');
  text = first == std::string::npos ? std::string_view() : trimmed(std::string_view(value).substr(first));
  return {};
}

// Notes a limit beyond the range of numbers once per response, side and class values.
host::Status SummaryStep::tell_beyond_range(const Plot& plot, bool upper, const unsigned char* row) {
  const VarInfo* info = nullptr;
  VU_TRY(host::get_variable(state_.input_data, plot.response, &info));
  const std::string_view name = host::variable_name(*info);
  std::string classes;
  VU_TRY(class_text(row, classes));
  // One set serves both sides: the key starts with U or L, and a line break parts the response
  // name from the class text. A failed insert means this note was already given.
  if (!beyond_told_.insert(std::string(upper ? "U" : "L").append(name).append("\n").append(classes)).second)
    return {};
  const auto& note = upper ? numbers_.upper_limit_beyond_range : numbers_.lower_limit_beyond_range;
  (void)note(name, std::string_view(classes));
  return {};
}

// Flushing empties the stacks, and an unused stack leaves the extents alone, so a second call in a
// row changes nothing.
void SummaryStep::flush_stacks() {
  for (auto& entry : stacks_) {
    entry[0].flush(extents_.y_min, extents_.y_max);
    entry[1].flush(extents_.y2_min, extents_.y2_max);
  }
}

void SummaryStep::widen_extents(const unsigned char* row) {
  const bool stacked = state_.group_var != 0 && stacking_;
  // A new category closes the stacks of the one before; without this, bars of different categories
  // would be summed into one tall stack. by_loop clears stack_previous_known_ so that the check
  // does not reach across BY groups.
  if (stacked && stack_previous_known_ &&
      !summary::same_category(row + category_offset_, stack_previous_.data(), category_numeric_,
                              category_length_))
    flush_stacks();
  for (size_t i = 0; i < plots_.size(); ++i) {
    Plot& plot = plots_[i];
    if (is_color_statistic(plot.stat) || plot.stat_offset < 0) continue;
    const bool second = plot.axis == 2;
    const uint8_t role = second ? kRoleY2 : kRoleY;
    // A count percentage has its own cell, which process_row has filled by now; the other plots
    // use their statistic's cell.
    const double v =
        cell(row, plot.count_percent && percent_offset_ >= 0 ? percent_offset_ : plot.stat_offset);
    if (plot.has_limit_statistics()) {
      const LimitSpec& limit_spec = *plot.limits;
      // A nonzero spread offset means the limits are worked out from the spread; otherwise the
      // values process_row left in the LimitSpec for this row are used.
      const bool spread = limit_spec.work[kSpreadOffset] != 0;
      double lower = v, upper = v;
      // Both ends start at v and only a requested side moves. With v 10, multiplier 2 and spread
      // 1.5 the range is 7 to 13; with upper limits alone it is 10 to 13.
      if (limit_spec.sides != kLimitsUpper)
        lower = spread ? range_safe::mean_plus(v, -limit_spec.multiplier,
                                               cell(row, limit_spec.work[kSpreadOffset]))
                       : limit_value(limit_spec.lower_column);
      if (limit_spec.sides != kLimitsLower)
        upper = spread ? range_safe::mean_plus(v, limit_spec.multiplier,
                                               cell(row, limit_spec.work[kSpreadOffset]))
                       : limit_value(limit_spec.upper_column);
      // A missing or infinite limit falls back to the statistic, so the axis still covers the
      // marker. The tests below remain necessary because v itself can be missing.
      if (is_missing_value(lower) || std::isinf(lower)) lower = v;
      if (is_missing_value(upper) || std::isinf(upper)) upper = v;
      if (!is_missing_value(lower)) extents_.widen_pair(role, lower, lower);
      if (!is_missing_value(upper)) extents_.widen_pair(role, upper, upper);
    } else if (stacked && plot.kind == kSummaryBar && !is_missing_value(v)) {
      // A stacked bar only adds to its running sum here; the extents see the sum when the stack is
      // flushed.
      stacks_[i][second ? 1 : 0].add(v);
    } else if (!is_missing_value(v)) {
      extents_.widen(role, v);
    }
  }
  std::memcpy(stack_previous_.data(), row + category_offset_, static_cast<size_t>(category_length_));
  stack_previous_known_ = true;
}

host::Status SummaryStep::process_row(unsigned char* row, double frequency) {
  // This must precede the percentages, which read the count from this cell.
  if (state_.include_missing != 0 && count_cell_ >= 0) put_cell(row, count_cell_, frequency);
  for (Plot& plot : plots_) {
    if (plot.limits == nullptr) continue;
    LimitSpec& limit_spec = *plot.limits;
    if (limit_spec.work[kSpreadOffset] != 0) {
      const double mean = cell(row, limit_spec.work[kMeanOffset]);
      const double spread = cell(row, limit_spec.work[kSpreadOffset]);
      // Both limits stay missing when the mean or the spread is missing.
      double upper = module_missing_value(), lower = module_missing_value();
      // A limit beyond the double range is missing with a note, like a statistic the engine
      // cannot represent (a missing mean or spread has had the engine's note already).
      if (!is_missing_value(mean) && !is_missing_value(spread)) {
        upper = range_safe::mean_plus(mean, limit_spec.multiplier, spread);
        lower = range_safe::mean_plus(mean, -limit_spec.multiplier, spread);
        // Both sides are computed whatever was requested, but only a requested side gets a note.
        if (!std::isfinite(upper)) {
          upper = module_missing_value();
          if (limit_spec.sides != kLimitsLower) VU_TRY(tell_beyond_range(plot, true, row));
        }
        if (!std::isfinite(lower)) {
          lower = module_missing_value();
          if (limit_spec.sides != kLimitsUpper) VU_TRY(tell_beyond_range(plot, false, row));
        }
      }
      // The limit columns read these fields when the row is added, so they are renewed for each
      // row before add_row.
      limit_spec.upper_column = std::bit_cast<uint64_t>(upper);
      limit_spec.lower_column = std::bit_cast<uint64_t>(lower);
    } else {
      if (limit_spec.work[kUpperOffset] != 0)
        limit_spec.upper_column = std::bit_cast<uint64_t>(cell(row, limit_spec.work[kUpperOffset]));
      if (limit_spec.work[kLowerOffset] != 0)
        limit_spec.lower_column = std::bit_cast<uint64_t>(cell(row, limit_spec.work[kLowerOffset]));
    }
  }
  // Each run of one category is a percent unit of its own. Rows A, A, B raise the index twice, and
  // a next BY group that starts with B raises it again, because group_new_unit_ overrules the
  // equal category.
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
    // The total is fetched before the value is looked at, so an unreadable total ends the run even
    // where the statistic is missing.
    VU_TRY(total_of(plot, total));
    if (plot.count_percent) {
      if (percent_offset_ < 0 || count_cell_ < 0) continue;
      const double count = cell(row, count_cell_);
      // The total is in units of 2^total_exponent, so the count is scaled down to match: count 12
      // with exponent 2 becomes 3, and over a total of 12 gives 0.25. A total of 0 gives 0 instead
      // of a division by zero.
      put_cell(row, percent_offset_,
               is_missing_value(count) ? module_missing_value()
               : total == 0            ? 0
                                       : std::ldexp(count, -plot.total_exponent) / total);
    } else {
      const double value = cell(row, plot.stat_offset);
      // The fraction replaces the statistic in its own cell; a missing statistic stays missing.
      if (!is_missing_value(value))
        put_cell(row, plot.stat_offset, total == 0 ? 0 : std::ldexp(value, -plot.total_exponent) / total);
    }
  }
  // The sort key stays 0 when this group has no map or the map has no entry for the category.
  if (cat_sort_offset_ >= 0) {
    double sort_value = 0;
    if (cat_sort_current_ != nullptr) {
      // The lookup key is a number for a numeric category, else an atom of the text without
      // trailing blanks; entries in the map have to be keyed the same way to be found.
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
  // The call passes no values: columns take them from the row buffer or their own value pointers,
  // so all cells must be filled by now.
  VU_TRY(data_.invoke(host::method::add_row, add));
  VU_TRY(note_tick_value(row));
  if (extents_flag_) widen_extents(row);
  return {};
}

}  // namespace summary_step_detail
