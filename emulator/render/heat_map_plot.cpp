#include <algorithm>
#include <map>

#include "render/computed_plot.h"

namespace emu::render {
namespace {

constexpr double kMostHeatMapBins = 1'000'000;  // the renderer's limit

// The axis's bins: the size given (bins on its multiples), else the host's rule.
BinSpec heat_bins(std::optional<double> size, double count, double lo, double hi) {
  if (size && *size > 0) {
    BinSpec bins;
    bins.width = *size;
    const double origin = std::floor(lo / *size) * *size;
    bins.start = origin + *size / 2;
    bins.count = static_cast<int64_t>(std::floor((hi - origin) / *size)) + 1;
    return bins;
  }
  return automatic_bins(count, lo, hi);
}

// Counts of the X= and Y= values in rectangular bins (xbinsize= and ybinsize= when given),
// one row per bin that holds a value: "__X" and "__Y" the bin's midpoints, "_CR" its count
// (frequency times weight), which carries the two bin widths as "XBIN_INCREMENT" and
// "YBIN_INCREMENT". A heat map is not computed per group.
void compute(PlotContext& plot) {
  const PlotReader& reader = plot.reader();
  PlotValues columns;
  plot.read_columns(columns, false, true);
  const RowWeights weights{columns.frequencies, columns.weights};
  struct Point {
    double x, y, weight;
  };
  std::vector<Point> points;
  for (size_t i = 0; i < columns.x.size() && i < columns.y.size(); ++i) {
    double f = 1, w = 1;
    if (!std::isnan(columns.x[i]) && !std::isnan(columns.y[i]) && weights.of_row(i, f, w))
      points.push_back({columns.x[i], columns.y[i], f * w});
  }
  std::vector<double> mid_x, mid_y, counts;
  BinSpec bx, by;
  if (!points.empty()) {
    double x_lo = points[0].x, x_hi = x_lo, y_lo = points[0].y, y_hi = y_lo;
    for (const Point& p : points) {
      x_lo = std::min(x_lo, p.x);
      x_hi = std::max(x_hi, p.x);
      y_lo = std::min(y_lo, p.y);
      y_hi = std::max(y_hi, p.y);
    }
    const double n = static_cast<double>(points.size());
    // nxbins=, nybins=, xbinstart= and ybinstart= are read here once the bins take them, and
    // ColorResponse= and colorstat= where the cells are summed.
    bx = heat_bins(reader.number("xbinsize"), n, x_lo, x_hi);
    by = heat_bins(reader.number("ybinsize"), n, y_lo, y_hi);
    if (bx.count < 1 || by.count < 1 || !(bx.width > 0) || !(by.width > 0) ||
        static_cast<double>(bx.count) * static_cast<double>(by.count) > kMostHeatMapBins) {
      plot.warn("no heat map is drawn: the bins cannot hold the values");
    } else {
      std::map<std::pair<int64_t, int64_t>, double> cells;
      auto index = [](const BinSpec& bins, double v) {
        const double at = std::floor((v - (bins.start - bins.width / 2)) / bins.width);
        return std::clamp<int64_t>(static_cast<int64_t>(at), 0, bins.count - 1);
      };
      for (const Point& p : points) cells[{index(bx, p.x), index(by, p.y)}] += p.weight;
      for (const auto& [at, count] : cells) {
        mid_x.push_back(bx.start + static_cast<double>(at.first) * bx.width);
        mid_y.push_back(by.start + static_cast<double>(at.second) * by.width);
        counts.push_back(count);
      }
    }
  }
  plot.add_numbers(plot.column_name(column_prefix::heat_map, column_suffix::x), mid_x);
  plot.add_numbers(plot.column_name(column_prefix::heat_map, column_suffix::y), mid_y);
  std::vector<std::pair<std::string, double>> increments;
  if (!counts.empty()) increments = {{"XBIN_INCREMENT", bx.width}, {"YBIN_INCREMENT", by.width}};
  plot.add_numbers(plot.column_name(column_prefix::heat_map, "_CR"), counts, std::move(increments));
}

constexpr PlotOption kOptions[] = {
    {"X Y Weight Freq xbinsize ybinsize", OptionUse::Computed},
    {"Group nxbins nybins xbinstart ybinstart ColorResponse colorstat", OptionUse::Ignored},
    {"xBinAxis yBinAxis xEndLabels yEndLabels discretex discretey includemissingcolor xValues yValues ColorModel",
     OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kHeatMapPlot{"HeatMap", kOptions, &compute};

}  // namespace emu::render
