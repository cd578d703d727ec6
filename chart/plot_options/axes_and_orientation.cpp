// Plot option group: the axes a plot is drawn on and its orientation, as fixed texts: the
// secondary axes, zero-length bars and the horizontal orientation of bars, boxes and line
// charts.
#include "chart/plot_options/option_groups.h"

#include "chart_options.h"
#include "template/text/template_out.h"

namespace {

namespace opt = chart_options;

// Which plots a switch belongs to.
enum class SwitchPlots : uint8_t { all, bars, horizontal_charts };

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
};

bool takes(const PlotKindView& type, SwitchPlots plots) {
  switch (plots) {
    case SwitchPlots::all: return true;
    case SwitchPlots::bars: return type.has(kMarkBarChart);
    // DOT is horizontal too, but its markers have no orientation.
    case SwitchPlots::horizontal_charts:
      return type.has(kMarkHorizontal) &&
             (type.has(kMarkBarChart) || type.has(kMarkBoxPlot) || type.has(kMarkSummarizedLine));
  }
  return false;
}

}  // namespace

host::Status write_axes_and_orientation(ChartPlotContext& context) {
  for (const SwitchRow& row : kSwitches) {
    if (!takes(context.type, row.plots)) continue;
    if (row.flag >= 0 && !context.state.flag(row.flag)) continue;
    context.out.text(row.text);
  }
  return {};
}
