#include <algorithm>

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
  if (!response || is_text_type(plot.table().columns[*response].type)) {
    plot.warn(response ? "it has no values: Y= names the character variable " + plot.table().columns[*response].name
                       : std::string("it has no values: it has no Y= variable"));
    return;
  }
  const GroupRole group = plot.group_role();
  const PlotGroups boxes = plot.groups_of({plot.class_role(category), group});
  PlotValues columns;
  plot.read_columns(columns, false, true);
  std::vector<std::string> labels;
  std::vector<uint64_t> at;  // the row whose category and group each output row carries
  std::vector<double> y;
  BoxOptions options;
  options.percentile_definition =
      plot.whole_option("Percentile", options.percentile_definition, {1, kPercentileDefinitions});
  options.extreme = reader.word("extreme") == "TRUE";
  if (auto percent = reader.number("whiskerpercentile"); percent && !std::isnan(*percent)) {
    options.whisker_percent = std::clamp(*percent, 0.0, kMostWhiskerPercent);
    if (*options.whisker_percent != *percent)
      plot.warn("whiskerpercentile=" + number_text(*percent) + " is outside 0 to " + number_text(kMostWhiskerPercent) +
                "; " + number_text(*options.whisker_percent) + " is used");
  }
  std::string note;  // said once for the plot, not once per box
  plot.for_each_group(boxes, columns, [&](const PlotGroup& box) {
    const PlotValues& v = box.values;
    std::vector<double> values, frequencies, weights;
    for (size_t i = 0; i < v.y.size(); ++i) {
      if (std::isnan(v.y[i])) continue;
      values.push_back(v.y[i]);
      if (!v.frequencies.empty()) frequencies.push_back(v.frequencies[i]);
      if (!v.weights.empty()) weights.push_back(v.weights[i]);
    }
    const std::optional<BoxStatistics> s = box_statistics(values, RowWeights{frequencies, weights}, options);
    if (!s) return;
    if (note.empty()) note = s->note;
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
  if (!note.empty()) plot.warn(note);
  if (labels.empty()) {
    plot.warn("it has no values: " + plot.no_values_reason({{response, columns.y}}, columns.row_weights()));
  }
  plot.add_texts(plot.column_name(column_prefix::box, kStatisticSuffix), labels, kStatisticLength);
  plot.add_copies(plot.column_name(column_prefix::box, column_suffix::x), category, at);
  if (group.column) plot.add_copies(plot.column_name(column_prefix::box, column_suffix::group), group.column, at);
  plot.add_numbers(plot.column_name(column_prefix::box, column_suffix::y), y);
}

constexpr PlotOption kOptions[] = {
    {"X Y Group Weight Freq Percentile whiskerpercentile extreme", OptionUse::Computed},
    // The order of the groups is that of Group=; no statistics table is computed.
    {"grouporder DisplayStats", OptionUse::Ignored},
    {"discreteOffset orient display DataLabel DataLabelSplit DataLabelSplitChar DataLabelSplitCharDrop "
     "DataLabelSplitJustify boxWidth capScale spread labelFar intervalBoxWidth connect Meanattrs "
     "Outlierattrs Connectattrs Medianattrs Whiskerattrs Capshape groupdisplay clusterwidth",
     OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kBoxPlot{"BoxPlot", kOptions, &compute};

}  // namespace emu::render
