#include <algorithm>

#include "render/computed_plot.h"

#include "emu/stats/missing.h"

namespace emu::render {
namespace {

constexpr int32_t kStatisticLength = 8;  // of a box plot's statistic columns

// The statistics DisplayStats= may name, in the order ALL lists them, and what each reads of
// a box; Standard names N, MEAN and STD.
struct DisplayedStatistic {
  std::string_view name;
  double (*of)(const BoxStatistics&);
  bool standard;
};
constexpr DisplayedStatistic kDisplayedStatistics[] = {
    {"N", [](const BoxStatistics& s) { return s.n; }, true},
    {"MEAN", [](const BoxStatistics& s) { return s.mean; }, true},
    {"STD", [](const BoxStatistics& s) { return s.std_dev; }, true},
    {"MIN", [](const BoxStatistics& s) { return s.min; }, false},
    {"Q1", [](const BoxStatistics& s) { return s.q1; }, false},
    {"MEDIAN", [](const BoxStatistics& s) { return s.median; }, false},
    {"Q3", [](const BoxStatistics& s) { return s.q3; }, false},
    {"MAX", [](const BoxStatistics& s) { return s.max; }, false},
    {"RANGE", [](const BoxStatistics& s) { return s.data_max - s.data_min; }, false},
    {"IQR", [](const BoxStatistics& s) { return s.q3 - s.q1; }, false},
    {"DATAMIN", [](const BoxStatistics& s) { return s.data_min; }, false},
    {"DATAMAX", [](const BoxStatistics& s) { return s.data_max; }, false},
    {"SUMWGT", [](const BoxStatistics& s) { return s.sum_weights; }, false},
};

// The statistics DisplayStats= names, in the order given: Standard, ALL or a list of names
// (the compiler has checked the words). None without the option.
std::vector<const DisplayedStatistic*> displayed_statistics(const PlotReader& reader) {
  std::vector<const DisplayedStatistic*> shown;
  const Entry* entry = reader.entry("DisplayStats");
  if (entry == nullptr) return shown;
  auto named = [&](std::string_view word) {
    for (const DisplayedStatistic& statistic : kDisplayedStatistics)
      if (same_word(statistic.name, word)) shown.push_back(&statistic);
  };
  if (entry->value.kind == ValueKind::List) {
    for (const Entry& item : entry->value.entries) named(item.value.text);
  } else if (same_word(entry->value.text, "ALL")) {
    for (const DisplayedStatistic& statistic : kDisplayedStatistics) shown.push_back(&statistic);
  } else {
    for (const DisplayedStatistic& statistic : kDisplayedStatistics)
      if (statistic.standard) shown.push_back(&statistic);
  }
  return shown;
}

// Where a box stands in its plot, as its warnings begin: "in its category c=u, ", "in its
// category c=u and group g=s, " or "in its group g=s, "; nothing for the one box of a plot
// without X= and Group=.
std::string box_place(const Table& table, std::optional<size_t> category, const GroupRole& group,
                      uint64_t row) {
  std::string place;
  const auto name = [&](const char* role, size_t column) {
    const ColumnDescription& described = table.columns[column];
    place += (place.empty() ? "in its " : " and ") + std::string(role) + " " + described.name + "=" +
             formatted_cell(described, table.cell(row, column));
  };
  if (category) name("category", *category);
  if (group.column) name("group", *group.column);
  return place.empty() ? place : place + ", ";
}

// Whether the rows of a box that hold its values and that FREQ= and WEIGHT= keep all weigh 0
// (there is one): rows of weight 0 add nothing to a box, which is made of what weighs.
bool every_kept_value_weighs_0(size_t values, const RowWeights& weights) {
  bool kept = false;
  for (size_t i = 0; i < values; ++i) {
    double f = 1, w = 1;
    if (!weights.of_row(i, f, w)) continue;
    if (f * w > 0) return false;
    kept = true;
  }
  return kept;
}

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
    plot.warn(response ? "it has no values: Y= names the character variable " +
                             plot.table().columns[*response].name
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
      plot.warn("whiskerpercentile=" + number_text(*percent) + " is outside 0 to " +
                number_text(kMostWhiskerPercent) + "; " + number_text(*options.whisker_percent) + " is used");
  }
  const std::vector<const DisplayedStatistic*> shown = displayed_statistics(reader);
  std::vector<std::string> shown_names;
  std::vector<uint64_t> shown_at;
  std::vector<double> shown_values;
  std::string note;                     // said once for the plot, not once per box
  bool beyond = false;                  // a box left out as beyond the range of numbers, which has said so
  bool computed = false;                // a box was computed, drawn or beyond the range
  std::vector<std::string> weightless;  // the places of the boxes whose values all weigh 0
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
    if (!s) {
      if (every_kept_value_weighs_0(values.size(), RowWeights{frequencies, weights}))
        weightless.push_back(box_place(plot.table(), category, group, box.first_row));
      return;
    }
    computed = true;
    // Its count N or total weight SUMWGT, when it shows them, beyond the range of numbers.
    if (std::any_of(shown.begin(), shown.end(), [&](const DisplayedStatistic* statistic) {
          return (statistic->name == "N" || statistic->name == "SUMWGT") && std::isinf(statistic->of(*s));
        })) {
      plot.warn_beyond_range(box.in_group, response);
      beyond = true;
      return;
    }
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
    for (const DisplayedStatistic* statistic : shown) {
      // A figure of values near the ends of the range (the RANGE of -1e308 and 1e308) that is
      // beyond it: that figure is not drawn.
      if (std::isinf(statistic->of(*s))) {
        plot.warn_figure_beyond_range(box.in_group, statistic->name, response, false);
        continue;
      }
      shown_names.emplace_back(statistic->name);
      shown_at.push_back(box.first_row);
      shown_values.push_back(statistic->of(*s));
    }
  });
  if (!note.empty()) plot.warn(note);
  // A box whose values all weigh 0 beside boxes that are drawn is named; a plot none of whose
  // boxes is drawn says so as a whole, below.
  if (computed)
    for (const std::string& place : weightless)
      plot.warn(place + "no box is drawn: " + std::string(kAllOfWeight0));
  if (labels.empty() && !beyond) {
    plot.warn("it has no values: " + plot.no_values_reason({{response, columns.y}}, columns.row_weights()));
  }
  plot.add_texts(plot.column_name(column_prefix::box, kStatisticSuffix), labels, kStatisticLength);
  plot.add_copies(plot.column_name(column_prefix::box, column_suffix::x), category, at);
  if (group.column)
    plot.add_copies(plot.column_name(column_prefix::box, column_suffix::group), group.column, at);
  plot.add_numbers(plot.column_name(column_prefix::box, column_suffix::y), y);
  if (shown.empty()) return;
  plot.add_texts(plot.column_name(column_prefix::box, kDisplayedStatisticSuffix), shown_names,
                 kStatisticLength);
  plot.add_copies(plot.column_name(column_prefix::box, kDisplayedCategorySuffix), category, shown_at);
  if (group.column)
    plot.add_copies(plot.column_name(column_prefix::box, kDisplayedGroupSuffix), group.column, shown_at);
  plot.add_numbers(plot.column_name(column_prefix::box, kDisplayedValueSuffix), shown_values);
}

constexpr PlotOption kOptions[] = {
    {"X Y Group Weight Freq Percentile whiskerpercentile extreme DisplayStats", OptionUse::Computed},
    // The order of the groups is that of Group=.
    {"grouporder", OptionUse::Ignored},
    {"discreteOffset orient display DataLabel DataLabelSplit DataLabelSplitChar DataLabelSplitCharDrop "
     "DataLabelSplitJustify boxWidth capScale spread labelFar intervalBoxWidth connect Meanattrs "
     "Outlierattrs Connectattrs Medianattrs Whiskerattrs Capshape groupdisplay clusterwidth",
     OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kBoxPlot{"BoxPlot", kOptions, &compute};

}  // namespace emu::render
