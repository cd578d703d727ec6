// Plot option groups of data labels: where they sit (early in the statement: the bar, line and
// dot charts settle whether their statistic tables show the labels instead) and which values
// they show (later: the label type of a histogram, the label column of every other plot: a
// variable, the response, a summary column or the frequency and percent columns of summarized
// charts, with how bar labels fit and how long labels are split).
#include "template/plot/data_labels.h"
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace slot = opt::plot::slot;

namespace label_position = opt::plot::code;  // DATALABELPOS=

// DATALABELPOS= is written as given, with or without DATALABEL.
constexpr DataLabelTable kDataLabels =
    tpl_data_label_table<opt::plot::names, opt::vbar::names, opt::histogram::names>(
        chart_write_role_variable, opt::mark::name_literals, true, msg::chart::split_labels_top_right);

bool chart_with_statistic_labels(const PlotKindView& type) {
  return type.has(kMarkBarChart) || type.has(kMarkSummarizedChart);
}

bool limits_given(const StatementOptions& options) {
  return options.given(slot::limits) || options.given(slot::limitstat);
}
bool own_limits_given(const StatementOptions& options) {
  return options.given(slot::limitupper) || options.given(slot::limitlower);
}

// Bar, line and dot charts: a label position away from the data shows the labels in a
// statistic table; the labels of a chart with limits cannot sit at the data.
void settle_statistic_label_position(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  if (state.flag(opt::plot::flag::datalabel))
    context.data_label_variable = options.given(opt::vbar::slot::datalabel);
  const int32_t stat =
      options.holds_number(opt::vbar::slot::stat) ? options.code(opt::vbar::slot::stat) : kStatSum;
  const bool mean_bar = type.has(kMarkBarChart) && stat == kStatMean;
  const int32_t forced =
      type.has(kMarkHorizontal) ? label_position::datalabelpos_right : label_position::datalabelpos_bottom;
  if (options.holds_number(slot::datalabelpos)) {
    context.stat_label_position = options.code(slot::datalabelpos);
    const bool at_data = !context.stat_labels_in_tables();
    const bool moved = mean_bar ? at_data && (limits_given(options) ||
                                              (type.has(kMarkOwnDataBar) && own_limits_given(options)))
                                : type.has(kMarkOwnDataBar) && at_data && own_limits_given(options);
    if (moved) {
      host::message<msg::chart::data_labels_at_bottom>();
      context.stat_label_position = forced;
    }
  } else if ((mean_bar && limits_given(options)) ||
             (type.has(kMarkOwnDataBar) && own_limits_given(options))) {
    context.stat_label_position = forced;
  }
  const bool line_or_dot = type.has(kMarkSummarizedLine) || type.is(PlotKind::dot);
  if (options.given(slot::splitchar) && line_or_dot && !context.stat_labels_in_tables())
    tpl_write_split_labels_top_right(context.out, kDataLabels);
}

}  // namespace

host::Status write_data_label_position(ChartPlotContext& context) {
  if (chart_with_statistic_labels(context.type)) {
    settle_statistic_label_position(context);
  } else {
    tpl_write_data_label_position(context, kDataLabels);
  }
  return {};
}

host::Status write_data_label_values(ChartPlotContext& context) {
  return tpl_write_data_labels(context, kDataLabels, context.stat_labels_in_tables());
}
