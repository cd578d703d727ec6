// Fixtures of the VUCHART driver tests: a temporary library folder with CSV data sets,
// whole steps through the program runner, and single passes run in this process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_run.h"
#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "tests/support/host_session.h"

namespace chart_test {

// A fresh library folder per test.
class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest();
  ~LibraryTest() override;
  void write_file(const std::string& name, const std::string& text) const;
  // "a": x, y numeric, g text, three rows sorted by g.
  void write_standard_data() const;
  std::filesystem::path dir;
};

// Messages of the module sets (580, 854, 860, 129) as "SET-NUMBER".
std::vector<std::string> module_messages(emu::Host& host);
// Arguments of the first message with this id.
std::vector<std::string> message_args(emu::Host& host, const std::string& id);

// Whole steps run through the program runner with the built module.
class StepTest : public LibraryTest {
 protected:
  StepTest();
  std::vector<emu::StepOutcome> run_program(const std::string& program, int64_t fail_call = 0);
  emu::StepOutcome run_step(const std::string& program);
  emu::Host host;
};

// Whole steps through the program runner, read back from the template that the compiler
// was given (stepK.template in the output folder).
class TemplateStepTest : public LibraryTest {
 protected:
  TemplateStepTest();
  emu::StepOutcome run(const std::string& program, int64_t fail_call = 0);
  // The template of the step; empty when none was compiled.
  std::string template_text() const;
  // The template of a run that ends 0 with these module messages and leaves nothing behind.
  std::string compiled_template(const std::string& program, const std::vector<std::string>& messages = {});
  // A run that stops with 112 and these module messages before any template is compiled.
  void expect_stop(const std::string& program, const std::vector<std::string>& messages);
  emu::Host host;
  std::filesystem::path out_dir;
};

// A parse of the statements in this process and a run record around it, for the checks
// and the first pass.
class PassTest : public LibraryTest {
 protected:
  PassTest();
  void TearDown() override;
  // Parses "vuchart data=a OPTIONS; STATEMENTS" and prepares run() with the root and the
  // input data set.
  void parse(const std::string& statements, const std::string& procedure_options = "");
  ChartRun& run() { return *run_; }
  // The n-th body statement (0-based).
  StatementNode* body(int n) const;
  std::vector<std::string> messages() { return module_messages(session.host()); }
  vutest::HostSession session;
  std::unique_ptr<ChartRun> run_;
};

}  // namespace chart_test
