#include "render/computed_plot.h"

namespace emu::render {
namespace {

// Local polynomials of Degree= over the fraction Smooth= of the points (else the span AICc
// chooses), with Reweight= robustness iterations, per group.
void compute(PlotContext& plot) {
  const PlotReader& reader = plot.reader();
  LoessOptions loess;
  loess.fit = fit_options(reader);
  if (auto span = reader.number("smooth"); span && *span > 0) loess.span = *span;
  loess.degree = plot.whole_option("Degree", loess.degree, {1, 2});
  loess.reweight = plot.whole_option("Reweight", loess.reweight, {0, kMostLoessReweights});
  // Interpolation= is read here once the curve takes it.
  compute_fit(plot, column_prefix::loess, loess.fit,
              [&](const PlotGroup& group, std::span<const double> x, std::span<const double> y) {
                return loess_curve(x, y, loess, group.values.row_weights());
              });
}

constexpr PlotOption kOptions[] = {
    {"X Y Group Weight clm cli Alpha Degree Smooth Reweight", OptionUse::Computed},
    // The drawn curve is an exact local fit at each of its points.
    {"Interpolation", OptionUse::Ignored},
    // The fitted curve is the same on however many points it is drawn.
    {"Maxpoints", OptionUse::Drawn},
};

}  // namespace

constexpr ComputedPlotKind kLoessPlot{"LoessPlot", kOptions, &compute};

}  // namespace emu::render
