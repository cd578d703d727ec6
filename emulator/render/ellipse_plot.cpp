#include "render/computed_plot.h"

namespace emu::render {
namespace {

// The outline of the confidence ellipse of the mean (Type=Mean) or the prediction ellipse
// (otherwise) of the X= and Y= values, per group, at level 1 - Alpha= (0.05 by default), on
// 201 points that close the curve. FREQ= counts each row as often as it says. An Alpha= that
// gives no level draws no ellipse. The arithmetic is emu/stats's (ellipse_of); this reads the
// options and the groups and writes the columns.
void compute(PlotContext& plot) {
  const PlotReader& reader = plot.reader();
  const PlotGroups groups = plot.groups();
  PlotValues columns;
  plot.read_columns(columns, false, true);
  const double alpha = reader.number("alpha").value_or(0.05);
  const std::optional<std::string> no_level = alpha_without_level(reader);
  if (no_level)
    plot.warn("it has no values: " + *no_level + "; the ellipse and its legend entry are not drawn");
  const bool of_mean = reader.word("type") == "MEAN";
  std::vector<double> outline_x, outline_y;
  std::vector<uint64_t> at;
  plot.for_each_group(groups, columns, [&](const PlotGroup& group) {
    if (no_level) return;
    const PlotValues& v = group.values;
    const std::optional<Ellipse> ellipse = ellipse_of(v.x, v.y, v.row_weights(), alpha, of_mean);
    if (!ellipse) {
      plot.warn(group.in_group + "it has no values: the data do not determine an ellipse");
      return;
    }
    // Its size or its outline beyond the range of numbers, of its values or of FREQ= and WEIGHT=.
    std::vector<double> x, y;
    if (!ellipse->beyond_range) ellipse_outline(*ellipse, kCurvePoints, x, y);
    const bool beyond_x = ellipse->beyond_range || any_infinite(x);
    if (beyond_x || any_infinite(y)) {
      plot.warn_beyond_range(group.in_group, reader.column(beyond_x ? "x" : "y"));
      return;
    }
    append(outline_x, x);
    append(outline_y, y);
    at.resize(outline_x.size(), group.first_row);
  });
  if (groups.count() == 0 && !no_level) {
    // A table without rows has no group to say it.
    plot.warn("it has no values: " +
              plot.no_values_reason({{reader.column("x"), columns.x}, {reader.column("y"), columns.y}},
                                    columns.row_weights()));
  }
  plot.add_numbers(plot.column_name(column_prefix::ellipse, column_suffix::x), outline_x);
  plot.add_numbers(plot.column_name(column_prefix::ellipse, column_suffix::y), outline_y);
  plot.add_group_column(column_prefix::ellipse, groups, at);
}

constexpr PlotOption kOptions[] = {
    {"X Y Group Freq Type Alpha", OptionUse::Computed},
    // The rows of a missing group value still get their ellipse.
    {"includemissinggroup", OptionUse::Ignored},
    {"clip", OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kEllipsePlot{"Ellipse", kOptions, &compute};

}  // namespace emu::render
