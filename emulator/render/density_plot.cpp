#include <algorithm>

#include "render/computed_plot.h"

namespace emu::render {
namespace {

// The bars a density stands on in its publication (a BY group, a panel cell): those of the first
// histogram of its own variable that draws bars there, wherever it stands in the template, its
// own hidden one included, else those of the first histogram that shows its bars and draws
// some. A histogram that draws none is passed over, and one written for another density is
// never its bars: one density's SCALE= does not move another's curve.
std::optional<HistogramBars> standing_bars(const PlotContext& plot) {
  const std::optional<size_t> x = plot.reader().column("x", true);
  std::optional<HistogramBars> first;  // of the first histogram of any variable that draws bars
  for (const PublicationHistogram& histogram : plot.histograms()) {
    if (histogram.written_for != nullptr && histogram.written_for != &plot.statement()) continue;
    const bool own = x && plot.reader_of(*histogram.statement).column("x", true) == x;
    if (!own && first) continue;
    const std::optional<HistogramBars> bars = plot.bars_of(*histogram.statement);
    if (own && bars) return bars;
    if (!first) first = bars;
  }
  return first;
}

// Whether the values that weigh (`weights` beside them, none: all) are all one value.
bool one_value(const std::vector<double>& values, const std::vector<double>& weights) {
  for (size_t i = 0, first = values.size(); i < values.size(); ++i) {
    if (!weights.empty() && !(weights[i] > 0)) continue;
    if (first < values.size() && values[i] != values[first]) return false;
    if (first == values.size()) first = i;
  }
  return true;
}

// The density curve of one group's values; none without values. `bars`: the bars it stands on.
std::optional<FitCurve> density_curve(PlotContext& plot, const PlotGroup& group,
                                      const std::optional<HistogramBars>& bars) {
  const PlotReader& reader = plot.reader();
  const PlotValues& v = group.values;
  const RowWeights row_weights = v.row_weights();
  // The values the weights keep, with their frequencies and weights; which of them weigh.
  std::vector<double> present, frequencies, weights;
  std::vector<bool> weighs;
  double total = 0;
  const WeightScale weight_scale = emu::weight_scale(row_weights, v.x.size());
  for (size_t i = 0; i < v.x.size(); ++i) {
    double f = 1, w = 1;
    if (std::isnan(v.x[i]) || !row_weights.of_row(i, f, w)) continue;
    present.push_back(v.x[i]);
    if (!v.frequencies.empty()) frequencies.push_back(f);
    if (!v.weights.empty()) weights.push_back(w);
    weighs.push_back(f * w > 0);
    total += weight_scale.of(f, w);
  }
  if (present.empty()) {
    plot.warn(group.in_group +
              "it has no values: " + plot.no_values_reason({{reader.column("x", true), v.x}}, row_weights));
    return std::nullopt;
  }
  const RowWeights kept{frequencies, weights};
  // Values that weigh and are all one value keep their own units, where the kernel's unit
  // bandwidth is 1 (nothing of theirs overflows); others near the ends of the range are scaled.
  const int exponent = one_value(present, weights) ? 0 : range_scale_exponent(largest_magnitude(present));
  const std::vector<double> values = scaled(std::move(present), exponent);
  // The curve spans the values that weigh: a row of weight 0 counts in N only (stats README,
  // "Rows of weight 0"). None weighs: no curve is drawn (below), over the values' range.
  std::vector<double> weighing;
  if (std::find(weighs.begin(), weighs.end(), false) != weighs.end())
    for (size_t i = 0; i < values.size(); ++i)
      if (weighs[i]) weighing.push_back(values[i]);
  const std::vector<double>& spanned = weighing.empty() ? values : weighing;
  auto [lo, hi] = std::minmax_element(spanned.begin(), spanned.end());
  const std::vector<double> grid = grid_points(*lo, *hi, kCurvePoints);
  const std::vector<double> x = scaled(grid, -exponent);
  // The density of the scaled values, times 2^exponent, is that of the values.
  double factor = std::ldexp(1.0, exponent);
  int count_exponent = 0;  // a count scale's curve, in the weights' units, is scaled back so
  if (bars) {
    // On a count scale the curve's area is its own values' total, sum f*w: what bars of its
    // values with its FREQ= and WEIGHT= add up to, whichever histogram lends it the width.
    factor = density_scale(bars->scale, total, std::ldexp(bars->width, exponent));
    if (bars->scale == HistogramScale::Count) count_exponent = weight_scale.exponent;
  }
  std::vector<double> y;
  if (!(total > 0)) {
    plot.warn(group.in_group + "its values are missing: " + std::string(kAllOfWeight0));
    return missing_curve(x, false, false);
  }
  if (const Value* kernel = reader.call("kernel")) {
    // kernel(c= weightFunction=): the bandwidth's constant and the kernel's shape.
    double c = kSilvermanConstant;
    KernelShape shape = KernelShape::Normal;
    for (const Entry& e : kernel->entries) {
      if (same_word(e.name, "c")) {
        if (std::optional<double> given = reader.number_of(e.value); given && *given > 0) c = *given;
      } else if (same_word(e.name, "weightFunction")) {
        if (std::optional<KernelShape> given = kernel_shape(e.value.text)) shape = *given;
      }
    }
    y = kernel_density(values, grid, kernel_bandwidth(values, kept, c), factor, kept, shape);
  } else if (std::optional<NormalParameters> parameters = estimate_normal(values, kept)) {
    if (const Value* normal = reader.call("normal")) {
      for (const Entry& e : normal->entries) {
        std::optional<double> given = reader.number_of(e.value);
        if (!given) continue;
        if (same_word(e.name, "mu")) parameters->mean = std::ldexp(*given, exponent);
        if (same_word(e.name, "sigma") && *given > 0) parameters->std_dev = std::ldexp(*given, exponent);
      }
    }
    y = normal_density(grid, *parameters, factor);
  } else {
    plot.warn(group.in_group + "its values are missing: a single value has no spread");
    return missing_curve(x, false, false);
  }
  // A count scale's heights in the weights' own units beyond the range of numbers.
  if (count_exponent != 0 && !any_infinite(y)) {
    for (double& height : y) height = std::ldexp(height, -count_exponent);
    if (any_infinite(y)) {
      plot.warn_beyond_range(group.in_group, reader.column("x", true));
      return missing_curve(x, false, false);
    }
  }
  if (any_infinite(x) || any_infinite(y) || !std::isfinite(factor)) {
    plot.warn(group.in_group + "its values are missing: " + std::string(kTooFar));
    return missing_curve(x, false, false);
  }
  if (all_missing(y)) plot.warn(group.in_group + "its values are missing: the values do not vary");
  FitCurve curve;
  curve.x = x;
  curve.y = std::move(y);
  return curve;
}

// A normal curve from the weighted mean and standard deviation (or normal(mu= sigma=)), else
// with kernel(...) the kernel density, per group, on the scale of the bars it stands on
// (README.md).
void compute(PlotContext& plot) {
  const PlotGroups groups = plot.groups();
  PlotValues columns;
  plot.read_columns(columns, true, false);
  const std::string_view prefix =
      plot.reader().call("kernel") != nullptr ? column_prefix::kernel : column_prefix::normal;
  const std::optional<HistogramBars> bars = standing_bars(plot);
  Curves curves;
  plot.for_each_group(groups, columns, [&](const PlotGroup& group) {
    if (std::optional<FitCurve> curve = density_curve(plot, group, bars)) curves.add(*curve, group.first_row);
  });
  if (curves.all.x.empty()) {
    // Each group without values has said so; a table without rows has no group to say it.
    if (groups.count() == 0) {
      plot.warn("it has no values: " +
                plot.no_values_reason({{plot.reader().column("x", true), columns.x}}, columns.row_weights()));
    }
    return;
  }
  plot.add(curve_table(prefix, plot.name(prefix), curves.all.x, curves.all.y));
  plot.add_group_column(prefix, groups, curves.rows);
}

constexpr PlotOption kOptions[] = {
    {"", OptionUse::Computed},
    {"Group Weight Freq normal normal.mu normal.sigma kernel kernel.c kernel.weightFunction",
     OptionUse::Computed},
};

}  // namespace

constexpr ComputedPlotKind kDensityPlot{"DensityPlot", kOptions, &compute};

}  // namespace emu::render
