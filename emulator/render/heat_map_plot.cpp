#include <algorithm>

#include "emu/stats/missing.h"
#include "render/computed_plot.h"

namespace emu::render {
namespace {

constexpr int64_t kMostHeatMapCells = 1'000'000;  // the renderer's limit

// The options of one axis, as the language table spells them.
struct AxisOptions {
  std::string_view role, bins, start, size, discrete;
};
constexpr AxisOptions kAxisX{"X", "nxbins", "xbinstart", "xbinsize", "discretex"};
constexpr AxisOptions kAxisY{"Y", "nybins", "ybinstart", "ybinsize", "discretey"};

// An axis's bins as NXBINS= (NYBINS=), XBINSTART= and XBINSIZE= ask for them.
BinRequest axis_request(const PlotReader& reader, const AxisOptions& axis) {
  BinRequest request;
  if (auto n = reader.number(axis.bins); n && *n >= 1)
    request.count = static_cast<int64_t>(std::min(*n, 9.0e18));
  if (auto first = reader.number(axis.start); first && !std::isnan(*first)) request.start = *first;
  if (auto width = reader.number(axis.size); width && *width > 0) request.width = *width;
  return request;
}

// An axis of a character column: discrete, a bin per distinct text. Each row's text is coded as
// the place of its value in the order the rows first show the texts (the order of a box plot's
// categories), a blank text as missing; the cells' code midpoints are written back as the texts
// of the rows that first show them.
struct TextAxis {
  std::optional<size_t> column;      // none for an axis of numbers
  std::vector<double> codes;         // per data row
  std::vector<uint64_t> first_rows;  // per code
};

TextAxis text_axis(const PlotContext& plot, std::optional<size_t> column) {
  TextAxis axis;
  if (!column || !is_text_type(plot.table().columns[*column].type)) return axis;
  axis.column = column;
  axis.codes.assign(plot.rows(), missing_value());
  const PlotGroups texts = plot.groups_of({plot.class_role(column)});
  for (size_t k = 0; k < texts.count(); ++k) {
    axis.first_rows.push_back(texts.first_row(k));
    for (uint64_t r : texts.rows(k))
      if (!plot.table().text(r, *column).empty()) axis.codes[r] = static_cast<double>(k);
  }
  return axis;
}

// Bin options written as numbers for a character axis that DISCRETEX= (DISCRETEY=) does not
// declare discrete are named: the texts have a bin each whatever they ask. (The panel procedure's
// shared sizes come as dynamics, handed to every heat map whatever its axes, and are not.)
void warn_unapplied_bins(const PlotContext& plot, const AxisOptions& axis, const TextAxis& text) {
  const PlotReader& reader = plot.reader();
  if (!text.column || reader.word(axis.discrete) == "TRUE") return;
  for (std::string_view option : {axis.bins, axis.start, axis.size}) {
    const Entry* given = reader.entry(option);
    if (given == nullptr || given->value.kind != ValueKind::Number || given->value.is_missing()) continue;
    plot.warn("its option " + std::string(option) + "= is not applied: " + std::string(axis.role) +
              "= names the character variable " + plot.table().columns[*text.column].name +
              ", whose texts have a bin each; its values are computed as without it");
  }
}

// The cells' midpoints on one axis: numbers, or the texts of a character axis.
void add_axis(PlotContext& plot, std::string_view suffix, const std::vector<double>& midpoints,
              const TextAxis& text) {
  const std::string name = plot.column_name(column_prefix::heat_map, suffix);
  if (!text.column) {
    plot.add_numbers(name, midpoints);
    return;
  }
  std::vector<uint64_t> rows;
  rows.reserve(midpoints.size());
  for (double code : midpoints) rows.push_back(text.first_rows[static_cast<size_t>(code)]);
  plot.add_copies(name, text.column, rows);
}

// The X= and Y= values in rectangular bins, one row per bin that holds a value: "__X" and "__Y"
// the bin's midpoints (the texts of a character axis), "_CR" the cell's statistic (COLORSTAT= of
// ColorResponse=, else the frequency times weight), which carries the two bin widths as
// "XBIN_INCREMENT" and "YBIN_INCREMENT" (1, a category, on a character axis). A discrete axis
// has a bin per distinct value. A heat map is not computed per group.
void compute(PlotContext& plot) {
  const PlotReader& reader = plot.reader();
  PlotValues columns;
  plot.read_columns(columns, false, true);
  const std::optional<size_t> x_column = reader.column("x");
  const std::optional<size_t> y_column = reader.column("y");
  const TextAxis x_text = text_axis(plot, x_column);
  const TextAxis y_text = text_axis(plot, y_column);
  if (x_text.column) columns.x = x_text.codes;
  if (y_text.column) columns.y = y_text.codes;
  warn_unapplied_bins(plot, kAxisX, x_text);
  warn_unapplied_bins(plot, kAxisY, y_text);
  HeatMapRequest request;
  if (!x_text.column) request.x = axis_request(reader, kAxisX);
  if (!y_text.column) request.y = axis_request(reader, kAxisY);
  // A discrete axis has a bin per distinct value: no bin options lay it (the panel procedure
  // hands every cell the bin sizes it read back, whatever the axis).
  request.discrete_x = x_text.column || reader.word(kAxisX.discrete) == "TRUE";
  request.discrete_y = y_text.column || reader.word(kAxisY.discrete) == "TRUE";
  request.statistic = cell_statistic(reader.word("colorstat"));
  request.most_cells = kMostHeatMapCells;
  std::vector<double> response_copy;
  const std::span<const double> response =
      reader.numbers(reader.numeric_column("ColorResponse"), response_copy);
  HeatMap map = compute_heat_map(columns.x, columns.y, response, columns.row_weights(), request);
  if (map.beyond_range) {
    // A cell's sum of f*w (or of f*w times the response) is beyond the range of numbers.
    const bool of_response =
        !response.empty() && (map.statistic == CellStatistic::Sum || map.statistic == CellStatistic::Mean);
    plot.warn_beyond_range("", of_response ? reader.numeric_column("ColorResponse") : x_column);
    map = HeatMap{};
  } else if (!map.problem.empty()) {
    plot.warn("no heat map is drawn: " + map.problem);
  } else if (map.value.empty()) {
    plot.warn("no heat map is drawn: " +
              plot.no_values_reason({{x_column, columns.x}, {y_column, columns.y}}, columns.row_weights()));
  }
  add_axis(plot, column_suffix::x, map.x, x_text);
  add_axis(plot, column_suffix::y, map.y, y_text);
  std::vector<std::pair<std::string, double>> increments;
  if (!map.value.empty())
    increments = {{"XBIN_INCREMENT", x_text.column ? 1 : map.x_bins.width},
                  {"YBIN_INCREMENT", y_text.column ? 1 : map.y_bins.width}};
  plot.add_numbers(plot.column_name(column_prefix::heat_map, kCellSuffix), map.value, std::move(increments));
}

constexpr PlotOption kOptions[] = {
    {"X Y Weight Freq xbinsize ybinsize nxbins nybins xbinstart ybinstart ColorResponse colorstat discretex "
     "discretey",
     OptionUse::Computed},
    {"xBinAxis yBinAxis xEndLabels yEndLabels includemissingcolor xValues yValues ColorModel",
     OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kHeatMapPlot{"HeatMap", kOptions, &compute};

}  // namespace emu::render
