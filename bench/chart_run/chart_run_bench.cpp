// Whole VUCHART steps run in this process on generated data of 10^4, 10^5 and 10^6 rows:
// a SCATTER, a VBAR with STAT=MEAN by a 50-level category, and a BY run of 100 groups.
// Prints the time per row of each step and its ratio against a plain read pass over the
// same data set held in memory. A step reads its data set from a CSV file; the time of
// that load is measured apart and taken off the step's time for the ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/data_library.h"
#include "emulator/core/all_services.h"
#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "emulator/dataservices/data_services.h"
#include "host/read_pass.h"
#include "host/stub.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 3;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// x, y numeric; c a 50-level category; g 100 BY groups in sorted order.
void write_data(const std::filesystem::path& file, int64_t rows) {
  std::ofstream out(file, std::ios::binary);
  out << "g,c,x,y\n";
  for (int64_t i = 0; i < rows; ++i) {
    const int64_t group = i * 100 / rows;
    out << group << ",level" << (i * 7919 % 50) << ',' << (i % 1000) * 0.25 << ','
        << ((i * 31) % 997) * 0.5 - 100 << '\n';
  }
}

template <typename F>
double best_of(F&& run) {
  double best = 1e300;
  for (int r = 0; r < kRepeats; ++r) {
    const Clock::time_point start = Clock::now();
    run();
    best = std::min(best, seconds_since(start));
  }
  return best;
}

}  // namespace

int main() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vu_chart_run_bench";
  std::filesystem::create_directories(dir);
  const std::vector<std::pair<const char*, const char*>> steps = {
      {"scatter", "proc vuchart data=d; scatter x=x y=y; run;"},
      {"vbar mean by 50 levels", "proc vuchart data=d; vbar c / response=y stat=mean; run;"},
      {"BY run, 100 groups", "proc vuchart data=d; by g; scatter x=x y=y; run;"},
  };
  std::printf("%-24s %9s %12s %12s %12s %8s\n", "step", "rows", "step ns/row", "load ns/row", "pass ns/row",
              "ratio");
  for (const int64_t rows : {int64_t{10'000}, int64_t{100'000}, int64_t{1'000'000}}) {
    write_data(dir / "d.csv", rows);
    emu::Host host;
    emu::install_all_services(host);

    // The load of the CSV file a step does, and a plain read pass over the loaded data.
    host::g_context = host.context();
    host.begin_step("baseline");
    const double load = best_of([&] { (void)emu::load_data_set(dir, "d"); });
    DataSetHandle* input = emu::open_data_set(host, emu::load_data_set(dir, "d"));
    const double pass = best_of([&] {
      host::ReadPass read(input);
      double sum = 0;
      while (read.next() != nullptr) sum += read.number(3);
      if (sum == -1) std::puts("");
      (void)read.rewind();
    });
    emu::close_data_set(host, input);
    (void)host.end_step();

    for (const auto& [name, step_program] : steps) {
      const char* program = step_program;  // a lambda cannot capture a structured binding in C++20
      int32_t code = 0;
      const double step = best_of([&] {
        emu::ProgramRunner runner(host, {VU_BENCH_MODULE_DIR, dir.string(), "", 0});
        emu::add_service_statements(host, runner);
        std::vector<emu::StepOutcome> outcomes = runner.run(program);
        code = outcomes.empty() ? -1 : outcomes.front().return_code;
      });
      const double per_row = 1e9 / static_cast<double>(rows);
      std::printf("%-24s %9lld %12.1f %12.1f %12.1f %8.1f%s\n", name, static_cast<long long>(rows),
                  step * per_row, load * per_row, pass * per_row, (step - load) / pass,
                  code == 0 ? "" : "  (step did not end done)");
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
