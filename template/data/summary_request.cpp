/*
 * Lays out one summary row and asks the summary engine to fill it. Classes, statistics and carried
 * variables each claim a stretch of that row at offset_, request it from the engine and add a
 * matching column to the data object, then move offset_ on. SummaryStep::set_up drives the whole
 * sequence: messages and percent totals first, then panel, category and group classes, statistics,
 * carried variables and the sort column. bind comes last, because only then is the row's size
 * known and can the columns be pointed into it.
 */
#include "template/data/summary_step_internal.h"

namespace {

// The summary engine's statistic for a plot's StatCode.
int32_t engine_statistic(int32_t stat, bool has_response) {
  // A percent asks the engine for its raw sum or, without a response, its row count; set_up
  // obtains the totals it is measured against separately. A code without a case of its own is
  // summed.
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

}  // namespace

namespace summary_step_detail {

// Blanks a variable that becomes a class column out of the carried lists, so that add_carried,
// which skips 0, does not add it a second time. Entries are overwritten rather than removed, which
// keeps list positions: for variable 3 the list 3, 7, 3 becomes 0, 7, 0. It has to run before
// add_carried.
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

// Adds one column to the data object and remembers its name for bind. An offset of 0 or more is a
// place in the summary row, bound once the row is allocated; -1 marks a column whose args already
// carry their own value pointer.
host::Status SummaryStep::column(host::Args& args, std::string_view name, int64_t offset) {
  const HostAtom atom = host::make_atom(name);
  args.atom(host::key::name, atom);
  VU_TRY(data_.invoke(host::method::add_column, args));
  columns_.push_back({atom, offset});
  return {};
}

// The order of these entries matters: panel columns are added first, and place_text and probe_cell
// take the first entries of class_columns_ to be the panel variables.
void SummaryStep::add_class_column(const VarInfo& info, int64_t offset, int32_t length) {
  class_columns_.push_back({std::string(host::variable_name(info)), offset, length, host::is_numeric(info),
                            std::string(host::variable_format_name(info)), info.format_width,
                            info.format_decimals});
}

// Makes the category or the group a class of the summary table and a column of the data object,
// both at the same offset. The caller must have ruled out panel variables, which already have a
// slot.
host::Status SummaryStep::add_class(uint32_t variable, bool is_category) {
  VU_TRY(zero_carried(variable));
  const VarInfo* info = nullptr;
  VU_TRY(host::get_variable(state_.input_data, static_cast<int32_t>(variable), &info));
  VarInfo described = *info;
  const bool numeric = info->type == kVarNumeric;
  // A numeric value takes a full 8 bytes in the row even when the input stores it shorter. The
  // change is made on a copy, so the input's own description stays as it is.
  if (numeric && described.length < 8) described.length = 8;
  host::Args args;
  args.record(host::key::var_info, &described);
  VU_TRY(column(args, host::variable_name(*info), offset_));
  add_class_column(*info, offset_, described.length);
  summary::ClassOrder order{};
  // These fields are set before prepare_category_values runs, since it chooses its path by
  // category_numeric_ and sizes its buffers by category_length_.
  if (is_category) {
    category_numeric_ = numeric;
    category_length_ = described.length;
    category_offset_ = offset_;
    order = summary::category_class_order(state_.category_order);
    VU_TRY(prepare_category_values(*info));
  } else {
    if (state_.group_display == kGroupDisplayCluster || state_.group_display == kGroupDisplayOverlay)
      stacking_ = false;
    order = summary::group_class_order(static_cast<int32_t>(state_.group_order), state_.category_order);
  }
  // Set when either class asks for descending order; an ascending group does not undo a descending
  // category.
  if (order.descending) descending_ = true;
  VU_TRY(
      engine_.add_class(static_cast<int32_t>(variable), order.code, state_.include_missing, table_, offset_));
  // Slots are padded so that the next one starts on a multiple of 8: a character variable of
  // length 10 moves offset_ by 16, which keeps the doubles behind it aligned.
  offset_ += summary::round_up8(described.length);
  return {};
}

// The lists of category values that the summary rows meet, for the tick list, and the
// category's format.
host::Status SummaryStep::prepare_category_values(const VarInfo& info) {
  // Both buffers hold one category value and start as zero bytes.
  stack_previous_.assign(static_cast<size_t>(category_length_), 0);
  group_previous_.assign(static_cast<size_t>(category_length_), 0);
  const std::string_view format_name = host::variable_format_name(info);
  // A format that cannot be loaded is passed over without failing the step, leaving width and
  // decimals as they were. A width or decimals below 1 counts as not given and takes the format's
  // default: with a default width of 12, width 0 gives 12 and width 5 gives 5.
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
      // The list may be created only after collect_values_ has been decided above, because that
      // test reads an existing list as one already filled.
      if (!state_.class_values_num) VU_TRY(host::List::create(state_.class_values_num, root_));
      // In formatted order a second list is made beside the numeric one, but only when the
      // category has a format; otherwise the numeric list stands alone.
      if (state_.category_order == kOrderFormatted && !format_name.empty()) {
        load(format_name, info.format_width, info.format_decimals);
        VU_TRY(host::List::create(formatted_values_, root_));
      }
    } else if (orders_by_response(state_.category_order)) {
      // Ordering by response collects no tick values and needs just a format. A category without
      // one gets BEST with width 6, and the decimals of 0 fall back to that format's default.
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
  // Reached only by the panel procedure with no text list yet, so a list that is already there is
  // neither replaced nor added to.
  collect_values_ = true;
  VU_TRY(host::List::create(state_.class_values_text, root_));
  if (!format_name.empty()) load(format_name, info.format_width, 0);
  return {};
}

// Adds the limit columns of one plot and requests what the limits are computed from.
// variable_handle must belong to the ordinary analysis, as every request here is made on
// analysis_, even for a median plot.
host::Status SummaryStep::add_limits(Plot& plot, int32_t n, int64_t variable_handle) {
  // The plot writer made no limits for bars stacked by a group: every LimitSpec here has
  // its roles in the template.
  LimitSpec& limit_spec = *plot.limits;
  // For a plot of a mean this is the plot's own cell, because add_statistics records latest_mean_
  // just before it calls here.
  limit_spec.work[kMeanOffset] = static_cast<int32_t>(latest_mean_);
  // A side that is not drawn gets no column. The columns made here read from the fields of the
  // LimitSpec and not from the summary row, hence the offset of -1; the LimitSpec must therefore
  // stay at its address while the data object uses them.
  if (limit_spec.sides != kLimitsLower) {
    host::Args args;
    args.int32(host::key::column_type, kTypeDouble)
        .atom(host::key::label,
              host::make_atom(host::catalogue_word(numbers_.upper_label, kLimitLabelCapacity)))
        .pointer(host::key::value_pointer, &limit_spec.upper_column);
    VU_TRY(column(args, limit_upper_column(n), -1));
  }
  if (limit_spec.sides != kLimitsUpper) {
    host::Args args;
    args.int32(host::key::column_type, kTypeDouble)
        .atom(host::key::label,
              host::make_atom(host::catalogue_word(numbers_.lower_label, kLimitLabelCapacity)))
        .pointer(host::key::value_pointer, &limit_spec.lower_column);
    VU_TRY(column(args, limit_lower_column(n), -1));
  }
  const int64_t s = offset_;
  const bool both = limit_spec.sides != kLimitsUpper && limit_spec.sides != kLimitsLower;
  if (limit_spec.limit_stat == kLimitStatClm) {
    // Two-sided confidence limits take two neighbouring cells, the upper one first: with offset_
    // at 40 the upper limit is at 40, the lower at 48, and the next free cell is 56.
    if (both) {
      VU_TRY(engine_.request(analysis_, summary::kUpperClm, variable_handle, s, false));
      VU_TRY(engine_.request(analysis_, summary::kLowerClm, variable_handle, s + 8, false));
      limit_spec.work[kUpperOffset] = static_cast<int32_t>(s);
      limit_spec.work[kLowerOffset] = static_cast<int32_t>(s + 8);
      offset_ = s + 16;
    } else if (limit_spec.sides == kLimitsUpper) {
      // A single side asks for the one-sided statistic, which is a different bound from the same
      // side of a two-sided interval.
      VU_TRY(engine_.request(analysis_, summary::kUpperOneSided, variable_handle, s, false));
      limit_spec.work[kUpperOffset] = static_cast<int32_t>(s);
      offset_ = s + 8;
    } else {
      VU_TRY(engine_.request(analysis_, summary::kLowerOneSided, variable_handle, s, false));
      limit_spec.work[kLowerOffset] = static_cast<int32_t>(s);
      offset_ = s + 8;
    }
    // All limits share one analysis and so one alpha. The first plot with an alpha above 0 sets
    // it; a later plot that differs gets a message and keeps the first: after 0.05, a request for
    // 0.1 is still computed at 0.05.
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
    // Limits by standard error or deviation need one spread value whichever sides are drawn; its
    // offset is kept in work beside that of the mean.
    const int32_t spread = limit_spec.limit_stat == kLimitStatStdErr ? summary::kStdErr : summary::kStdDev;
    VU_TRY(engine_.request(analysis_, spread, variable_handle, s, false));
    limit_spec.work[kSpreadOffset] = static_cast<int32_t>(s);
    offset_ = both ? s + 16 : s + 8;
  }
  return {};
}

// Gives each plot its statistic cell, in plot order. The plot's number, counted from 1, goes into
// the names of its response and limit columns. percent_column_wanted_ must be final before this
// runs.
host::Status SummaryStep::add_statistics() {
  const int32_t pct_decimals = state_.pct_decimals;
  for (size_t i = 0; i < plots_.size(); ++i) {
    Plot& plot = plots_[i];
    const int32_t n = static_cast<int32_t>(i + 1);
    const bool median = is_median(plot.stat);
    int64_t& handle = median ? median_ : analysis_;
    bool& made = median ? median_made_ : analysis_made_;
    // An analysis is made when the first plot needs it, so a step has at most one for medians and
    // one for everything else.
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
      // With the flag set, the statistic is named behind the variable: a response labelled Sales
      // reads Sales (Mean) where the catalogue's word is Mean.
      if (plot.label_flag != 0)
        label_text.append(" (")
            .append(host::catalogue_word(numbers_.stat_labels.*label.label_word, kLabelCapacity))
            .append(")");
      host::Args args;
      args.record(host::key::var_info, &described).atom(host::key::label, host::make_atom(label_text));
      const std::string name = summary_column_name(plot.stat, n, host::variable_name(*info));
      VU_TRY(column(args, name, offset_));
      if (is_percent(plot.stat)) {
        host::Args format;
        format.atom(host::key::column_name, host::make_atom(name))
            .atom(host::key::format, host::make_atom("percentn"))
            .int32(host::key::format_width, percent_format_width(pct_decimals))
            .int32(host::key::format_decimals, pct_decimals);
        // The format is set by column name, so the column has to be added first.
        VU_TRY(data_.invoke(host::method::set_column, format));
      }
    } else if (frequency_column_made_) {
      // Charts without a response share one count. The first of them made the _FREQUENCY_ column;
      // a later one points at the count cell and needs no column or request of its own.
      plot.stat_offset = count_cell_;
      plot.count_percent = is_percent(plot.stat);
      continue;
    } else if (plot.stat == kStatFrequency || plot.stat == kColorStatFrequency || percent_column_wanted_) {
      // The percent cell goes in front of the count: with offset_ at 32, _PERCENT_ takes 32 and
      // _FREQUENCY_ 40. No engine request is made for the percent cell, so percent_offset_ is kept
      // for whoever fills it.
      if (percent_column_wanted_) {
        host::Args percent;
        percent.int32(host::key::column_type, kTypeDouble)
            .atom(host::key::label,
                  host::make_atom(host::catalogue_word(numbers_.percent_label, kLabelCapacity)))
            .atom(host::key::format, host::make_atom("percentn"))
            .int32(host::key::format_width, percent_format_width(pct_decimals))
            .int32(host::key::format_decimals, pct_decimals);
        VU_TRY(column(percent, "_PERCENT_", offset_));
        percent_offset_ = offset_;
        offset_ += 8;
      }
      host::Args frequency;
      frequency.int32(host::key::column_type, kTypeDouble)
          .atom(host::key::label,
                host::make_atom(host::catalogue_word(numbers_.frequency_label, kLabelCapacity)));
      VU_TRY(column(frequency, "_FREQUENCY_", offset_));
      frequency_column_made_ = true;
    }
    plot.count_percent = plot.response == 0 && is_percent(plot.stat);
    int64_t variable_handle = 0;
    VU_TRY(engine_.set_analysis(handle, plot.response, variable_handle, median));
    const int32_t stat = engine_statistic(plot.stat, plot.response != 0);
    // The plot's column was bound to this same offset above. offset_ may move only after the
    // request, or the column would show another cell.
    VU_TRY(engine_.request(handle, stat, variable_handle, offset_, median));
    plot.stat_offset = offset_;
    if (stat == summary::kMean) latest_mean_ = offset_;
    if (stat == summary::kCount) count_cell_ = offset_;
    offset_ += 8;
    if (plot.limits != nullptr) {
      int64_t limit_handle = variable_handle;
      // A handle from the median analysis does not serve for requests on the ordinary one, so the
      // response is registered there as well and the limits use that second handle.
      if (median) VU_TRY(engine_.set_analysis(analysis_, plot.response, limit_handle, false));
      VU_TRY(add_limits(plot, n, limit_handle));
    }
  }
  // Each analysis joins the table once, after the loop has made all its requests.
  if (analysis_made_) VU_TRY(engine_.table_add(table_, analysis_, false));
  if (median_made_) VU_TRY(engine_.table_add(table_, median_, true));
  return {};
}

// Adds the variables that are neither class nor statistic but are needed in the output. The lists
// 5, 0, 7 and 7, 5 give two columns, for 5 and 7. Class variables have been set to 0 by now, so
// this must follow the class set-up.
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
      // The carry group is made with the first variable found; with nothing to carry, neither the
      // group nor the table option below is requested.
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

// Allocates the row and points the columns into it. Nothing may claim space after this, since the
// row has the size offset_ has reached; the minimum of 8 covers an empty layout.
host::Status SummaryStep::bind() {
  row_ = static_cast<unsigned char*>(engine_.allocate(std::max<int64_t>(offset_, 8)));
  if (row_ == nullptr) return host::Status(kStatusOutOfMemory);
  for (const BoundColumn& c : columns_) {
    // Limit columns were given their value pointer when they were added.
    if (c.offset < 0) continue;
    host::Args args;
    args.atom(host::key::column_name, c.name).pointer(host::key::value_pointer, row_ + c.offset);
    VU_TRY(data_.invoke(host::method::set_column, args));
  }
  host::Args end;
  // Closes the column definitions, so every column must have been added and bound before this
  // call.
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
  // The flag only decides whether the level messages come before or after those on FREQ= and
  // WEIGHT=. Either way the level is settled before the totals below are computed from it.
  if (numbers_.percent_checks_first) VU_TRY(check_percent_level());
  if (plots_.size() > 1) {
    if (state_.freq_var != 0) (void)numbers_.freq_with_several_plots();
    if (state_.weight_var != 0) (void)numbers_.weight_with_several_plots();
  }
  VU_TRY(tell_weight_not_used());
  if (!numbers_.percent_checks_first) VU_TRY(check_percent_level());
  VU_TRY(by_groups_.start(state_, numbers_.panel_cells));
  bool first_percent = true;
  for (size_t i = 0; i < plots_.size(); ++i) {
    Plot& plot = plots_[i];
    if (!is_percent(plot.stat)) continue;
    VU_TRY(host::List::create(plot.totals, root_));
    const bool counts = plot.response == 0;
    // Set here, before add_statistics, so that the first chart without a response makes the
    // percent column even if that chart itself shows a frequency.
    if (counts) percent_column_wanted_ = true;
    // Percentages against missing totals would be drawn as 0: the run ends instead.
    VU_TRY(data_compute_percent_totals(manager_, state_, counts ? summary::kCount : summary::kSum,
                                       plot.response, state_.pct_level, plot.totals, plot.total_exponent,
                                       numbers_.panel_cells));
    if (first_percent && state_.pct_level == summary::kPctGraph) total_index_ = 1;
    first_percent = false;
  }
  VU_TRY(engine_.new_table(table_));
  // Panel variables come first because is_panel, asked in the next lines, knows them only once
  // this has run.
  VU_TRY(add_panel_classes());
  if (!is_panel(state_.category_var)) VU_TRY(add_class(state_.category_var, true));
  // A group that is also the category or a panel variable already has its slot and is not added
  // again; as with no group at all, nothing is stacked then.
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
    // No engine request covers this cell; its offset is kept so that the sort value can be written
    // into the row later.
    cat_sort_offset_ = offset_;
    offset_ += 8;
  }
  return bind();
}

// Replaces a percent level that has nothing to refer to by the whole graph: BY percentages in a
// panel without BY tables, and group percentages without a group variable. Since state_ itself is
// changed, the totals and later steps see the corrected level.
host::Status SummaryStep::check_percent_level() {
  if (numbers_.panel_cells && state_.pct_level == summary::kPctBy) {
    int32_t tables = 0;
    VU_TRY(collection_count(state_.by_group_tables, tables));
    if (tables == 0) {
      state_.pct_level = summary::kPctGraph;
      // This message is optional and is called only where the procedure supplies one.
      if (numbers_.by_percent_without_by) (void)(*numbers_.by_percent_without_by)();
    }
  }
  if (state_.pct_level == summary::kPctGroup && state_.group_var == 0) {
    state_.pct_level = summary::kPctGraph;
    (void)numbers_.group_percent_without_group();
  }
  return {};
}

// Answers from panel_offsets_, so it is false for every variable until add_panel_classes has
// filled it, and stays false for a procedure without panel cells.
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
    // Missing values follow the panel's own option here, whereas add_class passes include_missing
    // for the category and the group.
    VU_TRY(engine_.add_class(variable, summary::kClassOrderInternal, state_.panel_missing, table_, offset_));
    add_class_column(*info, offset_, described.length);
    // Appended together with the class column, so entry k of both lists describes the same panel
    // variable.
    panel_offsets_.emplace_back(static_cast<uint32_t>(variable), offset_);
    // set_up does not call add_class for such a category, so the fields it would have set are
    // filled in here. The values then arrive in internal order, as for any panel variable.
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

}  // namespace summary_step_detail
