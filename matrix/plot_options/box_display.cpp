// The options only box plots have: the display list of the box parts drawn, the connect
// line, the statistics table, the attributes of the mean and outlier markers and of the
// connect, median and whisker lines, the whisker percentile and the cap shape.
#include "template/plot/box_display.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix/plot_options/option_tables.h"
#include "matrix_options.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

constexpr BoxDisplayTable kBoxDisplay{.notches = flag::notches,
                                      .nocaps = flag::nocaps,
                                      .nomean = flag::nomean,
                                      .nomedian = flag::nomedian,
                                      .fill = flag::fill,
                                      .nofill = flag::nofill,
                                      .fillpattern = flag::fillpattern,
                                      .nooutliers = flag::nooutliers,
                                      .displaystats = flag::displaystats,
                                      .connect = slot::connect,
                                      .displaystats_list = slot::displaystats,
                                      .whiskerpct = slot::whiskerpct,
                                      .capshape = slot::capshape,
                                      .mean = &matrix_bundle::kMeanAttrs,
                                      .outlier = &matrix_bundle::kOutlierAttrs,
                                      .connect_line = &matrix_bundle::kConnectAttrs,
                                      .median = &matrix_bundle::kMedianAttrs,
                                      .whisker = &matrix_bundle::kWhiskerAttrs};

}  // namespace

int32_t write_box_display(MatrixPlotContext& context) {
  if (!context.has(kMarkBoxPlot)) return 0;
  tpl_write_box_display_list(context.out, context.state, context.options, kBoxDisplay);
  tpl_write_box_statistics(context.out, context.state, context.options, kBoxDisplay);
  return 0;
}
