/*
 * Turns the colour options of one plot statement into template text and into state that outlives
 * the statement. ColorWriter first settles the statistic, which can already write colorstat= or
 * colorByFreq=, and then writes the colour variable, a count or percent colour, or just a legend
 * title. A summarized chart also appends a summary entry, and this has to happen before its colour
 * column is named, because the name is built from the entry's position. The methods share the
 * result record, so stat and by_freq steer the later steps as well as informing the caller.
 */
#include "template/plot/color_response.h"

#include <string>

#include "host/dataset.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/data/summary_entries.h"
#include "template/plot/group_attribute_maps.h"
#include "template/text/template_out.h"

namespace {

// Longest legend title of a count or percent colour.
constexpr size_t kTitleCapacity = 256;

// What one colour statistic is called: its word in messages and in COLORSTAT= text, and
// its legend-title word.
struct ColorStatRow {
  int32_t stat;
  std::string_view message_word;
  std::string_view colorstat_word;
  host::CatalogueWord StatisticWords::*title_word;
};
constexpr ColorStatRow kColorStats[] = {
    {kColorStatSum, "SUM", "sum", &StatisticWords::sum},
    {kColorStatMean, "MEAN", "mean", &StatisticWords::mean},
    {kColorStatFrequency, "FREQ", "freq", &StatisticWords::frequency},
    {kColorStatPercent, "PCT", "pct", &StatisticWords::percent},
    {kColorStatMedian, "MEDIAN", "sum", &StatisticWords::median},
};
// A code that matches no row gets the SUM row, so the reference is always valid. A caller that
// must know whether the code was found compares row.stat with it.
const ColorStatRow& color_stat_row(int32_t stat) {
  for (const ColorStatRow& row : kColorStats)
    if (row.stat == stat) return row;
  return kColorStats[0];
}

// These two statistics count observations, so they need no colour response; the others are
// computed from a variable's values.
bool counts(int32_t stat) { return stat == kColorStatFrequency || stat == kColorStatPercent; }

// One statement's writing.
class ColorWriter {
 public:
  ColorWriter(TemplateOut& out, GraphState& state, const StatementOptions& options,
              const ColorResponseTable& table, const ColorResponsePlot& plot, ColorResponseResult& result)
      : out_(out), state_(state), options_(options), table_(table), plot_(plot), result_(result) {
    // Without a row the four kind flags stay false, and the plot is treated as an ordinary one
    // coloured by a variable.
    const PlotKindRow* row = plot.row;
    summarized_ = row != nullptr && row->has(kMarkSummarizedChart);
    basic_bar_ = row != nullptr && row->has(kMarkBasicBar);
    heatmap_ = row != nullptr && row->is(PlotKind::heatmap);
    scatter_ = row != nullptr && row->is(PlotKind::scatter);
    response_ = options.holds_variable(table.colorresponse_option);
  }

  host::Status write() {
    // Has to run first: the branches below depend on the stat and by_freq it sets, and
    // write_count_color on its summary_entry_.
    decide_statistic();
    // A basic bar coloured by count or percent passes over its colour response here and takes the
    // count path instead.
    if (response_ && !result_.by_freq) return write_color_variable();
    if (result_.stat != 0) return write_count_color();
    // A heat map left with neither response nor statistic, for example after MEAN was refused,
    // still gets the frequency title.
    if (heatmap_) set_title(title_word(table_.title_words.frequency), nullptr);
    return {};
  }

 private:
  static std::string title_word(host::CatalogueWord word, size_t capacity = kTitleCapacity) {
    return std::string(host::catalogue_word(word, capacity));
  }

  void set_title(std::string_view name, HostAtom label) {
    state_.color_response_name = host::make_atom(name);
    state_.color_response_label = label;
    result_.legend = true;
  }

  void refuse_statistic() {
    // The message goes first because its word is looked up from result_.stat, which the next line
    // clears. With 0 there, write() goes on as if no statistic had been given.
    table_.statistic_refused(color_stat_row(result_.stat).message_word);
    result_.stat = 0;
  }

  // Three cases are tried in order: a summarized chart with a response or COLORSTAT=, a basic bar
  // or heat map with COLORSTAT=, and a heat map with a response alone. Any other plot keeps stat 0
  // and writes nothing here.
  void decide_statistic() {
    if (summarized_ && (response_ || options_.holds_number(table_.summarized_colorstat_option))) {
      result_.stat = tpl_summarized_color_stat(options_, table_.colorresponse_option,
                                               table_.summarized_colorstat_option);
      summary_entry_ = result_.stat != 0;
      if (!summary_entry_) {
        // The helper gave 0, so the code is read again to name it in the message: MEAN without a
        // response comes back as 0, is read again as MEAN, reported, and set back to 0.
        result_.stat = options_.code(table_.summarized_colorstat_option);
        refuse_statistic();
      }
    } else if ((basic_bar_ || heatmap_) && options_.holds_number(table_.heatmap_colorstat_option)) {
      result_.stat = options_.code(table_.heatmap_colorstat_option);
      const ColorStatRow& row = color_stat_row(result_.stat);
      out_.text(" colorstat=").text(row.stat == result_.stat ? row.colorstat_word : "sum");
      // Whole numbers are asked for under FREQ alone; a percentage can have a fraction.
      table_.count_legend(state_, result_.stat == kColorStatFrequency);
      if (basic_bar_ && counts(result_.stat)) {
        out_.text(" colorByFreq=true");
        result_.by_freq = true;
        // The keyword is cut to nine characters for the message; a shorter one goes in whole.
        if (response_) table_.response_ignored(row.message_word, plot_.keyword.substr(0, 9));
      } else if (heatmap_ && !response_ && !counts(result_.stat)) {
        refuse_statistic();
      }
    } else if (heatmap_ && response_) {
      // The sum is written out, but result_.stat stays 0; write() still reaches the variable
      // because it tests the response first.
      out_.text(" colorstat=sum");
      table_.count_legend(state_, false);
    }
  }

  // The colour entry of a summarized chart: one entry in every summary list, after the
  // chart's own, with the chart's kind and no limits, so that the lists stay parallel and
  // the limit columns of later charts keep their numbers.
  host::Status append_entry(int32_t response, int32_t& ordinal) {
    // The owner appends the entry itself, so the ordinal is read back from the list length
    // afterwards: with three entries before, it is 4. This relies on the owner appending exactly
    // one.
    if (plot_.append_entry != nullptr) {
      VU_TRY(plot_.append_entry(plot_.owner, response, result_.stat));
      VU_TRY(summary_entry_count(state_, ordinal));
      return {};
    }
    SummaryEntry entry;
    entry.response = response;
    entry.response_axis = 0;
    // The row needs no null test: entries are appended for summarized charts alone, and that flag
    // is set only from a row that exists.
    entry.plot_kind = plot_.row->summary_kind;
    entry.stat = result_.stat;
    entry.limits = nullptr;
    entry.label_flag = 0;
    VU_TRY(summary_append_entry(state_, entry, ordinal));
    return {};
  }

  // Writes the colour through the range attribute map of RATTRID= when it applies (the key
  // has no attribute variable of another identifier); `plain` writes it otherwise.
  template <typename Plain>
  host::Status write_through_range_map(int32_t variable, std::string_view key, std::string_view name,
                                       Plain plain) {
    const GroupAttrTable attr_table{table_.write_role, table_.name_literals_mark};
    const GroupAttrRole role{.role = " colorResponse=",
                             .variable = variable,
                             .id = plot_.rattr_id,
                             .key = key,
                             .unknown_id = &table_.unknown_range_id,
                             .mismatch = &table_.range_mismatch,
                             .mismatch_name = name,
                             .ids = &GraphState::rattrmap_ids,
                             .references = &GraphState::range_attr_vars,
                             .collect_values = false};
    GroupAttrWay way = GroupAttrWay::plain;
    std::string attr_name;
    VU_TRY(tpl_decide_group_attr_way(state_, attr_table, role, way, attr_name));
    // Each way other than mapped ends in plain(), so the colour is written even when the map does
    // not apply.
    if (way == GroupAttrWay::mapped)
      return tpl_write_group_attr_role(out_, state_, attr_table, role, way, attr_name);
    return plain();
  }

  // The colour column that the summary step makes for the entry appended here.
  host::Status write_summary_color(int32_t variable, const VarInfo& info) {
    int32_t ordinal = 0;
    // The entry comes first because its ordinal goes into the column name, which is both the key
    // of the range map and the text written below.
    VU_TRY(append_entry(variable, ordinal));
    const std::string column = summary_column_name(result_.stat, ordinal, host::variable_name(info));
    uint8_t axis_bits = 0;
    VU_TRY(register_role_variable(state_, variable, info, axis_bits));
    // The lambda captures locals by reference, which works because it is called before this method
    // returns.
    return write_through_range_map(variable, tpl_upper_name(column), host::variable_name(info), [&] {
      out_.text(" ColorResponse=");
      write_variable_name(out_, state_, column, table_.name_literals_mark);
      return host::Status();
    });
  }

  // The variable itself, which the renderer reads.
  host::Status write_plain_color(int32_t variable, const VarInfo& info) {
    const std::string_view role = scatter_ ? " MarkerColorGradient=" : " ColorResponse=";
    // The key is the variable's own name in upper case, as no summary column stands in for it
    // here.
    return write_through_range_map(variable, tpl_upper_name(host::variable_name(info)),
                                   host::variable_name(info),
                                   [&] { return table_.write_role(out_, role, variable, state_, {}); });
  }

  // A summarized chart names the statistic after the variable's label, unless NOSTATLABEL
  // is given; any other plot shows the variable's name and label.
  void set_variable_title(const VarInfo& info) {
    const std::string_view name = host::variable_name(info);
    const std::string_view label = host::variable_label(info);
    if (!summarized_ || state_.flag(table_.nostatlabel_flag)) {
      set_title(name, label.empty() ? nullptr : host::make_atom(label));
      return;
    }
    const host::CatalogueWord word = table_.title_words.*(color_stat_row(result_.stat).title_word);
    // The label, or the name if there is no label, is followed by the statistic in brackets: label
    // "Height" and the word "Mean" give "Height (Mean)". The capacity limits the statistic's word,
    // not the label.
    const std::string title = std::string(label.empty() ? name : label) + " (" +
                              title_word(word, table_.statistic_title_capacity) + ")";
    set_title(title, nullptr);
  }

  host::Status write_color_variable() {
    const int32_t variable = options_.variable(table_.colorresponse_option);
    const VarInfo* info = nullptr;
    VU_TRY(describe_variable(state_, variable, info));
    // The type is tested before any summary entry is appended, so a refused character variable
    // adds none.
    if (!host::is_numeric(*info)) {
      (void)table_.character_refused(kColorResponseRole, kColorResponseOption, host::variable_name(*info));
      return host::Status::user_error();
    }
    // The title is set after the colour has been written, so a failure here leaves no legend title
    // for this variable.
    VU_TRY(summarized_ ? write_summary_color(variable, *info) : write_plain_color(variable, *info));
    set_variable_title(*info);
    return {};
  }

  // FREQ or PCT without a colour response: the summary step's count or percent column.
  host::Status write_count_color() {
    const bool percent = result_.stat == kColorStatPercent;
    // For basic bars and heat maps decide_statistic has already written the statistic, so a column
    // is named for summarized charts alone.
    if (summarized_ && !result_.by_freq)
      out_.text(percent ? " ColorResponse=_PERCENT_" : " ColorResponse=_FREQUENCY_");
    set_title(title_word(percent ? table_.title_words.percent : table_.title_words.frequency), nullptr);
    if (!summary_entry_) return {};
    int32_t ordinal = 0;
    // Response 0 marks an entry that belongs to no variable. The ordinal is dropped because the
    // column names written above are fixed.
    return append_entry(0, ordinal);
  }

  // The references are borrowed from the caller, so a writer must not outlive the call that made
  // it.
  TemplateOut& out_;
  GraphState& state_;
  const StatementOptions& options_;
  const ColorResponseTable& table_;
  const ColorResponsePlot& plot_;
  ColorResponseResult& result_;
  bool summarized_ = false;
  bool basic_bar_ = false;
  bool heatmap_ = false;
  bool scatter_ = false;
  bool response_ = false;
  bool summary_entry_ = false;  // a coloured summarized chart appends a summary entry
};

}  // namespace

int32_t tpl_summarized_color_stat(const StatementOptions& options, int32_t colorresponse_option,
                                  int32_t colorstat_option) {
  const bool response = options.holds_variable(colorresponse_option);
  if (!options.holds_number(colorstat_option)) return response ? kColorStatSum : 0;
  const int32_t stat = options.code(colorstat_option);
  // FREQ passes with or without a response; MEAN passes with one and becomes 0 without.
  return response || counts(stat) ? stat : 0;
}

host::Status tpl_write_color_response(TemplateOut& out, GraphState& state, const StatementOptions& options,
                                      const ColorResponseTable& table, const ColorResponsePlot& plot,
                                      ColorResponseResult& result) {
  // The writer sets by_freq and legend to true but never back to false, so a reused record has to
  // be cleared here.
  result = {};
  return ColorWriter(out, state, options, table, plot, result).write();
}
