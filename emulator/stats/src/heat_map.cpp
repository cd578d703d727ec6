// Heat-map cells: two-way bins and the statistic each cell's colour shows.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

#include "bins_internal.h"
#include "emu/stats/computed.h"
#include "emu/stats/missing.h"
#include "option_words_internal.h"
#include "spread_internal.h"

namespace emu {
namespace {

// A bin count for a message, whole.
std::string whole_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// The index of the nearest edge when a value lies on one, else the edge below it.
double edge_at_or_below(double position) {
  const double edge = std::nearbyint(position);
  return bins::on_edge(position, edge) ? edge : std::floor(position);
}

BinSpec axis_bins(const BinRequest& request, double values, double lo, double hi) {
  if (request.width && *request.width > 0 && !request.start && !request.count) {
    // Edges on the width's multiples, from the one at or below the smallest value to the one
    // above the largest: a value on an edge opens the bin above it.
    const double width = *request.width;
    const double origin = edge_at_or_below(lo / width) * width;
    const double above = edge_at_or_below((hi - origin) / width) + 1;
    BinSpec bins;
    bins.width = width;
    bins.start = origin + width / 2;
    bins.count = above >= 1 && above < 9.0e18 ? static_cast<std::int64_t>(above) : 0;
    return bins;
  }
  return bins::derive(request, automatic_bins(values, lo, hi), lo, hi, 0);
}

// One axis's bins: laid by the request, or on a discrete axis one bin per distinct value (its
// width, for those who read one, the values' resolution).
struct Axis {
  BinSpec bins;
  std::vector<double> distinct;  // ascending: a discrete axis's bins; empty otherwise

  // The bin of a value, or -1 outside the bins.
  double index_of(double value) const {
    if (distinct.empty())
      return bins::index_of((value - (bins.start - bins.width / 2)) / bins.width,
                            static_cast<double>(bins.count - 1), BinBoundary::Lower, kBinEdgeSlack);
    const auto at = std::lower_bound(distinct.begin(), distinct.end(), value);
    return at != distinct.end() && *at == value ? static_cast<double>(at - distinct.begin()) : -1;
  }
  double midpoint(double index) const {
    return distinct.empty() ? bins.start + index * bins.width : distinct[static_cast<std::size_t>(index)];
  }
};

// `working` is the caller's one copy of an axis's values, reused from axis to axis.
Axis lay_axis(const BinRequest& request, bool discrete, std::span<const double> values,
              const std::vector<std::size_t>& rows, double counted, double lo, double hi,
              std::vector<double>& working) {
  Axis axis;
  if (!discrete) {
    axis.bins = axis_bins(request, counted, lo, hi);
    return axis;
  }
  working.clear();
  for (std::size_t i : rows) working.push_back(values[i]);
  const double resolution = value_resolution(working);
  working.erase(std::unique(working.begin(), working.end()), working.end());
  axis.distinct = working;
  axis.bins.count = static_cast<std::int64_t>(axis.distinct.size());
  axis.bins.start = axis.distinct.front();
  axis.bins.width = axis.distinct.size() > 1 ? resolution : automatic_bins(counted, lo, lo).width;
  return axis;
}

bool usable(const BinSpec& bins) {
  return bins.count >= 1 && bins.width > 0 && std::isfinite(bins.width) && std::isfinite(bins.start);
}

}  // namespace

double value_resolution(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  double least = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    const double gap = values[i] - values[i - 1];
    if (gap > 0 && (least == 0 || gap < least)) least = gap;
  }
  return least;
}

std::optional<CellStatistic> cell_statistic(std::string_view word) {
  constexpr std::array<std::pair<std::string_view, CellStatistic>, 5> kWords = {
      {{"sum", CellStatistic::Sum},
       {"mean", CellStatistic::Mean},
       {"freq", CellStatistic::Frequency},
       {"pct", CellStatistic::Percent},
       {"percent", CellStatistic::Percent}}};
  return option_words::find(kWords, word);
}

HeatMap compute_heat_map(std::span<const double> x, std::span<const double> y,
                         std::span<const double> response, const RowWeights& weights,
                         const HeatMapRequest& request) {
  HeatMap map;
  const bool responded = !response.empty();
  map.statistic = request.statistic.value_or(responded ? CellStatistic::Sum : CellStatistic::Frequency);
  if (!responded && (map.statistic == CellStatistic::Sum || map.statistic == CellStatistic::Mean))
    map.statistic = CellStatistic::Frequency;

  // The rows used: x and y present, kept by the weights. Each counts once among the values the
  // automatic bins count; the axes' ranges and distinct values, and the cells, are those of the
  // rows that weigh (README.md, "Rows of weight 0").
  std::vector<std::size_t> rows;
  double counted = 0, total = 0;
  double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0;
  const WeightScale scale = weight_scale(weights, std::min(x.size(), y.size()));
  bool kept = false;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    double f = 1, w = 1;
    if (is_missing(x[i]) || is_missing(y[i]) || !weights.of_row(i, f, w)) continue;
    kept = true;
    counted += 1;
    if (!(f * w > 0)) continue;
    if (rows.empty()) {
      x_lo = x_hi = x[i];
      y_lo = y_hi = y[i];
    }
    x_lo = std::min(x_lo, x[i]);
    x_hi = std::max(x_hi, x[i]);
    y_lo = std::min(y_lo, y[i]);
    y_hi = std::max(y_hi, y[i]);
    rows.push_back(i);
    total += scale.of(f, w);
  }
  if (!kept) return map;
  // Cells of rows that all weigh 0 would show nothing but zeros (or no mean): none is drawn.
  if (rows.empty()) {
    map.problem = std::string(kAllOfWeight0);
    return map;
  }

  std::vector<double> working;
  working.reserve(rows.size());
  const Axis x_axis = lay_axis(request.x, request.discrete_x, x, rows, counted, x_lo, x_hi, working);
  const Axis y_axis = lay_axis(request.y, request.discrete_y, y, rows, counted, y_lo, y_hi, working);
  map.x_bins = x_axis.bins;
  map.y_bins = y_axis.bins;
  if (!usable(map.x_bins) || !usable(map.y_bins)) {
    map.problem = "no bins can be formed for these values";
    return map;
  }
  const double cells = static_cast<double>(map.x_bins.count) * static_cast<double>(map.y_bins.count);
  if (cells > static_cast<double>(request.most_cells)) {
    map.problem = "it would need " + whole_text(cells) + " cells, more than the " +
                  whole_text(static_cast<double>(request.most_cells)) + " the renderer draws";
    return map;
  }
  if (!(total > 0)) {
    map.problem = std::string(kAllOfWeight0);
    return map;
  }

  // Each row's cell, x bin major; the rows sorted by cell are then summed a cell at a time.
  std::vector<std::pair<double, std::size_t>> placed;
  placed.reserve(rows.size());
  double held = 0, weighing = 0;
  for (std::size_t i : rows) {
    double f = 1, w = 1;
    (void)weights.of_row(i, f, w);
    weighing += f;
    const double ix = x_axis.index_of(x[i]);
    const double iy = y_axis.index_of(y[i]);
    if (ix < 0 || iy < 0) continue;
    held += f;
    placed.emplace_back(ix * static_cast<double>(map.y_bins.count) + iy, i);
  }
  if (held != weighing) {
    map.problem = "its cells hold " + whole_text(held) + " of the " + whole_text(weighing) + " values";
    return map;
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Responses near the ends of the double range are summed scaled, as the weights are.
  double largest_response = 0;
  if (responded)
    for (std::size_t i : rows)
      if (i < response.size() && !is_missing(response[i]))
        largest_response = std::max(largest_response, std::fabs(response[i]));
  const int response_exponent = range_scale_exponent(largest_response);
  const double y_count = static_cast<double>(map.y_bins.count);
  for (std::size_t begin = 0; begin < placed.size();) {
    const double cell = placed[begin].first;
    std::size_t end = begin;
    while (end < placed.size() && placed[end].first == cell) ++end;
    // Visits (f, w, r) of the cell's rows, r its response scaled (NaN when it has none).
    auto each_row = [&](const auto& visit) {
      for (std::size_t k = begin; k < end; ++k) {
        const std::size_t i = placed[k].second;
        double f = 1, w = 1;
        (void)weights.of_row(i, f, w);
        const bool answered = responded && i < response.size() && !is_missing(response[i]);
        visit(f, w, answered ? std::ldexp(response[i], response_exponent) : missing_value());
      }
    };
    // The cell's sums, each 2^power times its own units.
    double weight = 0, responses = 0, response_weight = 0;
    int weight_power = 0, responses_power = 0, response_weight_power = 0;
    if (scale.exponent == 0) {
      each_row([&](double f, double w, double r) {
        const double g = scale.of(f, w);
        weight += g;
        if (is_missing(r)) return;
        responses += g * r;
        response_weight += g;
      });
    } else {
      // Weights far apart: each sum at the scale of its own largest product, so that a cell of
      // small weights (a weight of 1 beside weights of 1e400 in other cells) keeps its figures.
      // `factor(r)` is a row's factor besides f*w; a missing one leaves the row out.
      auto own_sum = [&](const auto& factor, double& sum) {
        std::array<double, 1> sums{};
        const WeightScale own = spread::scaled_products(
            [&](auto&& add) {
              each_row([&](double f, double w, double r) {
                const double p = factor(r);
                if (!is_missing(p)) add(0, f, w, p, 1.0);
              });
            },
            sums);
        sum = sums[0];
        return own.exponent;
      };
      weight_power = own_sum([](double) { return 1.0; }, weight);
      if (responded) {
        responses_power = own_sum([](double r) { return r; }, responses);
        response_weight_power = own_sum([](double r) { return is_missing(r) ? r : 1.0; }, response_weight);
      }
    }
    const double ix = std::floor(cell / y_count);
    map.x.push_back(x_axis.midpoint(ix));
    map.y.push_back(y_axis.midpoint(cell - ix * y_count));
    switch (map.statistic) {
      case CellStatistic::Frequency: map.value.push_back(std::ldexp(weight, -weight_power)); break;
      case CellStatistic::Percent:
        map.value.push_back(std::ldexp(100 * weight / total, scale.exponent - weight_power));
        break;
      case CellStatistic::Sum:
        map.value.push_back(std::ldexp(responses, -response_exponent - responses_power));
        break;
      case CellStatistic::Mean:
        map.value.push_back(response_weight > 0
                                ? std::ldexp(responses / response_weight,
                                             response_weight_power - responses_power - response_exponent)
                                : missing_value());
        break;
    }
    if (std::isinf(map.value.back())) {
      map.beyond_range = true;
      map.value.back() = missing_value();
    }
    begin = end;
  }
  return map;
}

}  // namespace emu
