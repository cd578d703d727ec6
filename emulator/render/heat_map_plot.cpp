#include <algorithm>

#include "render/computed_plot.h"

namespace emu::render {
namespace {

constexpr int64_t kMostHeatMapCells = 1'000'000;  // the renderer's limit

// An axis's bins as NXBINS= (NYBINS=), XBINSTART= and XBINSIZE= ask for them.
BinRequest axis_request(const PlotReader& reader, std::string_view bins, std::string_view start,
                        std::string_view size) {
  BinRequest request;
  if (auto n = reader.number(bins); n && *n >= 1) request.count = static_cast<int64_t>(std::min(*n, 9.0e18));
  if (auto first = reader.number(start); first && !std::isnan(*first)) request.start = *first;
  if (auto width = reader.number(size); width && *width > 0) request.width = *width;
  return request;
}

// The X= and Y= values in rectangular bins, one row per bin that holds a value: "__X" and "__Y"
// the bin's midpoints, "_CR" the cell's statistic (COLORSTAT= of ColorResponse=, else the
// frequency times weight), which carries the two bin widths as "XBIN_INCREMENT" and
// "YBIN_INCREMENT". A discrete axis has a bin per distinct value. A heat map is not computed
// per group.
void compute(PlotContext& plot) {
  const PlotReader& reader = plot.reader();
  PlotValues columns;
  plot.read_columns(columns, false, true);
  HeatMapRequest request;
  request.x = axis_request(reader, "nxbins", "xbinstart", "xbinsize");
  request.y = axis_request(reader, "nybins", "ybinstart", "ybinsize");
  // A discrete axis has a bin per distinct value: no bin options lay it (the panel procedure
  // hands every cell the bin sizes it read back, whatever the axis).
  request.discrete_x = reader.word("discretex") == "TRUE";
  request.discrete_y = reader.word("discretey") == "TRUE";
  request.statistic = cell_statistic(reader.word("colorstat"));
  request.most_cells = kMostHeatMapCells;
  std::vector<double> response_copy;
  const std::span<const double> response =
      reader.numbers(reader.numeric_column("ColorResponse"), response_copy);
  const HeatMap map = compute_heat_map(columns.x, columns.y, response, columns.row_weights(), request);
  if (!map.problem.empty()) plot.warn("no heat map is drawn: " + map.problem);
  plot.add_numbers(plot.column_name(column_prefix::heat_map, column_suffix::x), map.x);
  plot.add_numbers(plot.column_name(column_prefix::heat_map, column_suffix::y), map.y);
  std::vector<std::pair<std::string, double>> increments;
  if (!map.value.empty()) increments = {{"XBIN_INCREMENT", map.x_bins.width}, {"YBIN_INCREMENT", map.y_bins.width}};
  plot.add_numbers(plot.column_name(column_prefix::heat_map, kCellSuffix), map.value, std::move(increments));
}

constexpr PlotOption kOptions[] = {
    {"X Y Weight Freq xbinsize ybinsize nxbins nybins xbinstart ybinstart ColorResponse colorstat discretex discretey",
     OptionUse::Computed},
    {"xBinAxis yBinAxis xEndLabels yEndLabels includemissingcolor xValues yValues ColorModel",
     OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kHeatMapPlot{"HeatMap", kOptions, &compute};

}  // namespace emu::render
