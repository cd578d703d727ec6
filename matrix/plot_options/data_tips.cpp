// Data tips: TIP=NONE, the tip variables with their roles, or the statistics and roles that
// box plots, heat maps and basic bars name, each with its formats and labels. A tip of a
// summarized chart names a column of the summary table: the chart's own statistic for its
// response, the statistic column of an earlier chart for that chart's response, the
// frequency or percentage of a chart without a response, and otherwise the variable, which
// the summary step carries into the table.
#include <span>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/statement.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/data/collection_values.h"
#include "template/plot/data_tips.h"
#include "template/plot/plot_codes.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

constexpr TipLabelOptions kTipLabels = tpl_tip_label_options<opt::plot::names>;

// The plots whose TIP= is a list of codes, with their option and words.
struct CodedTips {
  PlotKind kind;
  int32_t option;
  std::span<const EnumWord> words;
};
constexpr CodedTips kCodedTips[] = {
    {PlotKind::box, opt::vbox::slot::tip_statistics,
     keyword_words<opt::vbox::names::keyword::tip_statistics, WordCase::upper,
                   kBoxTipRoleWords<opt::vbox::names>>},
    {PlotKind::heatmap, opt::heatmap::slot::tip_roles,
     keyword_words<opt::heatmap::names::keyword::tip_roles, WordCase::upper>},
    {PlotKind::bar_basic, opt::vbarbasic::slot::tip_roles,
     keyword_words<opt::vbarbasic::names::keyword::tip_roles, WordCase::upper,
                   kBarTipRoleWords<opt::vbarbasic::names>>},
};

void refuse_variable_tip_item(std::string_view item) { host::message<msg::matrix::bad_data_tip_item>(item); }
void refuse_coded_tip_item(std::string_view item) { host::message<msg::chart::bad_data_tip_item>(item); }

// The value of one tip role of a summarized chart.
host::Status write_summarized_tip(MatrixPlotContext& context, int32_t variable) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (options.holds_variable(slot::y) && variable == options.variable(slot::y)) {
    if (state.summary_column_name != nullptr)
      write_variable_name(out, state, host::atom_text(state.summary_column_name), opt::mark::name_literals);
    return {};
  }
  std::string column;
  VU_TRY(tpl_summary_column_of(state, variable, column));
  if (!column.empty()) {
    write_variable_name(out, state, column, opt::mark::name_literals);
    return {};
  }
  VU_TRY(matrix_write_role_variable(out, "  ", variable, state, {}));
  VU_TRY(state.plot_carried_vars2.add(host::Value::int32(variable)));
  return {};
}

host::Status write_variable_tips(MatrixPlotContext& context, std::span<const int32_t> variables) {
  GraphState& state = context.state;
  TemplateOut& out = context.out;
  const bool summarized = context.has(kMarkSummarizedChart);
  if (summarized && !state.plot_carried_vars2) VU_TRY(host::List::create(state.plot_carried_vars2));

  std::vector<std::string> roles;
  for (size_t k = 1; k <= variables.size(); ++k) roles.push_back(tpl_tip_role_name(static_cast<int32_t>(k)));
  out.text(" rolename=(");
  for (size_t k = 0; k < variables.size(); ++k) {
    out.text(roles[k]).text("=");
    VU_TRY(summarized ? write_summarized_tip(context, variables[k])
                      : matrix_write_role_variable(out, "  ", variables[k], state, {}));
  }
  std::vector<std::string> listed = roles;
  if (summarized && !context.frequency_column.empty()) {
    // The count or percentage of a chart without a response is a tip of its own.
    listed.push_back(tpl_tip_role_name(static_cast<int32_t>(variables.size() + 1)));
    out.text(listed.back()).text(context.percent_column.empty() ? "= _FREQUENCY_" : "= _PERCENT_");
  }
  out.text(")");
  tpl_write_tip_list(out, listed);
  tpl_write_tip_formats(out, context.options, slot::tipformat, roles, refuse_variable_tip_item);
  tpl_write_tip_labels(out, context.options, kTipLabels, roles, refuse_variable_tip_item);
  return {};
}

void write_coded_tips(MatrixPlotContext& context, const CodedTips& form) {
  const std::vector<std::string> entries = tpl_tip_words(context.options, form.option, form.words);
  tpl_write_tip_list(context.out, entries);
  tpl_write_tip_formats(context.out, context.options, slot::tipformat, entries, refuse_coded_tip_item);
  tpl_write_tip_labels(context.out, context.options, kTipLabels, entries, refuse_coded_tip_item);
}

}  // namespace

host::Status write_no_tips(MatrixPlotContext& context) {
  if (context.state.flag(opt::plot::flag::tip_none)) context.out.text(" tip=none");
  return {};
}

host::Status write_data_tips(MatrixPlotContext& context) {
  for (const CodedTips& form : kCodedTips) {
    if (!context.is(form.kind)) continue;
    if (context.options.given(form.option)) write_coded_tips(context, form);
    return {};
  }
  const OptionSlot* tips = context.options.slot(opt::scatter::slot::tip);
  if (tips == nullptr) return {};
  const std::span<const int32_t> variables = host::slot_read_variables(*tips);
  if (variables.empty()) return {};
  return write_variable_tips(context, variables);
}
