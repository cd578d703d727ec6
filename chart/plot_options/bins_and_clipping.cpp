// Plot option group: where a plot's data sits and what of it is drawn: the discrete offset,
// the bins of histograms and heat maps, and the clipping of ellipses and parametric lines.
#include "chart/plot_options/option_groups.h"
#include "chart/plot_options/option_tables.h"
#include "chart_options.h"
#include "host/messages.h"
#include "template/plot/histogram_bins.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

constexpr NumberUnitRow kHeatMapBins[] = {
    {opt::heatmap::slot::nxbins, 0, "nxbins"},       {opt::heatmap::slot::xbinstart, 0, "xbinstart"},
    {opt::heatmap::slot::xbinsize, 0, "xbinsize"},   {opt::heatmap::slot::nybins, 0, "nybins"},
    {opt::heatmap::slot::ybinstart, 0, "ybinstart"}, {opt::heatmap::slot::ybinsize, 0, "ybinsize"},
};

// A histogram's bins among the bins and clipping: when axis scales are shared across BY groups
// all three, each one not given read from the BY group's dynamics; otherwise only whether the
// axis shows the bins (the bins given follow BOUNDARY=: statistic_options.cpp).
void write_histogram_bins(ChartPlotContext& context) {
  GraphState& state = context.state;
  TemplateOut& out = context.out;
  if (state.flag(opt::mark::shared_ranges)) {
    tpl_write_histogram_bins(out, context.options, kChartHistogramBins,
                             {opt::plot::slot::x, opt::plot::slot::weight, opt::plot::slot::freq},
                             tpl_histogram_boundary_upper<opt::histogram::names>(context.options),
                             state.histogram_asks);
    return;
  }
  const bool single_with_bins =
      state.flag(opt::histogram::flag::showbins) && !state.flag(opt::mark::several_histograms);
  out.text(single_with_bins ? " binaxis=true" : " binaxis=false");
}

}  // namespace

host::Status write_bins_and_clipping(ChartPlotContext& context) {
  GraphState& state = context.state;
  const PlotKindView& type = context.type;
  const StatementOptions& options = context.options;
  TemplateOut& out = context.out;

  if (options.holds_number(opt::plot::slot::discreteoffset)) {
    const double offset = options.number(opt::plot::slot::discreteoffset);
    if (!(offset >= -0.5 && offset <= 0.5)) {
      host::message<msg::chart::discrete_offset_range>();
      return host::Status::user_error();
    }
    out.text(" discreteOffset=").number(offset);
  }
  if (type.is(PlotKind::histogram)) {
    tpl_refuse_bad_bin_width(context.options, opt::histogram::slot::binwidth,
                             host::message_ref<msg::chart::bin_width_not_positive>);
    write_histogram_bins(context);
  }
  if (type.is(PlotKind::heatmap))
    for (const NumberUnitRow& row : kHeatMapBins) write_number_unit_row(out, options, row);
  if (type.is(PlotKind::ellipse) || type.is(PlotKind::ellipse_parm)) {
    const bool shared = state.flag(opt::mark::shared_ranges);
    if (shared || state.flag(opt::plot::flag::clip)) out.text(" clip=true");
    if (shared) host::message<msg::chart::ellipse_clipped_uniform>();
  }
  if (type.is(PlotKind::line_parm))
    out.text(state.flag(opt::plot::flag::clip) ? " clip=true" : " clip=false");
  return {};
}
