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

// Every data-label option, DATALABELPOS= among them, is written only under DATALABEL.
constexpr DataLabelTable kDataLabels =
    tpl_data_label_table<opt::plot::names, opt::vbar::names, opt::histogram::names>(
        matrix_write_role_variable, opt::mark::name_literals, false, msg::matrix::split_labels_top_right);

}  // namespace

host::Status write_data_label_values(MatrixPlotContext& context) {
  return tpl_write_data_labels(context, kDataLabels, false);
}

host::Status write_data_label_position(MatrixPlotContext& context) {
  tpl_write_data_label_position(context, kDataLabels);
  return {};
}
