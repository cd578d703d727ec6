// A console reporter that keeps each benchmark's time per iteration, so that a program's main
// can print the ratios of its benchmarks after they ran.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints "ratio LARGER / SMALLER: R" when both ran.
  void print_ratio(const std::string& larger, const std::string& smaller) const {
    const auto a = seconds.find(larger), b = seconds.find(smaller);
    if (a != seconds.end() && b != seconds.end() && b->second > 0)
      std::printf("ratio %s / %s: %.1f\n", larger.c_str(), smaller.c_str(), a->second / b->second);
  }
  std::map<std::string, double> seconds;
};

}  // namespace bench
