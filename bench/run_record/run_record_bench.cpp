// The data scan over 1,000,000 rows (extents of two responses, the values of a character
// category and of a numeric group variable) against a plain read pass over the same data;
// prints the ratio of the two.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "data/data_library.h"
#include "emulator/core/host.h"
#include "emulator/dataservices/data_services.h"
#include "emulator/objects/objects.h"
#include "host/object_handles.h"
#include "host/read_pass.h"
#include "host/stub.h"
#include "template/data/data_scan.h"
#include "template/graph_state.h"

namespace {

constexpr int64_t kRows = 1'000'000;

// One host with one open step and one open data set, shared by both benchmarks so that they read
// the same rows.
struct Session {
  emu::Host host;
  DataSetHandle* input = nullptr;

  // The context is set before the services are installed, and the step has begun before the data
  // set is opened in it; the destructor undoes this in reverse.
  Session() {
    host::g_context = host.context();
    emu::install_object_services(host);
    emu::install_data_services(host);
    host.begin_step("bench");
    std::string csv = "id,category,g,x,y\n";
    // A row takes at most 27 bytes, as with 6 digits of id, "c12", "249.750000" and "-4" plus
    // separators, so 32 per row spares the string any regrowth.
    csv.reserve(static_cast<size_t>(kRows) * 32);
    for (int64_t i = 0; i < kRows; ++i) {
      csv += std::to_string(i) + ",c" + std::to_string(i % 13) + "," + std::to_string(i % 7) + "," +
             std::to_string((i % 1000) * 0.25) + ",";
      // Every 17th row leaves y empty, so the scan also meets missing responses.
      if (i % 17 != 0) csv += std::to_string((i % 9) - 4);
      csv += "\n";
    }
    input = emu::open_data_set(host, emu::parse_data_set("big", csv, "big.csv"));
  }
  ~Session() {
    emu::close_data_set(host, input);
    host.end_step();
    host::g_context = nullptr;
  }
};

// Built on the first call and destroyed at program exit. main makes that first call before the
// benchmarks run, which keeps the set-up out of their times.
Session& session() {
  static Session s;
  return s;
}

// The baseline of the ratio: it reads one number per row and rewinds at the end of each iteration,
// so that the next pass finds the rows again.
void plain_read_pass(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) {
    host::ReadPass pass(s.input);
    double sum = 0;
    while (pass.next() != nullptr) sum += pass.number(4);
    benchmark::DoNotOptimize(sum);
    (void)pass.rewind();
  }
}
BENCHMARK(plain_read_pass)->Unit(benchmark::kMillisecond);

// Each iteration builds a new graph state and new extents, so no scan sees the results of the one
// before. Building and releasing them is part of the measured time, but it does not grow with the
// rows.
void data_scan(benchmark::State& state) {
  Session& s = session();
  for (auto _ : state) {
    GraphState graph;
    AxisExtents extents;
    graph.input_data = s.input;
    // The position counts from 1: id is 1 and category is 2. It must agree with the name set on
    // the next line.
    graph.category_var = 2;
    graph.class_var_name = host::make_atom("category");
    (void)host::Map::create(graph.response_roles);
    // A role text has a fixed length and is all zero bytes except the one at kRoleByte, which
    // holds the role. The map files each text under its variable's name.
    std::string x_roles(kRoleTextLength, '\0'), y_roles(kRoleTextLength, '\0');
    x_roles[kRoleByte] = static_cast<char>(kRoleX);
    y_roles[kRoleByte] = static_cast<char>(kRoleY);
    (void)graph.response_roles.add(host::Value::atom(host::make_atom("x")), host::Value::text(x_roles));
    (void)graph.response_roles.add(host::Value::atom(host::make_atom("y")), host::Value::text(y_roles));
    (void)host::List::create(graph.group_map_vars);
    (void)graph.group_map_vars.add(host::Value::text("g"));
    // The row count is checked too, so that a scan that stopped early cannot pass for a fast one.
    // The rest of the body still runs after the error, and the graph is released.
    if (data_scan_extents_and_values(nullptr, graph, extents, kScanBoth).failed() ||
        extents.obs_count != kRows)
      state.SkipWithError("the scan failed");
    benchmark::DoNotOptimize(extents.y_max);
    (void)graph_state_release(graph);
  }
}
BENCHMARK(data_scan)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Repetitions of a benchmark share one name, so the last one stays; aggregates such as the
    // median arrive under names with a suffix of their own.
    for (const auto& run : runs) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  session();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // With repetitions the medians are compared.
  auto time_of = [&](const std::string& name) {
    // The "_median" entry exists only when the library ran repetitions; otherwise the plain name
    // is used.
    auto it = reporter.seconds.find(name + "_median");
    return it != reporter.seconds.end() ? it : reporter.seconds.find(name);
  };
  const auto scan = time_of("data_scan");
  const auto pass = time_of("plain_read_pass");
  if (scan != reporter.seconds.end() && pass != reporter.seconds.end() && pass->second > 0)
    std::printf("ratio data_scan / plain_read_pass: %.2f (goal: 1.5 or less)\n", scan->second / pass->second);
  benchmark::Shutdown();
  return 0;
}
