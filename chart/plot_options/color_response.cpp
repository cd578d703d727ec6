// Plot option group: colouring a plot's marks by a numeric variable (COLORRESPONSE=) or, on
// bar charts and heat maps, by a statistic of it or by the count or percentage of
// observations (COLORSTAT=). Decides the colour statistic, writes the colour reference (a
// range attribute variable, a summary column, the frequency or percent column, or the
// variable), records the summary entry of a coloured summarized chart and sets the title of
// the plot's continuous legend.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/role_writer.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

constexpr GroupAttrMessage kUnknownRangeId{854, 122};
constexpr GroupAttrMessage kRangeMismatch{854, 123};
constexpr GroupAttrTable kAttrMapTable{chart_write_role_variable, opt::mark::name_literals};

// What one colour statistic is called: its word in messages and in COLORSTAT= text, and the
// catalogue entry of its legend title.
struct ColorStatRow {
  int32_t stat;
  std::string_view message_word;
  std::string_view colorstat_word;
  int32_t title_word;
};
constexpr ColorStatRow kColorStats[] = {
    {kColorStatSum, "SUM", "sum", 51},        {kColorStatMean, "MEAN", "mean", 52},
    {kColorStatFrequency, "FREQ", "freq", 1}, {kColorStatPercent, "PCT", "pct", 2},
    {kColorStatMedian, "MEDIAN", "sum", 92},
};
const ColorStatRow& color_stat_row(int32_t stat) {
  for (const ColorStatRow& row : kColorStats)
    if (row.stat == stat) return row;
  return kColorStats[0];
}

bool counts(int32_t stat) { return stat == kColorStatFrequency || stat == kColorStatPercent; }

// What this group decides for one statement.
struct ColorDecision {
  int32_t stat = 0;
  bool by_freq = false;
  bool summary_entry = false;  // a coloured summarized chart records a summary entry
};

void refuse_statistic(ColorDecision& decision) {
  host::message<854, 116>(color_stat_row(decision.stat).message_word);
  decision.stat = 0;
}

ColorDecision decide_statistic(PlotWriteContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  const PlotTypeFlags& type = context.type;
  const bool response = options.holds_variable(opt::plot::slot::colorresponse);
  ColorDecision decision;
  if (type.summarized_chart && options.holds_number(opt::vbar::slot::colorstat)) {
    decision.stat = options.code(opt::vbar::slot::colorstat);
    if (!response && !counts(decision.stat)) {
      refuse_statistic(decision);
    } else {
      decision.summary_entry = true;
    }
  } else if ((type.basic_bar || type.is(PlotKind::heatmap)) &&
             options.holds_number(opt::heatmap::slot::colorstat)) {
    decision.stat = options.code(opt::heatmap::slot::colorstat);
    const ColorStatRow& row = color_stat_row(decision.stat);
    context.out.text(" colorstat=").text(row.stat == decision.stat ? row.colorstat_word : "sum");
    state.color_stat_is_count = decision.stat == kColorStatFrequency ? 1 : 0;
    if (type.basic_bar && counts(decision.stat)) {
      context.out.text(" colorByFreq=true");
      decision.by_freq = true;
      if (response) host::message<854, 127>(row.message_word, std::string_view(context.keyword).substr(0, 9));
    } else if (type.is(PlotKind::heatmap) && !response && !counts(decision.stat)) {
      refuse_statistic(decision);
    }
  } else if (type.summarized_chart && response) {
    decision.stat = kColorStatSum;
    decision.summary_entry = true;
  } else if (type.is(PlotKind::heatmap) && response) {
    context.out.text(" colorstat=sum");
    state.color_stat_is_count = 0;
  }
  return decision;
}

// The colour entry of a summarized chart: after the chart's own entry, with the chart's kind.
int32_t append_color_entry(PlotWriteContext& context, const ColorDecision& decision, int32_t response,
                           int32_t& ordinal) {
  SummaryEntry entry;
  entry.response = response;
  entry.response_axis = 0;
  entry.plot_kind = context.summary_kind;
  entry.stat = decision.stat;
  entry.limits = nullptr;
  entry.label_flag = 0;
  VU_TRY_RESULT(summary_append_entry(context.state, entry, ordinal));
  return 0;
}

// Writes the colour role through the range attribute map of RATTRID= when it applies (the
// key has no attribute variable of another identifier); `plain` writes it otherwise.
template <typename Plain>
int32_t write_through_range_map(PlotWriteContext& context, int32_t variable, std::string_view key,
                                std::string_view name, Plain plain) {
  const GroupAttrRole role{.role = " colorResponse=",
                           .variable = variable,
                           .id = context.rattr_id,
                           .key = key,
                           .unknown_id = &kUnknownRangeId,
                           .mismatch = &kRangeMismatch,
                           .mismatch_name = name,
                           .ids = &GraphState::rattrmap_ids,
                           .references = &GraphState::range_attr_vars,
                           .collect_values = false};
  GroupAttrWay way = GroupAttrWay::plain;
  std::string attr_name;
  VU_TRY_RESULT(tpl_decide_group_attr_way(context.state, kAttrMapTable, role, way, attr_name));
  if (way == GroupAttrWay::mapped)
    return tpl_write_group_attr_role(context.out, context.state, kAttrMapTable, role, way, attr_name);
  return plain();
}

// The colour column of a summarized chart, through a range attribute map when one applies.
int32_t write_summary_color(PlotWriteContext& context, const ColorDecision& decision, int32_t variable,
                            const VarInfo& info) {
  GraphState& state = context.state;
  int32_t ordinal = 0;
  if (const int32_t result = append_color_entry(context, decision, variable, ordinal); result != 0)
    return result;
  const std::string column = summary_column_name(decision.stat, ordinal, host::variable_name(info));
  uint8_t axis_bits = 0;
  VU_TRY_RESULT(register_role_variable(state, variable, info, axis_bits));
  return write_through_range_map(context, variable, tpl_upper_name(column), host::variable_name(info), [&] {
    context.out.text(" ColorResponse=");
    write_variable_name(context.out, state, column, opt::mark::name_literals);
    return 0;
  });
}

// The variable itself, which the renderer reads, through a range attribute map when one applies.
int32_t write_plain_color(PlotWriteContext& context, int32_t variable, const VarInfo& info) {
  GraphState& state = context.state;
  const std::string_view plain_role =
      context.type.is(PlotKind::scatter) ? " MarkerColorGradient=" : " ColorResponse=";
  return write_through_range_map(
      context, variable, tpl_upper_name(host::variable_name(info)), host::variable_name(info),
      [&] { return chart_write_role_variable(context.out, plain_role, variable, state, {}); });
}

void set_title(PlotWriteContext& context, const ColorDecision& decision, const VarInfo& info) {
  GraphState& state = context.state;
  const std::string_view name = host::variable_name(info);
  const std::string_view label = host::variable_label(info);
  if (!context.type.summarized_chart || state.flag(opt::plot::flag::nostatlabel)) {
    state.color_response_name = host::make_atom(name);
    state.color_response_label = label.empty() ? nullptr : host::make_atom(label);
    return;
  }
  const ColorStatRow& row = color_stat_row(decision.stat);
  const std::string title =
      std::string(label.empty() ? name : label) + " (" + catalogue_text(854, row.title_word) + ")";
  state.color_response_name = host::make_atom(title);
  state.color_response_label = nullptr;
}

int32_t write_color_variable(PlotWriteContext& context, const ColorDecision& decision) {
  const int32_t variable = context.options.variable(opt::plot::slot::colorresponse);
  const VarInfo* info = nullptr;
  VU_TRY_RESULT(describe_variable(context.state, variable, info));
  if (info == nullptr) return 1;
  if (!host::is_numeric(*info)) {
    host::message<854, 6>(host::variable_name(*info), std::string_view(" COLORRESPONSE"));
    return 1;
  }
  const int32_t result = context.type.summarized_chart
                             ? write_summary_color(context, decision, variable, *info)
                             : write_plain_color(context, variable, *info);
  if (result != 0) return result;
  set_title(context, decision, *info);
  context.color_response_given = true;
  return 0;
}

// FREQ or PCT without a colour response: the summary step's count or percent column.
int32_t write_count_color(PlotWriteContext& context, const ColorDecision& decision) {
  GraphState& state = context.state;
  const bool percent = decision.stat == kColorStatPercent;
  if (context.type.summarized_chart && !decision.by_freq)
    context.out.text(percent ? " ColorResponse=_PERCENT_" : " ColorResponse=_FREQUENCY_");
  state.color_response_name = host::make_atom(catalogue_text(854, percent ? 2 : 1));
  state.color_response_label = nullptr;
  context.color_response_given = true;
  if (decision.summary_entry) {
    int32_t ordinal = 0;
    return append_color_entry(context, decision, 0, ordinal);
  }
  return 0;
}

}  // namespace

int32_t write_color_response(PlotWriteContext& context) {
  const ColorDecision decision = decide_statistic(context);
  if (context.options.holds_variable(opt::plot::slot::colorresponse) && !decision.by_freq)
    return write_color_variable(context, decision);
  if (decision.stat != 0) return write_count_color(context, decision);
  if (context.type.is(PlotKind::heatmap)) {
    context.state.color_response_name = host::make_atom(catalogue_text(854, 1));
    context.state.color_response_label = nullptr;
    context.color_response_given = true;
  }
  return 0;
}
