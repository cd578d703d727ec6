// Plot option group: the plot's NAME= with its legend entry, and the display list of box
// plots.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
#include "template/plot/legend_entry_name.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;
namespace flag = opt::plot::flag;

void write_box_display(PlotWriteContext& context) {
  GraphState& state = context.state;
  const bool connect = context.options.given(opt::plot::slot::connect);
  const bool fill = state.flag(flag::fill);
  const bool pattern = state.flag(flag::fillpattern);
  const bool any = state.flag(flag::notches) || state.flag(flag::nocaps) || state.flag(flag::nomean) ||
                   state.flag(flag::nomedian) || fill || state.flag(flag::nofill) || pattern ||
                   state.flag(flag::nooutliers) || connect;
  if (!any) return;
  // A box with nothing else left to draw keeps its caps.
  if (!state.flag(flag::notches) && state.flag(flag::nocaps) && state.flag(flag::nomean) &&
      state.flag(flag::nomedian) && state.flag(flag::nofill) && state.flag(flag::nooutliers) && !fill &&
      !pattern)
    state.set_flag(flag::nocaps, false);
  TemplateOut& out = context.out;
  out.text(" display=(");
  if (state.flag(flag::notches)) out.text(" notches");
  if (!state.flag(flag::nocaps)) out.text(" caps");
  if (!state.flag(flag::nomean)) out.text(" mean");
  if (!state.flag(flag::nomedian)) out.text(" median");
  if (fill || !state.flag(flag::nofill)) out.text(" fill");
  if (pattern) out.text(" fillpattern");
  if (!state.flag(flag::nooutliers)) out.text(" outliers");
  if (connect) out.text(" connect");
  out.text(")");
}

// A plot whose curve label names it needs no legend entry, nor does a block, nor a
// histogram that stands alone ungrouped.
bool generates_name(const PlotWriteContext& context) {
  if (context.curve_label_written || context.type.is(PlotKind::block)) return false;
  if (context.type.is(PlotKind::histogram))
    return context.group_written || context.state.flag(opt::mark::several_histograms);
  return true;
}

}  // namespace

int32_t write_plot_name(PlotWriteContext& context) {
  LegendEntryPlot plot;
  plot.given_name = context.options.text(opt::plot::slot::name);
  plot.keyword = context.keyword;
  plot.generate = generates_name(context);
  plot.grouped = context.group_written;
  plot.color_response = context.color_response_given;
  VU_TRY_RESULT(tpl_write_legend_entry_name(context.out, context.state, plot));
  if (context.type.box_plot) write_box_display(context);
  return 0;
}
