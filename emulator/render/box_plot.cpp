#include "render/computed_plot.h"

#include "emu/stats/missing.h"

namespace emu::render {
namespace {

constexpr int32_t kStatisticLength = 8;  // of a box plot's statistic column

// One box per category (X=, in order of appearance; one box without it) and, within it, per
// group (Group=, in the order of its attribute map, its sort or its appearance): the rows MIN,
// Q1, MEDIAN, MEAN, Q3 and MAX of the response (Y=), weighted by FREQ= and WEIGHT=, then one
// row per value beyond the whiskers, whose statistic is blank. Columns "_ST" (statistic),
// "__X" (category), "_GP" (group, with a group only) and "__Y" (value).
void compute(PlotContext& plot) {
  const PlotReader& reader = plot.reader();
  const std::optional<size_t> response = reader.column("y");
  const std::optional<size_t> category = reader.column("x");
  if (!response || is_text_type(plot.table().columns[*response].type)) return;
  const GroupRole group = plot.group_role();
  const PlotGroups boxes = plot.groups_of({plot.class_role(category), group});
  PlotValues columns;
  plot.read_columns(columns, false, true);
  std::vector<std::string> labels;
  std::vector<uint64_t> at;  // the row whose category and group each output row carries
  std::vector<double> y;
  // Percentile=, whiskerpercentile= and extreme= are read here once the box takes them.
  plot.for_each_group(boxes, columns, [&](const PlotGroup& box) {
    const PlotValues& v = box.values;
    std::vector<double> values, frequencies, weights;
    for (size_t i = 0; i < v.y.size(); ++i) {
      if (std::isnan(v.y[i])) continue;
      values.push_back(v.y[i]);
      if (!v.frequencies.empty()) frequencies.push_back(v.frequencies[i]);
      if (!v.weights.empty()) weights.push_back(v.weights[i]);
    }
    const std::optional<BoxStatistics> s = box_statistics(values, RowWeights{frequencies, weights});
    if (!s) return;
    auto row = [&](const char* label, double value) {
      labels.emplace_back(label);
      at.push_back(box.first_row);
      y.push_back(value);
    };
    row("MIN", s->min);
    row("Q1", s->q1);
    row("MEDIAN", s->median);
    row("MEAN", s->mean);
    row("Q3", s->q3);
    row("MAX", s->max);
    for (double value : s->outliers) row("", value);
  });
  plot.add_texts(plot.column_name(column_prefix::box, "_ST"), labels, kStatisticLength);
  plot.add_copies(plot.column_name(column_prefix::box, column_suffix::x), category, at);
  if (group.column) plot.add_copies(plot.column_name(column_prefix::box, column_suffix::group), group.column, at);
  plot.add_numbers(plot.column_name(column_prefix::box, column_suffix::y), y);
}

constexpr PlotOption kOptions[] = {
    {"X Y Group Weight Freq", OptionUse::Computed},
    // The whiskers end at 1.5 interquartile ranges, the quartiles by the one rule; the order
    // of the groups is that of Group=; no statistics table is computed.
    {"Percentile whiskerpercentile extreme grouporder DisplayStats", OptionUse::Ignored},
    {"discreteOffset orient display DataLabel DataLabelSplit DataLabelSplitChar DataLabelSplitCharDrop "
     "DataLabelSplitJustify boxWidth capScale spread labelFar intervalBoxWidth connect Meanattrs "
     "Outlierattrs Connectattrs Medianattrs Whiskerattrs Capshape groupdisplay clusterwidth",
     OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kBoxPlot{"BoxPlot", kOptions, &compute};

}  // namespace emu::render
