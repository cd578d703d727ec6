#include "render/computed_plot.h"

#include "emu/stats/missing.h"

namespace emu::render {
namespace {

// The options the bins follow.
BinRequest histogram_request(const PlotReader& reader) {
  BinRequest request;
  if (auto n = reader.number("nbins"); n && *n >= 1)
    request.count = static_cast<int64_t>(std::min(*n, 9.0e18));
  if (auto start = reader.number("binstart")) request.start = *start;
  if (auto width = reader.number("binwidth"); width && *width > 0) request.width = *width;
  if (auto boundary = bin_boundary(reader.word("boundary"))) request.boundary = *boundary;
  return request;
}

// Counts beyond the range of numbers cannot be drawn as count heights (percentages of them can).
bool beyond_range(const Histogram& histogram, HistogramScale scale) {
  return histogram.beyond_range && scale == HistogramScale::Count;
}

// Percent or proportion bars whose counts lie beyond the range of numbers: the bars are drawn,
// their count column is not (every count of the histogram, or of its group, missing), and the
// warning says so.
void drop_counts_beyond_range(const PlotContext& plot, const std::string& in_group, Histogram& histogram) {
  if (!histogram.beyond_range) return;
  plot.warn_figure_beyond_range(in_group, "count", plot.reader().column("x", true), true);
  histogram.counts.assign(histogram.counts.size(), missing_value());
}

// The bars a density may stand on: none when the histogram draws none.
std::optional<HistogramBars> bars_drawn(const Histogram& whole, HistogramScale scale, bool grouped) {
  if (!whole.problem.empty() || whole.midpoints.empty() || (!grouped && beyond_range(whole, scale)))
    return std::nullopt;
  return HistogramBars{scale, whole.bins.width};
}

// Bins of the values weighted by FREQ= and WEIGHT=; per group, the bins that all the plot's
// values give, each group's heights on its own total.
void compute(PlotContext& plot) {
  const PlotReader& reader = plot.reader();
  const PlotGroups groups = plot.groups();
  PlotValues columns;
  plot.read_columns(columns, true, false);
  const BinRequest request = histogram_request(reader);
  const HistogramScale scale = histogram_scale(reader.word("scale"));
  Histogram whole = compute_histogram(columns.x, columns.row_weights(), request, scale);
  if (!whole.problem.empty()) {
    plot.warn("no histogram is drawn: " + whole.problem);
  } else if (whole.midpoints.empty()) {
    plot.warn("no histogram is drawn: " +
              plot.no_values_reason({{reader.column("x", true), columns.x}}, columns.row_weights()));
  }
  plot.drew_bars(bars_drawn(whole, scale, groups.grouped()));
  if (!groups.grouped() || !whole.problem.empty()) {
    if (!groups.grouped() && beyond_range(whole, scale)) {
      plot.warn_beyond_range("", reader.column("x", true));
      whole = Histogram{};
    }
    if (!groups.grouped()) drop_counts_beyond_range(plot, "", whole);
    plot.add(histogram_table(plot.name(column_prefix::histogram), whole));
    plot.add_group_column(column_prefix::histogram, groups, {});
    return;
  }
  BinRequest shared = request;
  shared.count = whole.bins.count;
  shared.start = whole.bins.start;
  shared.width = whole.bins.width;
  shared.shared = true;
  Histogram all;
  std::vector<uint64_t> rows;
  plot.for_each_group(groups, columns, [&](const PlotGroup& group) {
    Histogram part = compute_histogram(group.values.x, group.values.row_weights(), shared, scale);
    if (!part.problem.empty()) plot.warn(group.in_group + "no histogram is drawn: " + part.problem);
    if (beyond_range(part, scale)) {
      plot.warn_beyond_range(group.in_group, reader.column("x", true));
      return;
    }
    drop_counts_beyond_range(plot, group.in_group, part);
    append(all.midpoints, part.midpoints);
    append(all.heights, part.heights);
    append(all.counts, part.counts);
    rows.insert(rows.end(), part.midpoints.size(), group.first_row);
  });
  plot.add(histogram_table(plot.name(column_prefix::histogram), all));
  plot.add_group_column(column_prefix::histogram, groups, rows);
}

}  // namespace

std::optional<HistogramBars> histogram_bars(const PlotReader& histogram) {
  PlotValues columns;
  read_plot_columns(histogram, columns, true, false);
  // Every group is counted in the bins of all the plot's values: their width is the groups'.
  const HistogramScale scale = histogram_scale(histogram.word("scale"));
  return bars_drawn(compute_histogram(columns.x, columns.row_weights(), histogram_request(histogram), scale),
                    scale, histogram.has("group"));
}

namespace {

constexpr PlotOption kOptions[] = {
    {"", OptionUse::Computed},
    {"nbins binstart binwidth scale boundary Freq Weight Group", OptionUse::Computed},
    {"binaxis DataLabelType DataLabelAttrs filltype fillEndColor", OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kHistogramPlot{"Histogram", kOptions, &compute};

}  // namespace emu::render
