// The renderer's smoothers at growing sizes: LOESS with the default span search (the AICc
// over 19 spans) at 10,000 and 100,000 rows, and at the largest size whose search is exact and
// one row more (the two should cost about the same); LOESS with the span search and
// confidence limits over 100,000 rows at once and in 50 groups of 2,000 (the groups should
// cost no more than the whole); the penalized B-spline with its smoothness chosen by
// cross-validation at 100 and 1,000 interior knots. Prints the ratios of the larger to the
// smaller.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/ratio_reporter.h"
#include "emu/stats/computed.h"

namespace {

// A wavy curve with a deterministic wobble, x not in order.
struct Data {
  std::vector<double> x, y;
};

// `rows` rows, the `group`th set of that size.
const Data& data(std::size_t rows, std::size_t group = 0) {
  static std::map<std::pair<std::size_t, std::size_t>, Data> made;
  Data& d = made[{rows, group}];
  if (d.x.empty()) {
    for (std::size_t i = 0; i < rows; ++i) {
      const double x = static_cast<double>((i * 7919 + group) % rows) / static_cast<double>(rows) * 10;
      d.x.push_back(x);
      d.y.push_back(std::sin(x) * 3 + 0.5 * x + 0.4 * std::sin(static_cast<double>(i + group) * 12.9898));
    }
  }
  return d;
}

void loess_default_span(benchmark::State& state) {
  const Data& d = data(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const emu::FitCurve curve = emu::loess_curve(d.x, d.y, {});
    benchmark::DoNotOptimize(curve.y.data());
  }
}
BENCHMARK(loess_default_span)
    ->Arg(static_cast<int64_t>(emu::kLoessInterpolationRows))
    ->Arg(static_cast<int64_t>(emu::kLoessInterpolationRows) + 1)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// 100,000 rows with the span search and confidence limits, in groups of 100,000 / range(0)
// rows each.
void loess_groups(benchmark::State& state) {
  const auto groups = static_cast<std::size_t>(state.range(0));
  emu::LoessOptions options;
  options.fit.clm = true;
  for (auto _ : state) {
    for (std::size_t g = 0; g < groups; ++g) {
      const Data& d = data(100'000 / groups, g);
      const emu::FitCurve curve = emu::loess_curve(d.x, d.y, options);
      benchmark::DoNotOptimize(curve.y.data());
    }
  }
}
BENCHMARK(loess_groups)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

void pbspline_knots(benchmark::State& state) {
  const Data& d = data(10'000);
  emu::PbsplineOptions options;
  options.interior_knots = static_cast<int>(state.range(0));
  options.fit.clm = true;
  for (auto _ : state) {
    const emu::FitCurve curve = emu::pbspline_curve(d.x, d.y, options);
    benchmark::DoNotOptimize(curve.y.data());
  }
}
BENCHMARK(pbspline_knots)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("loess_default_span/100000", "loess_default_span/10000");
  reporter.print_ratio("loess_default_span/" + std::to_string(emu::kLoessInterpolationRows + 1),
                       "loess_default_span/" + std::to_string(emu::kLoessInterpolationRows));
  reporter.print_ratio("loess_groups/50", "loess_groups/1");
  reporter.print_ratio("pbspline_knots/1000", "pbspline_knots/100");
  benchmark::Shutdown();
  return 0;
}
