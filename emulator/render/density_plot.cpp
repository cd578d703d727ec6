#include <algorithm>
#include <memory>

#include "render/computed_plot.h"

namespace emu::render {
namespace {

// The histogram a density stands on: the first the publication draws of its variable, one whose
// bars show first (a histogram of dataTransparency=1 shows none: it only lays out the bins), then
// one of its Group= column; its bars and the f*w each row adds to them.
struct OwnHistogram {
  HistogramBars bars;
  PlotValues columns;
};

std::unique_ptr<OwnHistogram> own_histogram(const PlotContext& plot) {
  const std::optional<size_t> x = plot.reader().column("x", true);
  if (!x) return nullptr;
  const std::optional<size_t> group = plot.group_role().column;
  const Statement* own = nullptr;
  int best = -1;
  for (const Statement* histogram : plot.histograms()) {
    const PlotReader reader = plot.reader_of(*histogram);
    if (reader.column("x", true) != x) continue;
    const std::optional<double> transparency = reader.number("dataTransparency");
    const int shown = transparency && *transparency >= 1 ? 0 : 2;
    const int score = shown + (plot.group_role_of(reader).column == group ? 1 : 0);
    if (score > best) {
      own = histogram;
      best = score;
    }
  }
  if (own == nullptr) return nullptr;
  auto found = std::make_unique<OwnHistogram>();
  const std::optional<HistogramBars> bars = plot.bars_of(*own, found->columns);
  if (!bars) return nullptr;  // it draws no bars to stand on
  found->bars = *bars;
  return found;
}

// The total of the bars a group's curve overlays: the f*w (f without WEIGHT=) that the
// histogram's own FREQ= and WEIGHT= give the group's rows whose value it counts.
double bars_total(const OwnHistogram& own, const PlotGroups& groups, size_t k, uint64_t rows) {
  const RowWeights weights = own.columns.row_weights();
  double total = 0;
  auto add = [&](uint64_t r) {
    double f = 1, w = 1;
    if (r < own.columns.x.size() && !std::isnan(own.columns.x[r]) && weights.of_row(r, f, w)) total += f * w;
  };
  if (groups.grouped()) {
    for (uint64_t r : groups.rows(k)) add(r);
  } else {
    for (uint64_t r = 0; r < rows; ++r) add(r);
  }
  return total;
}

// The density curve of one group's values; none without values. `own` is the histogram of its
// variable and `bars` the total of the bars the group's curve overlays.
std::optional<FitCurve> density_curve(PlotContext& plot, const PlotGroup& group, bool grouped,
                                      const OwnHistogram* own, double bars) {
  const PlotReader& reader = plot.reader();
  const PlotValues& v = group.values;
  const RowWeights row_weights = v.row_weights();
  // The values the weights keep, with their frequencies and weights.
  std::vector<double> present, frequencies, weights;
  double total = 0, observations = 0;
  for (size_t i = 0; i < v.x.size(); ++i) {
    double f = 1, w = 1;
    if (std::isnan(v.x[i]) || !row_weights.of_row(i, f, w)) continue;
    present.push_back(v.x[i]);
    if (!v.frequencies.empty()) frequencies.push_back(f);
    if (!v.weights.empty()) weights.push_back(w);
    total += f * w;
    observations += f;
  }
  if (present.empty()) {
    plot.warn(group.in_group + "it has no values: " + plot.no_values_reason({{reader.column("x", true), v.x}}, row_weights));
    return std::nullopt;
  }
  const RowWeights kept{frequencies, weights};
  const int exponent = range_scale_exponent(largest_magnitude(present));
  const std::vector<double> values = scaled(std::move(present), exponent);
  auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const std::vector<double> grid = grid_points(*lo, *hi, kCurvePoints);
  const std::vector<double> x = scaled(grid, -exponent);
  // The density of the scaled values, times 2^exponent, is that of the values.
  double factor = std::ldexp(1.0, exponent);
  if (reader.has("scale")) {
    const BinSpec bins = automatic_bins(observations, *lo, *hi, binding_resolution(values, observations, *lo, *hi));
    factor = density_scale(histogram_scale(reader.word("scale")), observations, bins.width);
  } else if (own != nullptr) {
    factor = density_scale(own->bars.scale, bars, std::ldexp(own->bars.width, exponent));
  } else if (const std::optional<HistogramSeen>& histogram = plot.histogram_seen()) {
    // A group's curve stands on its own share of the histogram's observations: a count
    // histogram counts rows as often as their frequencies say, whatever their weights.
    factor = density_scale(histogram->scale, grouped ? observations : histogram->observations,
                           std::ldexp(histogram->width, exponent));
  }
  std::vector<double> y;
  if (!(total > 0)) {
    plot.warn(group.in_group + "its values are missing: every value has the weight 0");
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
// with kernel(...) the kernel density, per group, on the scale of the histogram of its variable
// (README.md).
void compute(PlotContext& plot) {
  const PlotGroups groups = plot.groups();
  PlotValues columns;
  plot.read_columns(columns, true, false);
  const std::string_view prefix =
      plot.reader().call("kernel") != nullptr ? column_prefix::kernel : column_prefix::normal;
  const std::unique_ptr<OwnHistogram> own = plot.reader().has("scale") ? nullptr : own_histogram(plot);
  Curves curves;
  size_t k = 0;
  plot.for_each_group(groups, columns, [&](const PlotGroup& group) {
    const double bars = own ? bars_total(*own, groups, k, plot.rows()) : 0;
    ++k;
    if (std::optional<FitCurve> curve = density_curve(plot, group, groups.grouped(), own.get(), bars))
      curves.add(*curve, group.first_row);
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
    {"Group Weight Freq normal normal.mu normal.sigma kernel kernel.c kernel.weightFunction", OptionUse::Computed},
};

}  // namespace

constexpr ComputedPlotKind kDensityPlot{"DensityPlot", kOptions, &compute};

}  // namespace emu::render
