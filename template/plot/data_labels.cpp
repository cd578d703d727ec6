#include "template/plot/data_labels.h"

#include <string>

#include "host/dataset.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/data/collection_values.h"
#include "template/data/summary_entries.h"
#include "template/plot/summary_roles.h"
#include "template/text/template_out.h"

namespace {

bool has(const PlotKindRow* row, PlotMark mark) { return row != nullptr && row->has(mark); }
bool is(const PlotKindRow* row, PlotKind kind) { return row != nullptr && row->is(kind); }

// The statistic and the position in the summary lists of a summarized chart's label column.
struct LabelColumn {
  int32_t stat = kStatSum;
  int32_t ordinal = 0;
};

// The colour column when DATALABEL= names the colour response, else the chart's statistic.
host::Status label_statistic(GraphState& state, const StatementOptions& options, const DataLabelTable& table,
                             const DataLabelPlot& plot, LabelColumn& label) {
  const int32_t colour = options.variable(table.colorresponse_option);
  if (colour != 0 && plot.color_response && options.variable(table.label_option) == colour &&
      state.summary_responses) {
    int32_t count = 0;
    VU_TRY(summary_entry_count(state, count));
    const int32_t colour_stat =
        options.holds_number(table.colorstat_option) ? options.code(table.colorstat_option) : kColorStatSum;
    label = {plain_statistic(colour_stat), count};
    return {};
  }
  label = {options.holds_number(table.stat_option) ? options.code(table.stat_option) : kStatSum,
           plot.summary_ordinal};
  return {};
}

void write_column(TemplateOut& out, const GraphState& state, const DataLabelTable& table,
                  std::string_view column) {
  out.text(" DataLabel=");
  write_variable_name(out, state, column, table.name_literals_mark);
}

// DATALABEL=variable. On a summarized chart it shows a summary column when the summary
// step makes one for the variable (this chart's response or colour response, or that of
// another chart, before or after this one); any other variable is carried into the summary
// table as it is, under its own name.
host::Status write_label_variable(TemplateOut& out, GraphState& state, const StatementOptions& options,
                                  const DataLabelTable& table, const DataLabelPlot& plot,
                                  const LabelColumn& label) {
  const int32_t variable = options.variable(table.label_option);
  const bool summarized = has(plot.row, kMarkSummarizedChart);
  const bool own_column = variable == options.variable(table.response_option) ||
                          (plot.color_response && variable == options.variable(table.colorresponse_option));
  std::string column;
  if (summarized && own_column) {
    const VarInfo* info = nullptr;
    VU_TRY(describe_variable(state, variable, info));
    column = summary_column_name(label.stat, label.ordinal, host::variable_name(*info));
  } else if (summarized) {
    VU_TRY(tpl_summary_column_of(state, variable, column));
  }
  if (!column.empty()) {
    write_column(out, state, table, column);
    return {};
  }
  VU_TRY(table.write_role(out, " DataLabel=", variable, state, {}));
  if (summarized && state.plot_carried_vars)
    VU_TRY(state.plot_carried_vars.add(host::Value::int32(variable)));
  return {};
}

}  // namespace

void tpl_write_histogram_label_type(TemplateOut& out, const StatementOptions& options,
                                    const DataLabelTable& table) {
  const std::string_view word =
      enum_word_of(table.histogram_label_words, options.code(table.histogram_label_option));
  out.text(" DataLabelType=")
      .text(options.given(table.histogram_label_option) && !word.empty() ? word : "Auto");
}

host::Status tpl_write_data_label_column(TemplateOut& out, GraphState& state, const StatementOptions& options,
                                         const DataLabelTable& table, const DataLabelPlot& plot) {
  const PlotKindRow* row = plot.row;
  const bool summarized = has(row, kMarkSummarizedChart);
  const bool bar_chart = has(row, kMarkBarChart);
  const bool basic_bar = has(row, kMarkBasicBar);
  LabelColumn label;
  if (summarized) VU_TRY(label_statistic(state, options, table, plot, label));
  if (options.holds_variable(table.label_option))
    return write_label_variable(out, state, options, table, plot, label);
  const bool line_or_dot = has(row, kMarkSummarizedLine) || is(row, PlotKind::dot);
  if (plot.response_name.empty() || !options.holds_variable(table.response_option)) {
    if (line_or_dot) {
      out.text(label.stat == kStatPercent ? " DataLabel=_PERCENT_" : " DataLabel=_FREQUENCY_");
    } else if (bar_chart && !has(row, kMarkOwnDataBar) && !basic_bar) {
      out.text(" DataLabelType=auto");
    } else if (basic_bar) {
      out.text(" barLabel=TRUE");
    }
    return {};
  }
  if (summarized) {
    if (bar_chart) {
      out.text(" DataLabelType=auto");
    } else {
      write_column(out, state, table, summary_column_name(label.stat, label.ordinal, plot.response_name));
    }
  } else if (!is(row, PlotKind::waterfall) && !basic_bar) {
    write_column(out, state, table, plot.response_name);
  } else {
    out.text(" barLabel=TRUE");
  }
  return {};
}

void tpl_write_data_label_fit_and_split(TemplateOut& out, const GraphState& state,
                                        const StatementOptions& options, const DataLabelTable& table,
                                        const PlotKindRow* row) {
  const bool basic_bar = has(row, kMarkBasicBar);
  const bool policy = options.holds_number(table.fit_policy_option);
  if (policy) {
    const std::string_view word = enum_word_of(table.fit_policy_words, options.code(table.fit_policy_option));
    if (!word.empty()) out.text(basic_bar ? " barLabelFitPolicy=" : " dataLabelFitPolicy=").text(word);
  }
  if (!options.given(table.split_char_option)) return;
  if (!has(row, kMarkBarChart)) {
    out.text(" DataLabelSplit=true");
  } else if (!policy) {
    out.text(" DataLabelFitPolicy=splitalways");
  }
  out.text(" DataLabelSplitChar=").quoted_text(options.text(table.split_char_option));
  if (state.flag(table.splitcharnodrop_flag)) out.text(" DataLabelSplitCharDrop=false");
  write_enum_word_row(out, options,
                      {table.split_justify_option, "DataLabelSplitJustify", table.split_justify_words});
}
