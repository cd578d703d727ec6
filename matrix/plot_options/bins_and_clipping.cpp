// Plot option group: where a plot's data sits and what of it is drawn: the bins of histograms
// and heat maps (a bin not given comes from the run's bin dynamics), the clipping of ellipses
// and parametric lines, and the discrete offset.
#include "host/messages.h"
#include "matrix/matrix_tables.h"
#include "matrix/plot_options/option_groups.h"
#include "matrix_options.h"
#include "template/plot/histogram_bins.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::plot::slot;
namespace flag = opt::plot::flag;

// NBINS=, BINSTART= and BINWIDTH= of a histogram; a bin not given is the dynamic that the
// read-back step fills.
constexpr auto kHistogramBinOptions = tpl_histogram_bin_options<opt::histogram::names>(kMatrixSharedBins);

// A bin size not given comes from the sizes the run computes for every panel cell.
void write_heat_map_bins(MatrixPlotContext& context) {
  struct HeatMapBin {
    int32_t start;
    int32_t size;
    std::string_view start_name, size_name, dynamic;
  };
  static constexpr HeatMapBin kBins[] = {
      {slot::xbinstart, slot::xbinsize, "xbinstart", "xbinsize", "_xbinsize_"},
      {slot::ybinstart, slot::ybinsize, "ybinstart", "ybinsize", "_ybinsize_"},
  };
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  for (const HeatMapBin& bin : kBins) {
    if (options.holds_number(bin.start)) out.option(bin.start_name).number(options.number(bin.start));
    out.option(bin.size_name);
    if (options.holds_number(bin.size)) {
      out.number(options.number(bin.size));
    } else {
      out.text(bin.dynamic);
      context.state.heatmap_state = HeatMapState::shared_bin_sizes;
    }
  }
}

host::Status write_discrete_offset(MatrixPlotContext& context) {
  const StatementOptions& options = context.options;
  if (!options.holds_number(slot::discreteoffset)) return {};
  const double offset = options.number(slot::discreteoffset);
  if (!(offset >= -0.5 && offset <= 0.5)) {
    host::message<msg::matrix::discrete_offset_range>();
    return host::Status::user_error();
  }
  context.out.text(" discreteOffset=").number(offset);
  return {};
}

}  // namespace

host::Status write_bins_and_clipping(MatrixPlotContext& context) {
  GraphState& state = context.state;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;
  if (context.is(PlotKind::histogram)) {
    tpl_refuse_bad_bin_width(context.options, slot::binwidth,
                             host::message_ref<msg::matrix::bin_width_not_positive>);
    tpl_write_histogram_bins(out, options, kHistogramBinOptions, {slot::x, slot::weight, slot::freq},
                             tpl_histogram_boundary_upper<opt::histogram::names>(options),
                             state.histogram_asks);
  }
  if (context.is(PlotKind::heatmap)) write_heat_map_bins(context);
  if (context.is(PlotKind::ellipse) || context.is(PlotKind::ellipse_parm)) out.text(" clip=true");
  VU_TRY(write_discrete_offset(context));
  if (context.is(PlotKind::line_parm)) out.text(state.flag(flag::clip) ? " clip=true" : " clip=false");
  return {};
}
