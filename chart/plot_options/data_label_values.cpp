// Plot option group: which values the data labels show (the label type of a histogram, the
// label column of every other plot: a variable, the response, a summary column or the
// frequency and percent columns of summarized charts), how bar labels fit and how long
// labels are split.
#include "chart/plot_options/option_groups.h"
#include "chart/role_writer.h"
#include "chart_options.h"
#include "template/plot/data_labels.h"

namespace {

namespace opt = chart_options;

constexpr DataLabelTable kDataLabels =
    tpl_data_label_table<opt::plot::names, opt::vbar::names, opt::histogram::names>(chart_write_role_variable,
                                                                                   opt::mark::name_literals);

}  // namespace

host::Status write_data_label_values(ChartPlotContext& context) {
  if (!context.state.flag(opt::plot::flag::datalabel)) return {};
  if (context.type.is(PlotKind::histogram)) {
    tpl_write_histogram_label_type(context.out, context.options, kDataLabels);
    return {};
  }
  // From position 2 on the labels are shown by the statistic tables after the statement.
  if (context.stat_label_position >= 2) return {};
  const DataLabelPlot plot{.row = context.type.row,
                           .response_name = context.response_name,
                           .summary_ordinal = context.summary_ordinal,
                           .color_response = context.color_legend};
  VU_TRY(tpl_write_data_label_column(context.out, context.state, context.options, kDataLabels, plot));
  tpl_write_data_label_fit_and_split(context.out, context.state, context.options, kDataLabels, context.type.row);
  return {};
}
