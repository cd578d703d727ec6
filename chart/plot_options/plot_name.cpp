// Plot option group: the display list of box plots.
#include "chart/plot_options/option_groups.h"
#include "chart_options.h"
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

}  // namespace

int32_t write_plot_name(PlotWriteContext& context) {
  if (context.type.box_plot) write_box_display(context);
  return 0;
}
