// Each example program runs as tools/run-examples.sh runs it: from a folder of its own,
// which receives everything the program writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/core/all_services.h"
#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "tests/support/host_session.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(VU_TEST_SOURCE_DIR) / "examples";

std::vector<std::string> example_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kExamples))
    if (entry.path().extension() == ".vu") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ExampleProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleProgram, RunsCleanAndWritesOnlyIntoItsOwnFolder) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("vu_example_" + GetParam());
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ifstream in(kExamples / (GetParam() + ".vu"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();

  const fs::path before = fs::current_path();
  fs::current_path(dir);
  std::vector<emu::StepOutcome> outcomes;
  {
    emu::Host host;
    emu::install_all_services(host);
    outcomes = vutest::run_program(host, {VU_TEST_MODULE_DIR, kExamples.string(), dir.string(), 0}, text.str());
  }
  fs::current_path(before);

  ASSERT_FALSE(outcomes.empty());
  for (const emu::StepOutcome& outcome : outcomes) {
    EXPECT_EQ(outcome.return_code, 0) << outcome.procedure;
    EXPECT_EQ(outcome.problems, std::vector<std::string>{});
  }
  // The run's own files (stepK.template, stepK.renders.jsonl) and the template files the
  // program writes, which are programs of the host.
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const bool run_file =
        name.rfind("step", 0) == 0 && (ends_with(name, ".template") || ends_with(name, ".renders.jsonl"));
    EXPECT_TRUE(run_file || ends_with(name, ".vu")) << name;
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleProgram, ::testing::ValuesIn(example_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
