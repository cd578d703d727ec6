// Each example program runs as tools/run-examples.sh runs it: from a folder of its own,
// which receives everything the program writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "emulator/core/all_services.h"
#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "tests/support/file_text.h"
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

std::vector<emu::StepOutcome> run_program(const std::string& text, const fs::path& out_dir) {
  emu::Host host;
  emu::install_all_services(host);
  return vutest::run_program(host, {VU_TEST_MODULE_DIR, kExamples.string(), out_dir.string(), 0}, text);
}

void expect_clean(const std::vector<emu::StepOutcome>& outcomes) {
  ASSERT_FALSE(outcomes.empty());
  for (const emu::StepOutcome& outcome : outcomes) {
    EXPECT_EQ(outcome.return_code, 0) << outcome.procedure;
    EXPECT_EQ(outcome.problems, std::vector<std::string>{});
  }
}

class ExampleProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleProgram, RunsCleanAndWritesOnlyIntoItsOwnFolder) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("vu_example_" + GetParam());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  // Every renderer warning fails the test: an example draws every option it writes.
  const std::vector<emu::StepOutcome> outcomes =
      run_program(vutest::file_text(kExamples / (GetParam() + ".vu")), dir);
  fs::current_path(before);
  expect_clean(outcomes);

  // The run's own files (stepK.template, stepK.renders.jsonl) and the template files the
  // program writes, which are programs of the host: each runs clean, its PROC TEMPLATE
  // step compiling the template.
  std::vector<fs::path> template_files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const bool run_file =
        name.rfind("step", 0) == 0 && (ends_with(name, ".template") || ends_with(name, ".renders.jsonl"));
    EXPECT_TRUE(run_file || ends_with(name, ".vu")) << name;
    if (ends_with(name, ".vu")) template_files.push_back(entry.path());
  }
  for (const fs::path& file : template_files) {
    SCOPED_TRACE(file.filename().string());
    const std::vector<emu::StepOutcome> steps =
        run_program(vutest::file_text(file), dir / "of_template_files");
    expect_clean(steps);
    for (const emu::StepOutcome& step : steps) EXPECT_EQ(step.procedure, "TEMPLATE");
  }
  fs::remove_all(dir);
}

// A file the program names by a relative path (scatter.vu's TMPLOUT=) is a file of the output
// folder, wherever the run was started: never one beside the program or in the starting folder.
TEST(ExampleFiles, ATemplateFileGoesToTheOutputFolderWhereverTheRunStarts) {
  const fs::path dir = fs::path(::testing::TempDir()) / "vu_example_elsewhere";
  const fs::path start = dir / "start";
  const fs::path out = dir / "out";
  fs::remove_all(dir);
  fs::create_directories(start);
  const fs::path before = fs::current_path();
  fs::current_path(start);
  const std::vector<emu::StepOutcome> outcomes =
      run_program(vutest::file_text(kExamples / "scatter.vu"), out);
  fs::current_path(before);
  expect_clean(outcomes);
  EXPECT_TRUE(fs::is_regular_file(out / "scatter_template.vu"));
  EXPECT_TRUE(fs::is_empty(start)) << "the starting folder received a file";
  EXPECT_FALSE(fs::exists(kExamples / "scatter_template.vu"));
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleProgram, ::testing::ValuesIn(example_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
