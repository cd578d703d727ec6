#include "render/computed_plot.h"

#include "emu/stats/missing.h"

namespace emu::render {

void Curves::add(const FitCurve& curve, uint64_t row) {
  append(all.x, curve.x);
  append(all.y, curve.y);
  append(all.clm_lower, curve.clm_lower);
  append(all.clm_upper, curve.clm_upper);
  append(all.cli_lower, curve.cli_lower);
  append(all.cli_upper, curve.cli_upper);
  rows.insert(rows.end(), curve.x.size(), row);
}

FitCurve missing_curve(std::vector<double> x, bool limits_of_mean, bool limits_of_observations) {
  if (any_infinite(x)) x.assign(x.size(), missing_value());
  const std::vector<double> missing(x.size(), missing_value());
  FitCurve curve;
  curve.x = std::move(x);
  curve.y = missing;
  if (limits_of_mean) curve.clm_lower = curve.clm_upper = missing;
  if (limits_of_observations) curve.cli_lower = curve.cli_upper = missing;
  return curve;
}

FitOptions fit_options(const PlotReader& reader) {
  FitOptions options;
  options.clm = reader.has("clm");
  options.cli = reader.has("cli");
  if (auto alpha = reader.number("alpha"); alpha && *alpha > 0 && *alpha < 1) options.alpha = *alpha;
  return options;
}

void compute_fit(PlotContext& plot, std::string_view prefix, const FitOptions& options, const FitGroup& fit) {
  const PlotGroups groups = plot.groups();
  PlotValues columns;
  plot.read_columns(columns, false, true);
  if (columns.x.empty() || columns.x.size() != columns.y.size()) {
    // Only a table without rows (the checks do not draw a fit of texts) has no values to read.
    const PlotReader& reader = plot.reader();
    plot.warn("it has no values: " +
              plot.no_values_reason({{reader.column("x"), columns.x}, {reader.column("y"), columns.y}},
                                    columns.row_weights()));
    return;
  }
  // Limits asked for at an Alpha= that gives no level are drawn at none: the curves keep them
  // missing, and the plot says so once.
  std::optional<std::string> no_level;
  if (options.clm || options.cli) no_level = alpha_without_level(plot.reader());
  if (no_level)
    plot.warn("its limits are missing: " + *no_level + "; their bands and legend entries are not drawn");
  Curves curves;
  plot.for_each_group(groups, columns, [&](const PlotGroup& group) {
    const PlotValues& v = group.values;
    const std::string& in = group.in_group;
    // A fit of y on x is the same curve when either is scaled: fit the scaled values.
    const int x_exponent = range_scale_exponent(largest_magnitude(v.x));
    const int y_exponent = range_scale_exponent(largest_magnitude(v.y));
    const std::vector<double> x = scaled({v.x.begin(), v.x.end()}, x_exponent);
    const std::vector<double> y = scaled({v.y.begin(), v.y.end()}, y_exponent);
    FitCurve curve = fit(group, x, y);
    if (no_level) {
      for (auto* values : {&curve.clm_lower, &curve.clm_upper, &curve.cli_lower, &curve.cli_upper})
        values->assign(values->size(), missing_value());
      curve.limits_problem.clear();
    }
    curve.x = scaled(std::move(curve.x), -x_exponent);
    for (auto* values : {&curve.y, &curve.clm_lower, &curve.clm_upper, &curve.cli_lower, &curve.cli_upper})
      *values = scaled(std::move(*values), -y_exponent);
    if (any_infinite(curve.x) || any_infinite(curve.y)) {
      plot.warn(in + "its values are missing: " + std::string(kTooFar));
      curves.add(missing_curve(curve.x, options.clm, options.cli), group.first_row);
      return;
    }
    // A limit that its scale puts beyond the double range is missing; the curve stays.
    for (auto* values : {&curve.clm_lower, &curve.clm_upper, &curve.cli_lower, &curve.cli_upper}) {
      for (double& value : *values) {
        if (!std::isinf(value)) continue;
        value = missing_value();
        curve.limits_problem = kLimitsOutOfRangeProblem;
      }
    }
    if (all_missing(curve.y)) {
      plot.warn(in + (curve.curve_problem.empty() ? "it has no values: the data do not determine the curve"
                                                  : curve.curve_problem));
    } else if (!curve.limits_problem.empty()) {
      plot.warn(in + curve.limits_problem);
    }
    if (!all_missing(curve.y) && !curve.choice_note.empty()) plot.warn(in + curve.choice_note);
    curves.add(curve, group.first_row);
  });
  plot.add(fit_table(prefix, plot.name(prefix), curves.all));
  plot.add_group_column(prefix, groups, curves.rows);
}

}  // namespace emu::render
