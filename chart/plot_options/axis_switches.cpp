// Plot option group: axis, orientation and tip switches. Fixed texts: the secondary axes,
// zero-length bars, the horizontal orientation, no data tips and discrete heat-map axes.
#include "chart/plot_options/option_groups.h"

#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// Which plots a switch belongs to.
enum class SwitchPlots : uint8_t { all, bars, horizontal_charts, heat_maps };

struct SwitchRow {
  int flag;  // -1: written without an option
  std::string_view text;
  SwitchPlots plots;
};

// In the order in which they are written.
constexpr SwitchRow kSwitches[] = {
    {opt::plot::flag::x2axis, " xaxis=x2", SwitchPlots::all},
    {opt::plot::flag::y2axis, " yaxis=y2", SwitchPlots::all},
    {opt::vbar::flag::nozerobars, " displayZeroLengthBar=false", SwitchPlots::bars},
    {-1, " orient=horizontal", SwitchPlots::horizontal_charts},
    {opt::plot::flag::tip_none, " tip=none", SwitchPlots::all},
    {opt::heatmap::flag::discretex, " discretex=true", SwitchPlots::heat_maps},
    {opt::heatmap::flag::discretey, " discretey=true", SwitchPlots::heat_maps},
};

bool takes(const PlotKindView& type, SwitchPlots plots) {
  switch (plots) {
    case SwitchPlots::all: return true;
    case SwitchPlots::bars: return type.has(kMarkBarChart);
    // DOT is horizontal too, but its markers have no orientation.
    case SwitchPlots::horizontal_charts:
      return type.has(kMarkHorizontal) && (type.has(kMarkBarChart) || type.has(kMarkBoxPlot) || type.has(kMarkSummarizedLine));
    case SwitchPlots::heat_maps: return type.is(PlotKind::heatmap) || type.is(PlotKind::heatmap_parm);
  }
  return false;
}

}  // namespace

host::Status write_axis_and_tip_switches(ChartPlotContext& context) {
  for (const SwitchRow& row : kSwitches) {
    if (!takes(context.type, row.plots)) continue;
    if (row.flag >= 0 && !context.state.flag(row.flag)) continue;
    context.out.text(row.text);
  }
  return {};
}
