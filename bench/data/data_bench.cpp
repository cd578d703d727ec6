// Reading a 1,000,000-row CSV data set against a plain pass over the rows once
// they are in memory; prints the ratio of the two and the allocations per read.

#include "data/data_library.h"
#include "data/data_view.h"

#include <benchmark/benchmark.h>

#include "tests/support/allocation_counter.h"

#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr std::int64_t kRows = 1'000'000;

// The static's initializer runs once, so the file is written on the first call and later calls
// only return its path. The process id in the name keeps two runs at the same time apart.
const std::filesystem::path& csv_path() {
  static const std::filesystem::path path = [] {
    auto p =
        std::filesystem::temp_directory_path() / ("emu_data_bench_" + std::to_string(::getpid()) + ".csv");
    std::ofstream out(p, std::ios::binary);
    out << "id,group,x,y,label\n";
    for (std::int64_t i = 0; i < kRows; ++i) {
      // Row 17, for example, is 17,g4,4.25,,"item 17, part": every 17th row has an empty y, and
      // the quoted label holds a comma that must not split the field.
      out << i << ",g" << (i % 13) << ',' << (i % 1000) * 0.25 << ',';
      if (i % 17 != 0) out << (i % 7) - 3;
      out << ",\"item " << (i % 101) << ", part\"\n";
    }
    return p;
  }();
  return path;
}

const emu::DataSet& parsed() {
  static const emu::DataSet data = emu::read_data_set_file(csv_path());
  return data;
}

void read_csv(benchmark::State& state) {
  const auto& path = csv_path();
  std::size_t allocations = 0;
  // The path is fetched before this loop so that writing the file does not count as reading time.
  for (auto _ : state) {
    const auto before = emu_test::allocation_count();
    auto data = emu::read_data_set_file(path);
    // The difference is taken while `data` is still alive; the counter keeps the value of the last
    // iteration.
    allocations = emu_test::allocation_count() - before;
    benchmark::DoNotOptimize(data.row_count());
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(kRows * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocations_per_read"] = static_cast<double>(allocations);
}
// The fixed iteration count becomes part of the reported name, which main looks up as
// "read_csv/iterations:1"; change both together.
BENCHMARK(read_csv)->Iterations(1)->Unit(benchmark::kMillisecond);

void pass_in_memory(benchmark::State& state) {
  const auto& data = parsed();
  emu::DataView view(data);
  double x = 0;
  emu::ObsBinding binding(view, 1);
  // load_row fills `x` through this address, so `x` has to outlive the binding, and the sum must
  // read it after load_row.
  binding.bind(3, &x, sizeof x);
  binding.commit();
  for (auto _ : state) {
    double sum = 0;
    for (view.cursor_next(); view.fast_row(); view.cursor_next()) {
      binding.load_row();
      sum += x;
    }
    // Nothing else stands between two passes: the next iteration starts straight away with
    // cursor_next.
    view.end_pass();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(static_cast<double>(kRows * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(pass_in_memory)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so that main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The time comes in the benchmark's own unit, milliseconds for both here, so the ratio needs
    // no conversion.
    for (const auto& run : runs) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto read = reporter.seconds.find("read_csv/iterations:1");
  const auto pass = reporter.seconds.find("pass_in_memory");
  // A filter on the command line can leave either benchmark out; then no ratio is printed.
  if (read != reporter.seconds.end() && pass != reporter.seconds.end() && pass->second > 0)
    std::printf("ratio read_csv / pass_in_memory: %.1f\n", read->second / pass->second);
  std::error_code ec;
  // With an error code the call does not throw when the file cannot be removed. If no benchmark
  // asked for the path, this call writes the file first and then removes it.
  std::filesystem::remove(csv_path(), ec);
  benchmark::Shutdown();
  return 0;
}
