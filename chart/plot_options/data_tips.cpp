// Plot option groups: no data tips (TIP=NONE, written before the discrete axes), and the data
// tips. A statement names its tips as variables, box statistics,
// heat-map roles or bar roles; the group writes the tip list and the formats and labels
// that go with its entries by position. Tip variables are first given roles of their own
// (" _tipvar%d_"), which in a summarized chart name columns of the summary table.
#include "chart/plot_options/option_groups.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/statement.h"
#include "host/text_util.h"
#include "template/plot/data_tips.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

struct ValueTipForm {
  int32_t option;
  std::span<const EnumWord> names;
};
// Each belongs to other statements; a statement gives at most one of them.
constexpr ValueTipForm kValueTipForms[] = {
    {opt::vbox::slot::tip_statistics, keyword_words<opt::vbox::names::keyword::tip_statistics,
                                                    WordCase::upper, kBoxTipRoleWords<opt::vbox::names>>},
    {opt::heatmap::slot::tip_roles, keyword_words<opt::heatmap::names::keyword::tip_roles, WordCase::upper>},
    {opt::vbarbasic::slot::tip_roles,
     keyword_words<opt::vbarbasic::names::keyword::tip_roles, WordCase::upper,
                   kBarTipRoleWords<opt::vbarbasic::names>>},
};

// A format item of four characters is named upper-cased, from a copy: the parser's record
// stays as it was given.
void refuse_tip_format(std::string_view item) {
  if (item.size() != 4) {
    (void)host::message<msg::chart::bad_data_tip_item>(item);
    return;
  }
  std::string upper(item);
  util_upcase(upper.data(), static_cast<int64_t>(upper.size()));
  (void)host::message<msg::chart::bad_data_tip_item>(std::string_view(upper));
}

void refuse_tip_label(std::string_view item) { (void)host::message<msg::chart::bad_data_tip_item>(item); }

void write_tip_formats(ChartPlotContext& context, std::span<const std::string> names) {
  tpl_write_tip_formats(context.out, context.options, opt::plot::slot::tipformat, names, refuse_tip_format);
}

void write_tip_labels(ChartPlotContext& context, std::span<const std::string> names) {
  tpl_write_tip_labels(context.out, context.options, tpl_tip_label_options<opt::plot::names>, names,
                       refuse_tip_label);
}

// TIP=(variables): one role per variable, then the list.
host::Status write_variable_tips(ChartPlotContext& context, std::span<const int32_t> variables) {
  GraphState& state = context.state;
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  const bool summarized = context.type.has(kMarkSummarizedChart);
  const bool has_response = options.holds_variable(opt::plot::slot::y);
  if (summarized && !state.plot_carried_vars2) VU_TRY(host::List::create(state.plot_carried_vars2));

  std::vector<std::string> names;
  for (size_t k = 1; k <= variables.size(); ++k) names.push_back(tpl_tip_role_name(static_cast<int32_t>(k)));
  // A tip role that fails leaves its entry empty; the list is finished and the statement fails.
  bool failed = false;
  out.text(" rolename=(");
  for (size_t k = 0; k < variables.size(); ++k) {
    const int32_t variable = variables[k];
    out.text(names[k]).text("=");
    if (summarized && has_response && variable == options.variable(opt::plot::slot::y)) {
      if (state.summary_column_name != nullptr)
        write_variable_name(out, state, host::atom_text(state.summary_column_name), opt::mark::name_literals);
      continue;
    }
    // The response of another chart is in the summary table under its statistic column.
    if (summarized) {
      std::string column;
      const host::Status result = tpl_summary_column_of(state, variable, column);
      if (result.host_failure()) return result;
      if (result.failed()) failed = true;
      if (!column.empty()) {
        write_variable_name(out, state, column, opt::mark::name_literals);
        continue;
      }
    }
    const host::Status role = chart_write_role_variable(out, "  ", variable, state, {});
    if (role.host_failure()) return role;
    if (role.failed()) failed = true;
    if (summarized) VU_TRY(state.plot_carried_vars2.add(host::Value::int32(variable)));
  }
  std::vector<std::string> listed = names;
  if (summarized && !has_response) {
    // The count or percent of a summarized chart without response is a tip of its own.
    listed.push_back(tpl_tip_role_name(static_cast<int32_t>(variables.size() + 1)));
    const bool percent = options.code(opt::vbar::slot::stat) == kStatPercent;
    out.text(listed.back()).text(percent ? "= _PERCENT_" : "= _FREQUENCY_");
  }
  out.text(")");
  tpl_write_tip_list(out, listed);
  write_tip_formats(context, names);
  write_tip_labels(context, names);
  // A role refused along the way was reported by the role writer.
  return failed ? host::Status::user_error() : host::Status();
}

// TIP=(values) of box plots, heat maps and basic bars: the list of the named entries.
void write_value_tips(ChartPlotContext& context, const ValueTipForm& form) {
  const std::vector<std::string> names = tpl_tip_words(context.options, form.option, form.names);
  tpl_write_tip_list(context.out, names);
  write_tip_formats(context, names);
  write_tip_labels(context, names);
}

}  // namespace

host::Status write_no_tips(ChartPlotContext& context) {
  if (context.state.flag(opt::plot::flag::tip_none)) context.out.text(" tip=none");
  return {};
}

host::Status write_data_tips(ChartPlotContext& context) {
  if (const OptionSlot* slot = context.options.slot(opt::plot::slot::tip)) {
    const std::span<const int32_t> variables = host::slot_read_variables(*slot);
    if (!variables.empty()) return write_variable_tips(context, variables);
    return {};
  }
  for (const ValueTipForm& form : kValueTipForms) {
    if (!context.options.given(form.option)) continue;
    write_value_tips(context, form);
    break;
  }
  return {};
}
