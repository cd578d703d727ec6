#include "render/computed_plot.h"

namespace emu::render {
namespace {

// A penalized B-spline of Degree= on NKnots= interior knots, its smoothness Smooth= (else
// chosen by cross-validation), per group.
void compute(PlotContext& plot) {
  const PlotReader& reader = plot.reader();
  PbsplineOptions spline;
  spline.fit = fit_options(reader);
  if (auto lambda = reader.number("smooth"); lambda && *lambda >= 0) spline.lambda = *lambda;
  spline.interior_knots = plot.whole_option("NKnots", spline.interior_knots, {0, 1000});
  spline.degree = plot.whole_option("Degree", spline.degree, {0, kMostPolynomialDegree});
  compute_fit(plot, column_prefix::pbspline, spline.fit,
              [&](const PlotGroup& group, std::span<const double> x, std::span<const double> y) {
                return pbspline_curve(x, y, spline, group.values.row_weights());
              });
}

constexpr PlotOption kOptions[] = {
    {"X Y Group Weight Freq clm cli Alpha Degree Smooth NKnots", OptionUse::Computed},
    // The fitted curve is the same on however many points it is drawn.
    {"Maxpoints", OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kPbsplinePlot{"PBSplinePlot", kOptions, &compute};

}  // namespace emu::render
