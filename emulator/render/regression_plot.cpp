#include "render/computed_plot.h"

namespace emu::render {
namespace {

// The least-squares polynomial of Degree= per group; a lower degree, when the distinct X
// values determine no higher one, with a warning.
void compute(PlotContext& plot) {
  const FitOptions options = fit_options(plot.reader());
  const int degree = plot.whole_option("Degree", 1, {1, kMostPolynomialDegree});
  compute_fit(plot, column_prefix::regression, options,
              [&](const PlotGroup& group, std::span<const double> x, std::span<const double> y) {
                FitCurve curve = regression_curve(x, y, degree, options, group.values.row_weights());
                if (!curve.y.empty() && curve.fitted_degree < degree)
                  plot.warn(group.in_group + "its distinct X values determine a polynomial of degree " +
                            std::to_string(curve.fitted_degree) +
                            " at most; that polynomial is drawn instead of one of degree " +
                            std::to_string(degree));
                return curve;
              });
}

constexpr PlotOption kOptions[] = {
    {"X Y Group Weight Freq clm cli Alpha Degree", OptionUse::Computed},
    // The fitted curve is the same on however many points it is drawn.
    {"Maxpoints", OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kRegressionPlot{"RegressionPlot", kOptions, &compute};

}  // namespace emu::render
