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

// A cell's sums, each 2^power times its own units.
struct CellSums {
  double weight = 0, responses = 0, response_weight = 0;
  int weight_power = 0, responses_power = 0, response_weight_power = 0;
};

// A heat map in the order of its phases: the statistic, the rows used and their ranges, the
// two axes' bins, each row's cell, then each cell's sums and the value it shows.
class HeatMapRun {
 public:
  HeatMapRun(std::span<const double> x, std::span<const double> y, std::span<const double> response,
             const RowWeights& weights, const HeatMapRequest& request, HeatMap& map)
      : x_(x), y_(y), response_(response), weights_(weights), request_(request), map_(map) {}

  void run() {
    choose_statistic();
    if (!gather_rows() || !lay_axes() || !place_rows()) return;
    scale_responses();
    for (std::size_t begin = 0; begin < placed_.size();) {
      const double cell = placed_[begin].first;
      std::size_t end = begin;
      while (end < placed_.size() && placed_[end].first == cell) ++end;
      write_cell(cell, cell_sums(begin, end));
      begin = end;
    }
  }

 private:
  void choose_statistic() {
    map_.statistic = request_.statistic.value_or(responded_ ? CellStatistic::Sum : CellStatistic::Frequency);
    if (!responded_ && (map_.statistic == CellStatistic::Sum || map_.statistic == CellStatistic::Mean))
      map_.statistic = CellStatistic::Frequency;
  }

  // The rows used: x and y present, kept by the weights. Each counts once among the values the
  // automatic bins count; the axes' ranges and distinct values, and the cells, are those of the
  // rows that weigh (README.md, "Rows of weight 0"). False when the map is done.
  bool gather_rows() {
    bool kept = false;
    for (std::size_t i = 0; i < x_.size() && i < y_.size(); ++i) {
      double f = 1, w = 1;
      if (is_missing(x_[i]) || is_missing(y_[i]) || !weights_.of_row(i, f, w)) continue;
      kept = true;
      counted_ += 1;
      if (!(f * w > 0)) continue;
      if (rows_.empty()) {
        x_lo_ = x_hi_ = x_[i];
        y_lo_ = y_hi_ = y_[i];
      }
      x_lo_ = std::min(x_lo_, x_[i]);
      x_hi_ = std::max(x_hi_, x_[i]);
      y_lo_ = std::min(y_lo_, y_[i]);
      y_hi_ = std::max(y_hi_, y_[i]);
      rows_.push_back(i);
      total_ += scale_.of(f, w);
    }
    if (!kept) return false;
    // Cells of rows that all weigh 0 would show nothing but zeros (or no mean): none is drawn.
    if (rows_.empty()) {
      map_.problem = std::string(kAllOfWeight0);
      return false;
    }
    return true;
  }

  // Both axes' bins, and the cells they make within the renderer's bound. False when the map
  // is done.
  bool lay_axes() {
    std::vector<double> working;
    working.reserve(rows_.size());
    x_axis_ = lay_axis(request_.x, request_.discrete_x, x_, rows_, counted_, x_lo_, x_hi_, working);
    y_axis_ = lay_axis(request_.y, request_.discrete_y, y_, rows_, counted_, y_lo_, y_hi_, working);
    map_.x_bins = x_axis_.bins;
    map_.y_bins = y_axis_.bins;
    if (!usable(map_.x_bins) || !usable(map_.y_bins)) {
      map_.problem = "no bins can be formed for these values";
      return false;
    }
    const double cells = static_cast<double>(map_.x_bins.count) * static_cast<double>(map_.y_bins.count);
    if (cells > static_cast<double>(request_.most_cells)) {
      map_.problem = "it would need " + whole_text(cells) + " cells, more than the " +
                     whole_text(static_cast<double>(request_.most_cells)) + " the renderer draws";
      return false;
    }
    if (!(total_ > 0)) {
      map_.problem = std::string(kAllOfWeight0);
      return false;
    }
    return true;
  }

  // Each row's cell, x bin major; the rows sorted by cell are then summed a cell at a time.
  // False when the map is done.
  bool place_rows() {
    placed_.reserve(rows_.size());
    double held = 0, weighing = 0;
    for (std::size_t i : rows_) {
      double f = 1, w = 1;
      (void)weights_.of_row(i, f, w);
      weighing += f;
      const double ix = x_axis_.index_of(x_[i]);
      const double iy = y_axis_.index_of(y_[i]);
      if (ix < 0 || iy < 0) continue;
      held += f;
      placed_.emplace_back(ix * static_cast<double>(map_.y_bins.count) + iy, i);
    }
    if (held != weighing) {
      map_.problem = "its cells hold " + whole_text(held) + " of the " + whole_text(weighing) + " values";
      return false;
    }
    std::stable_sort(placed_.begin(), placed_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
  }

  // Responses near the ends of the double range are summed scaled, as the weights are.
  void scale_responses() {
    double largest_response = 0;
    if (responded_)
      for (std::size_t i : rows_)
        if (i < response_.size() && !is_missing(response_[i]))
          largest_response = std::max(largest_response, std::fabs(response_[i]));
    response_exponent_ = range_scale_exponent(largest_response);
  }

  // The sums of the cell whose rows stand from `begin` to `end` in the placed rows.
  CellSums cell_sums(std::size_t begin, std::size_t end) const {
    // Visits (f, w, r) of the cell's rows, r its response scaled (NaN when it has none).
    auto each_row = [&](const auto& visit) {
      for (std::size_t k = begin; k < end; ++k) {
        const std::size_t i = placed_[k].second;
        double f = 1, w = 1;
        (void)weights_.of_row(i, f, w);
        const bool answered = responded_ && i < response_.size() && !is_missing(response_[i]);
        visit(f, w, answered ? std::ldexp(response_[i], response_exponent_) : missing_value());
      }
    };
    CellSums sums;
    if (scale_.exponent == 0) {
      each_row([&](double f, double w, double r) {
        const double g = scale_.of(f, w);
        sums.weight += g;
        if (is_missing(r)) return;
        sums.responses += g * r;
        sums.response_weight += g;
      });
      return sums;
    }
    // Weights far apart: each sum at the scale of its own largest product, so that a cell of
    // small weights (a weight of 1 beside weights of 1e400 in other cells) keeps its figures.
    // `factor(r)` is a row's factor besides f*w; a missing one leaves the row out.
    auto own_sum = [&](const auto& factor, double& sum) {
      std::array<double, 1> one{};
      const WeightScale own = spread::scaled_products(
          [&](auto&& add) {
            each_row([&](double f, double w, double r) {
              const double p = factor(r);
              if (!is_missing(p)) add(0, f, w, p, 1.0);
            });
          },
          one);
      sum = one[0];
      return own.exponent;
    };
    sums.weight_power = own_sum([](double) { return 1.0; }, sums.weight);
    if (responded_) {
      sums.responses_power = own_sum([](double r) { return r; }, sums.responses);
      sums.response_weight_power =
          own_sum([](double r) { return is_missing(r) ? r : 1.0; }, sums.response_weight);
    }
    return sums;
  }

  // The cell's midpoints and the value its colour shows; one beyond the double range is missing.
  void write_cell(double cell, const CellSums& sums) {
    const double y_count = static_cast<double>(map_.y_bins.count);
    const double ix = std::floor(cell / y_count);
    map_.x.push_back(x_axis_.midpoint(ix));
    map_.y.push_back(y_axis_.midpoint(cell - ix * y_count));
    switch (map_.statistic) {
      case CellStatistic::Frequency: map_.value.push_back(std::ldexp(sums.weight, -sums.weight_power)); break;
      case CellStatistic::Percent:
        map_.value.push_back(std::ldexp(100 * sums.weight / total_, scale_.exponent - sums.weight_power));
        break;
      case CellStatistic::Sum:
        map_.value.push_back(std::ldexp(sums.responses, -response_exponent_ - sums.responses_power));
        break;
      case CellStatistic::Mean:
        map_.value.push_back(
            sums.response_weight > 0
                ? std::ldexp(sums.responses / sums.response_weight,
                             sums.response_weight_power - sums.responses_power - response_exponent_)
                : missing_value());
        break;
    }
    if (std::isinf(map_.value.back())) {
      map_.beyond_range = true;
      map_.value.back() = missing_value();
    }
  }

  const std::span<const double> x_, y_, response_;
  const RowWeights& weights_;
  const HeatMapRequest& request_;
  HeatMap& map_;
  const bool responded_ = !response_.empty();
  const WeightScale scale_ = weight_scale(weights_, std::min(x_.size(), y_.size()));
  std::vector<std::size_t> rows_;  // the rows that weigh
  double counted_ = 0, total_ = 0;
  double x_lo_ = 0, x_hi_ = 0, y_lo_ = 0, y_hi_ = 0;
  Axis x_axis_, y_axis_;
  std::vector<std::pair<double, std::size_t>> placed_;  // each row's cell, and the row
  int response_exponent_ = 0;
};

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
  HeatMapRun(x, y, response, weights, request, map).run();
  return map;
}

}  // namespace emu
