// Plot option groups of data labels (DATALABEL): which values they show (the label type of a
// histogram, the column that labels the bars, markers or lines of every other plot, how labels
// that do not fit are treated and how they are split), then where they sit. Without DATALABEL
// nothing of this is written.
#include "template/plot/data_labels.h"
#include "host/messages.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/role_writer.h"
#include "matrix_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;

constexpr DataLabelTable kDataLabels =
    tpl_data_label_table<opt::plot::names, opt::vbar::names, opt::histogram::names>(
        matrix_write_role_variable, opt::mark::name_literals);

// Split labels without a position of their own go to the top right of the point, except on
// blocks, boxes and bars.
void write_position(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (options.holds_number(slot::datalabelpos)) {
    write_enum_word_row(context.out, options, kDataLabels.position);
    return;
  }
  if (!options.given(slot::splitchar) || context.is(PlotKind::block) || context.has(kMarkBoxPlot) ||
      context.has(kMarkBarChart))
    return;
  context.out.text(" dataLabelPosition=TopRight");
  host::message<msg::matrix::split_labels_top_right>();
}

}  // namespace

host::Status write_data_label_values(MatrixPlotContext& context) {
  if (!context.state.flag(opt::plot::flag::datalabel)) return {};
  if (context.is(PlotKind::histogram)) {
    tpl_write_histogram_label_type(context.out, context.options, kDataLabels);
    return {};
  }
  const DataLabelPlot plot{.row = context.type.row,
                           .response_name = context.response_name,
                           .summary_ordinal = context.summary_ordinal,
                           .color_response = context.color_legend};
  VU_TRY(tpl_write_data_label_column(context.out, context.state, context.options, kDataLabels, plot));
  tpl_write_data_label_fit_and_split(context.out, context.state, context.options, kDataLabels,
                                     context.type.row);
  return {};
}

host::Status write_data_label_position(MatrixPlotContext& context) {
  if (context.state.flag(opt::plot::flag::datalabel) && !context.is(PlotKind::histogram))
    write_position(context);
  return {};
}
