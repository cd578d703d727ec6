/*
 * Turns the response of a summarized chart into the role of a computed column and keeps the graph
 * state in step with it. The planning pass walks the statements and numbers the summary entries;
 * lookups by variable then read that plan, so the plan has to be built before a column is asked
 * for. The role writer and the lookup build names with the same function, so they agree only when
 * given the same statistic and ordinal. The remaining helpers settle what the charts share: one
 * run variable, limits on stacked bars and whether the statistics are frequencies.
 */
#include "template/plot/summary_roles.h"

#include "host/dataset.h"
#include "host/messages.h"
#include "template/plot/color_response.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_codes.h"
#include "template/text/template_out.h"

namespace {

constexpr std::string_view role_text(SummaryRole role) {
  switch (role) {
    case SummaryRole::x: return " X=";
    case SummaryRole::y: return " Y=";
    case SummaryRole::value: return " VALUE=";
  }
  return {};
}

// The response's axis role; a time format makes an axis of no kind yet a time axis (no other
// kind is set here).
void record_time_axis(GraphState& state, SummaryRole role, std::string_view format, uint8_t& axis_bits,
                      const RoleWriterTable& table) {
  if (role == SummaryRole::value) return;
  const int32_t interval = date_format_interval(format);
  const bool x_side = role == SummaryRole::x;
  const int flag = x_side ? table.x2axis_flag : table.y2axis_flag;
  // A negative flag number means the procedure has no such option, so the state is not asked for
  // it and the first axis is taken. With x2axis_flag -1, an X role always lands on axis_kind_x and
  // kRoleX.
  const bool second = flag >= 0 && state.flag(flag);
  uint32_t& kind = x_side ? (second ? state.axis_kind_x2 : state.axis_kind_x)
                          : (second ? state.axis_kind_y2 : state.axis_kind_y);
  // The axis bit is set before the format is looked at, so a response without a date format still
  // marks its axis.
  axis_bits |= x_side ? (second ? kRoleX2 : kRoleX) : (second ? kRoleY2 : kRoleY);
  if (interval == 0) return;
  // Only an unknown kind is replaced; a kind set earlier stays.
  if (kind == kAxisUnknown) kind = kAxisTime;
}

}  // namespace

SummaryRole summary_role_of(std::string_view keyword, std::string_view axis_table,
                            std::string_view axis_table2) {
  if (keyword_begins(keyword, "DOT") || keyword_begins(keyword, "HLIMIT")) return SummaryRole::x;
  if (keyword_begins(keyword, axis_table) || keyword_begins(keyword, axis_table2)) return SummaryRole::value;
  return SummaryRole::y;
}

host::Status tpl_write_summary_role(TemplateOut& out, int32_t response, GraphState& state, SummaryRole role,
                                    std::string_view keyword, int32_t stat, int32_t ordinal,
                                    const RoleWriterTable& table) {
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(state, response, info));
  const std::string_view name = host::variable_name(*info);
  if (!host::is_numeric(*info)) {
    // Both procedures report a character response with the same message. An axis table
    // names its variables by position.
    const bool value = role == SummaryRole::value;
    // Trailing blanks of the keyword are cut off for the message: "ABC  " has its last non-blank
    // at 2, so three characters are kept. A keyword of blanks only gives npos + 1, which wraps to
    // 0, and so an empty name.
    const std::string subject =
        value ? "The " + std::string(keyword.substr(0, keyword.find_last_not_of(' ') + 1)) + " statement"
              : std::string("RESPONSE=");
    host::message<msg::chart::role_needs_number>(
        value ? std::string_view(" VALUE") : std::string_view(" RESPONSE"), std::string_view(subject), name);
    return host::Status::user_error();
  }
  const std::string column = summary_column_name(stat, ordinal, name);

  uint8_t axis_bits = 0;
  VU_TRY(register_role_variable(state, response, *info, axis_bits, false));
  record_time_axis(state, role, host::variable_format_name(*info), axis_bits, table);
  // The bits are stored under the response's own name, not the summary column's, and only after
  // both calls above have added to them.
  if (role != SummaryRole::value) VU_TRY(store_axis_bits(state, name, axis_bits));

  out.text(role_text(role));
  write_variable_name(out, state, column, table.name_literals_mark);

  if (role != SummaryRole::value) {
    const HostAtom column_atom = host::make_atom(column);
    // The first response that qualifies fixes the order column, its source variable and its
    // statistic together; later charts find order_column set and leave all three alone.
    if (orders_by_response(state.category_order) && state.order_column == nullptr) {
      state.order_source_var = host::make_atom(name);
      state.order_column = column_atom;
      state.order_stat = static_cast<uint32_t>(stat);
    }
    // Unlike the order column, this is overwritten by each X or Y response, so the last one
    // written stays.
    state.summary_column_name = column_atom;
  }
  return {};
}

void tpl_fix_run_variable(GraphState& state, const RunVariable& run, int32_t variable) {
  uint32_t& field = state.*run.field;
  // Zero stands for not yet fixed. Naming the same variable again is no conflict and gives no
  // message.
  if (field != 0 && field != static_cast<uint32_t>(variable)) {
    (void)run.differs();
    return;
  }
  field = static_cast<uint32_t>(variable);
}

void tpl_plan_summary_columns(const StatementNode* first, GraphState& state, const SummaryPlanTable& table) {
  // Starting from an empty plan keeps a repeated call from adding the same columns twice.
  state.summary_plan.clear();
  int32_t ordinal = 0;
  for (const StatementNode* statement = first; statement != nullptr; statement = statement->next) {
    const PlotKindRow* row = table.plot_kind(statement);
    if (row == nullptr || !row->has(kMarkSummarizedChart)) continue;
    const StatementOptions options(*statement, table.slot_count);
    // The chart's own entry: its response, or the count or percent without one.
    ++ordinal;
    // The ordinal is already counted, so a chart without a response still uses up a position. If
    // the first chart has none and the second has a response and a colour response, the second's
    // columns get ordinals 2 and 3.
    if (options.holds_variable(table.response_option)) {
      const int32_t stat =
          options.holds_number(table.stat_option) ? options.code(table.stat_option) : kStatSum;
      state.summary_plan.push_back({options.variable(table.response_option), stat, ordinal});
    }
    // Its colour entry follows it.
    const int32_t color_stat =
        tpl_summarized_color_stat(options, table.colorresponse_option, table.colorstat_option);
    // A zero statistic means the chart has no colour entry, so no ordinal may be used for it.
    if (color_stat == 0) continue;
    ++ordinal;
    if (options.holds_variable(table.colorresponse_option))
      state.summary_plan.push_back({options.variable(table.colorresponse_option), color_stat, ordinal});
  }
}

host::Status tpl_summary_column_of(GraphState& state, int32_t variable, std::string& column) {
  column.clear();
  for (const PlannedSummaryColumn& planned : state.summary_plan) {
    // The plan is in statement order with a chart's response ahead of its colour response, so the
    // first match decides when a variable is summarized more than once.
    if (planned.variable != variable) continue;
    const VarInfo* info = nullptr;
    VU_TRY(describe_variable(state, variable, info));
    column = summary_column_name(planned.stat, planned.ordinal, host::variable_name(*info));
    return {};
  }
  return {};
}

bool tpl_limits_on_stacked_bars(const StatementOptions& options, int32_t summary_kind,
                                const StackedBarSlots& slots) {
  if (summary_kind != kSummaryBar || !options.holds_variable(slots.group)) return false;
  // A group without GROUPDISPLAY= counts as stacked; only the cluster code lifts the restriction.
  return !(options.holds_number(slots.group_display) && options.code(slots.group_display) == slots.cluster);
}

host::Status tpl_only_frequencies(GraphState& state, bool& only) {
  only = true;
  int32_t count = 0;
  VU_TRY(collection_count(state.summary_stats, count));
  // Positions in the collection start at 1. The loop ends at the first entry that is not a
  // frequency, and an entry that is not found counts as one; with no entries the result stays
  // true.
  for (int32_t i = 1; i <= count && only; ++i) {
    host::Value value;
    bool found = false;
    VU_TRY(state.summary_stats.get(i, value, found));
    only = found && value.as_int32() == kStatFrequency;
  }
  return host::Status();
}
