// Plot option group: which values the data labels show (the label type of a histogram, the
// label column of every other plot: a variable, the response, a summary column or the
// frequency and percent columns of summarized charts), how bar labels fit and how long
// labels are split.
#include <string>

#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/dataset.h"
#include "host/object_handles.h"
#include "template/plot/role_writer.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

constexpr EnumWord kHistogramLabelWords[] = {{1, "None"},    {2, "Auto"},       {3, "Count"},
                                             {4, "Percent"}, {5, "Proportion"}, {6, "Density"}};
constexpr EnumWord kFitPolicyWords[] = {
    {1, "None"}, {2, "Split"}, {3, "SplitAlways"}, {4, "Rotate"}, {5, "InsidePreferred"}};
constexpr EnumWord kSplitJustifyWords[] = {{1, "Left"}, {2, "Right"}, {3, "Center"}};
constexpr EnumWordRow kSplitJustify{slot::splitjustify, "DataLabelSplitJustify", kSplitJustifyWords};

// The statistic and ordinal of a summarized chart's label column.
struct LabelStatistic {
  int32_t stat = kStatSum;
  int32_t ordinal = 0;
};

// The colour column when DATALABEL= names the colour response, else the chart's statistic.
int32_t label_statistic(PlotWriteContext& context, LabelStatistic& label) {
  const StatementOptions& options = context.options;
  const int32_t colour = options.variable(slot::colorresponse);
  if (colour != 0 && context.color_response_given && options.variable(opt::vbar::slot::datalabel) == colour &&
      context.state.summary_responses) {
    int32_t count = 0;
    VU_TRY_RESULT(summary_entry_count(context.state, count));
    const int32_t colour_stat = options.holds_number(opt::vbar::slot::colorstat)
                                    ? options.code(opt::vbar::slot::colorstat)
                                    : kColorStatSum;
    label = {colour_stat - 10, count};
    return 0;
  }
  label = {options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum,
           context.summary_ordinal};
  return 0;
}

void write_column(PlotWriteContext& context, std::string_view column) {
  context.out.text(" DataLabel=");
  write_variable_name(context.out, context.state, column, opt::mark::name_literals);
}

// DATALABEL=variable. On a summarized chart it shows a summary column only when the column
// is one the summary step makes for this chart (its response or its colour response);
// any other variable is carried into the summary table as it is.
int32_t write_label_variable(PlotWriteContext& context, const LabelStatistic& label) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  const int32_t variable = options.variable(opt::vbar::slot::datalabel);
  const bool summarized = context.type.summarized_chart;
  const bool own_column = variable == options.variable(slot::y) ||
                          (context.color_response_given && variable == options.variable(slot::colorresponse));
  if (summarized && own_column) {
    const VarInfo* info = nullptr;
    VU_TRY_RESULT(describe_variable(state, variable, info));
    if (info == nullptr) return 1;
    write_column(context, summary_column_name(label.stat, label.ordinal, host::variable_name(*info)));
  } else if (const int32_t result =
                 chart_write_role_variable(context.out, " DataLabel=", variable, state, {});
             result != 0) {
    return result;
  }
  if (summarized && state.plot_carried_vars)
    VU_TRY_RESULT(state.plot_carried_vars.add(host::Value::int32(variable)));
  return 0;
}

int32_t write_label_column(PlotWriteContext& context) {
  const PlotTypeFlags& type = context.type;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  LabelStatistic label;
  if (type.summarized_chart)
    if (const int32_t result = label_statistic(context, label); result != 0) return result;
  if (options.holds_variable(opt::vbar::slot::datalabel)) return write_label_variable(context, label);
  const bool line_or_dot = type.summarized_line || type.is(PlotKind::dot);
  if (context.response_name.empty() || !options.holds_variable(slot::y)) {
    if (line_or_dot) {
      out.text(label.stat == kStatPercent ? " DataLabel=_PERCENT_" : " DataLabel=_FREQUENCY_");
    } else if (type.bar_chart && !type.own_data_bar && !type.basic_bar) {
      out.text(" DataLabelType=auto");
    } else if (type.basic_bar) {
      out.text(" barLabel=TRUE");
    }
    return 0;
  }
  if (type.summarized_chart) {
    if (type.bar_chart) {
      out.text(" DataLabelType=auto");
    } else {
      write_column(context, summary_column_name(label.stat, label.ordinal, context.response_name));
    }
  } else if (!type.is(PlotKind::waterfall) && !type.basic_bar) {
    write_column(context, context.response_name);
  } else {
    out.text(" barLabel=TRUE");
  }
  return 0;
}

void write_fit_and_split(PlotWriteContext& context) {
  const PlotTypeFlags& type = context.type;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  const bool policy = options.holds_number(slot::datalabelfitpolicy);
  if (policy) {
    const std::string_view word = enum_word_of(kFitPolicyWords, options.code(slot::datalabelfitpolicy));
    if (!word.empty()) out.text(type.basic_bar ? " barLabelFitPolicy=" : " dataLabelFitPolicy=").text(word);
  }
  if (!options.given(slot::splitchar)) return;
  if (!type.bar_chart) {
    out.text(" DataLabelSplit=true");
  } else if (!policy) {
    out.text(" DataLabelFitPolicy=splitalways");
  }
  out.text(" DataLabelSplitChar=").quoted_text(options.text(slot::splitchar));
  if (context.state.flag(opt::plot::flag::splitcharnodrop)) out.text(" DataLabelSplitCharDrop=false");
  write_enum_word_row(out, options, kSplitJustify);
}

}  // namespace

int32_t write_data_label_values(PlotWriteContext& context) {
  if (!context.state.flag(opt::plot::flag::datalabel)) return 0;
  if (context.type.is(PlotKind::histogram)) {
    const StatementOptions& options = context.options;
    const int32_t code = options.code(opt::histogram::slot::datalabel);
    const std::string_view word = enum_word_of(kHistogramLabelWords, code);
    context.out.text(" DataLabelType=")
        .text(options.given(opt::histogram::slot::datalabel) && !word.empty() ? word : "Auto");
    return 0;
  }
  // From position 2 on the labels are shown by the statistic tables after the statement.
  if (context.stat_label_position >= 2) return 0;
  if (const int32_t result = write_label_column(context); result != 0) return result;
  write_fit_and_split(context);
  return 0;
}
