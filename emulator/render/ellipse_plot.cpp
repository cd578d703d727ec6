#include <numbers>

#include "render/computed_plot.h"

namespace emu::render {
namespace {

// The outline of the confidence ellipse of the mean (Type=Mean) or the prediction ellipse
// (otherwise) of the X= and Y= values, per group, at level 1 - Alpha= (0.05 by default), on
// 201 points that close the curve. FREQ= counts each row as often as it says. An Alpha= that
// gives no level draws no ellipse.
void compute(PlotContext& plot) {
  const PlotReader& reader = plot.reader();
  const PlotGroups groups = plot.groups();
  PlotValues columns;
  plot.read_columns(columns, false, true);
  const double alpha = reader.number("alpha").value_or(0.05);
  const std::optional<std::string> no_level = alpha_without_level(reader);
  if (no_level) plot.warn("it has no values: " + *no_level + "; the ellipse and its legend entry are not drawn");
  const bool of_mean = reader.word("type") == "MEAN";
  std::vector<double> outline_x, outline_y;
  std::vector<uint64_t> at;
  plot.for_each_group(groups, columns, [&](const PlotGroup& group) {
    if (no_level) return;
    const PlotValues& v = group.values;
    const RowWeights weights = v.row_weights();
    // Frequency times weight of each pair, and N, the frequencies' sum.
    std::vector<double> x, y, g;
    double n = 0, total = 0;
    for (size_t i = 0; i < v.x.size() && i < v.y.size(); ++i) {
      double f = 1, w = 1;
      if (std::isnan(v.x[i]) || std::isnan(v.y[i]) || !weights.of_row(i, f, w)) continue;
      x.push_back(v.x[i]);
      y.push_back(v.y[i]);
      g.push_back(f * w);
      n += f;
      total += f * w;
    }
    double mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      mx += g[i] * x[i] / total;
      my += g[i] * y[i] / total;
    }
    for (size_t i = 0; i < x.size(); ++i) {
      sxx += g[i] * (x[i] - mx) * (x[i] - mx) / (n - 1);
      syy += g[i] * (y[i] - my) * (y[i] - my) / (n - 1);
      sxy += g[i] * (x[i] - mx) * (y[i] - my) / (n - 1);
    }
    // Cholesky factor of the covariance: [a 0; b c].
    const double a = std::sqrt(sxx);
    const double b = a > 0 ? sxy / a : 0;
    const double c = std::sqrt(std::max(syy - b * b, 0.0));
    if (n < 3 || !(total > 0) || !(a > 0) || !(c > 0) || !std::isfinite(sxx + syy + sxy)) {
      plot.warn(group.in_group + "it has no values: the data do not determine an ellipse");
      return;
    }
    // F(2, n - 2) quantile in closed form; the mean's ellipse is sqrt(n + 1) times smaller.
    const double m = n - 2;
    const double f = m / 2 * (std::pow(alpha, -2 / m) - 1);
    const double radius = std::sqrt(2 * (n - 1) / (n * m) * f * (of_mean ? 1 : n + 1));
    for (size_t i = 0; i < kCurvePoints; ++i) {
      const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(kCurvePoints - 1);
      outline_x.push_back(mx + radius * a * std::cos(t));
      outline_y.push_back(my + radius * (b * std::cos(t) + c * std::sin(t)));
      at.push_back(group.first_row);
    }
  });
  if (groups.count() == 0 && !no_level) {
    // A table without rows has no group to say it.
    plot.warn("it has no values: " + plot.no_values_reason({{reader.column("x"), columns.x}, {reader.column("y"), columns.y}},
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
