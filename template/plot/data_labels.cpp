/*
 * Writes the data-label options of a plot in two separate steps, the labels themselves and their
 * position. For the labels, label_statistic settles which summary column a summarized chart shows,
 * write_label_column picks the option and column to write, and write_fit_and_split adds how labels
 * are fitted and split. The step relies on what earlier writing left in the context and the state:
 * the response name, the chart's summary ordinal, whether there is a colour legend, and the
 * summary lists. Histograms leave this path early, with just a label type.
 */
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

// The statistic and the position in the summary lists of a summarized chart's label column.
struct LabelColumn {
  int32_t stat = kStatSum;
  int32_t ordinal = 0;
};

// The colour column when DATALABEL= names the colour response, else the chart's statistic.
host::Status label_statistic(PlotWriteContext& context, const DataLabelTable& table, LabelColumn& label) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  const int32_t colour = options.variable(table.colorresponse_option);
  // The test against 0 matters: with neither option given both variables would be 0 and would seem
  // to match.
  if (colour != 0 && context.color_legend && options.variable(table.label_option) == colour &&
      state.summary_responses) {
    // The list length serves as the ordinal because the colour entry is the last one at this
    // point: with the chart's own entry third and the colour fourth, it is 4. Labels therefore
    // have to be written after the colour and before another chart appends.
    int32_t count = 0;
    VU_TRY(summary_entry_count(state, count));
    // Falls back to the sum just as tpl_summarized_color_stat does, so label and colour agree on
    // the statistic.
    const int32_t colour_stat =
        options.holds_number(table.colorstat_option) ? options.code(table.colorstat_option) : kColorStatSum;
    label = {plain_statistic(colour_stat), count};
    return {};
  }
  label = {options.holds_number(table.stat_option) ? options.code(table.stat_option) : kStatSum,
           context.summary_ordinal};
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
host::Status write_label_variable(PlotWriteContext& context, const DataLabelTable& table,
                                  const LabelColumn& label) {
  TemplateOut& out = context.out;
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  const int32_t variable = options.variable(table.label_option);
  const bool summarized = context.has(kMarkSummarizedChart);
  // A colour response counts as this chart's own only when a colour legend was set. If one
  // variable is both response and colour response, label_statistic has then already chosen the
  // colour entry.
  const bool own_column = variable == options.variable(table.response_option) ||
                          (context.color_legend && variable == options.variable(table.colorresponse_option));
  // Staying empty is the signal that no summary column exists; the variable itself is then written
  // below.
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
  // Without this the summary table would lack the variable that the label has just named. Plots
  // that are not summarized read their input directly and need no carrying.
  if (summarized && state.plot_carried_vars)
    VU_TRY(state.plot_carried_vars.add(host::Value::int32(variable)));
  return {};
}

// " DataLabelType=" and the histogram's label type ("Auto" for the bare flag).
void write_histogram_label_type(TemplateOut& out, const StatementOptions& options,
                                const DataLabelTable& table) {
  const std::string_view word =
      enum_word_of(table.histogram_label_words, options.code(table.histogram_label_option));
  // "Auto" also covers a given code that has no word, so the option never ends up without a value.
  out.text(" DataLabelType=")
      .text(options.given(table.histogram_label_option) && !word.empty() ? word : "Auto");
}

// " DataLabel=" with the label column, " DataLabelType=auto" or " barLabel=TRUE".
host::Status write_label_column(PlotWriteContext& context, const DataLabelTable& table) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  const bool summarized = context.has(kMarkSummarizedChart);
  const bool bar_chart = context.has(kMarkBarChart);
  const bool basic_bar = context.has(kMarkBasicBar);
  LabelColumn label;
  if (summarized) VU_TRY(label_statistic(context, table, label));
  // A label variable takes precedence over the choices below, which depend on the response and the
  // kind of plot.
  if (options.holds_variable(table.label_option)) return write_label_variable(context, table, label);
  const bool line_or_dot = context.has(kMarkSummarizedLine) || context.is(PlotKind::dot);
  // With no response there is no value to show, so lines and dots name the count or percent column
  // and bars get an automatic label. Bars marked kMarkOwnDataBar that are not basic bars write
  // nothing here.
  if (context.response_name.empty() || !options.holds_variable(table.response_option)) {
    if (line_or_dot) {
      out.text(label.stat == kStatPercent ? " DataLabel=_PERCENT_" : " DataLabel=_FREQUENCY_");
    } else if (bar_chart && !context.has(kMarkOwnDataBar) && !basic_bar) {
      out.text(" DataLabelType=auto");
    } else if (basic_bar) {
      out.text(" barLabel=TRUE");
    }
    return {};
  }
  if (summarized) {
    // A summarized bar needs no column name even with a response; other summarized charts must
    // name theirs.
    if (bar_chart) {
      out.text(" DataLabelType=auto");
    } else {
      write_column(out, context.state, table,
                   summary_column_name(label.stat, label.ordinal, context.response_name));
    }
  } else if (!context.is(PlotKind::waterfall) && !basic_bar) {
    // Nothing is summarized here, so the response is named directly, without statistic or ordinal.
    write_column(out, context.state, table, context.response_name);
  } else {
    out.text(" barLabel=TRUE");
  }
  return {};
}

// The fit policy, then the split options when SPLITCHAR= is given.
void write_fit_and_split(PlotWriteContext& context, const DataLabelTable& table) {
  TemplateOut& out = context.out;
  const StatementOptions& options = context.options;
  const bool basic_bar = context.has(kMarkBasicBar);
  const bool policy = options.holds_number(table.fit_policy_option);
  if (policy) {
    const std::string_view word = enum_word_of(table.fit_policy_words, options.code(table.fit_policy_option));
    // A code without a word writes nothing, yet `policy` stays true and still holds back the
    // splitalways default below.
    if (!word.empty()) out.text(basic_bar ? " barLabelFitPolicy=" : " dataLabelFitPolicy=").text(word);
  }
  if (!options.given(table.split_char_option)) return;
  // Bars ask for splitting through their fit policy, and a policy given by the user is kept. Other
  // plots have a switch of their own, so both can be written.
  if (!context.has(kMarkBarChart)) {
    out.text(" DataLabelSplit=true");
  } else if (!policy) {
    out.text(" DataLabelFitPolicy=splitalways");
  }
  out.text(" DataLabelSplitChar=").quoted_text(options.text(table.split_char_option));
  if (context.state.flag(table.splitcharnodrop_flag)) out.text(" DataLabelSplitCharDrop=false");
  write_enum_word_row(out, options,
                      {table.split_justify_option, "DataLabelSplitJustify", table.split_justify_words});
}

}  // namespace

host::Status tpl_write_data_labels(PlotWriteContext& context, const DataLabelTable& table, bool in_tables) {
  if (!context.state.flag(table.label_flag)) return {};
  // Tested before in_tables, so a histogram writes its label type even when labels are shown in
  // tables.
  if (context.is(PlotKind::histogram)) {
    write_histogram_label_type(context.out, context.options, table);
    return {};
  }
  if (in_tables) return {};
  VU_TRY(write_label_column(context, table));
  write_fit_and_split(context, table);
  return {};
}

void tpl_write_data_label_position(PlotWriteContext& context, const DataLabelTable& table) {
  const StatementOptions& options = context.options;
  const bool labels = context.state.flag(table.label_flag);
  // Where the table allows it, a given position is written without labels; the top-right default
  // further down still needs them.
  if (!labels && !table.position_without_labels) return;
  if (options.holds_number(table.position.option)) {
    write_enum_word_row(context.out, options, table.position);
    return;
  }
  // Reached without a position: the default is for split labels alone, and the kinds listed here
  // keep the template's own placement.
  if (!labels || !options.given(table.split_char_option) || context.is(PlotKind::block) ||
      context.has(kMarkBoxPlot) || context.has(kMarkBarChart))
    return;
  tpl_write_split_labels_top_right(context.out, table);
}

void tpl_write_split_labels_top_right(TemplateOut& out, const DataLabelTable& table) {
  // The option is written before the message is issued, and the message's result is dropped, so it
  // cannot stop the statement.
  out.text(" dataLabelPosition=TopRight");
  (void)table.split_labels_top_right();
}
