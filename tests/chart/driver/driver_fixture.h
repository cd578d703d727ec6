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
#include "tests/support/library_steps.h"

namespace chart_test {

// "a": x, y numeric, g text, three rows sorted by g.
inline constexpr const char* kStandardData = "x,y,g\n1,2,a\n2,3,a\n3,5,b\n";

// A fresh library folder per test.
class LibraryTest : public vutest::LibraryTest {
 protected:
  LibraryTest() : vutest::LibraryTest("vuchart") {}
  void write_standard_data() const { write_file("a.csv", kStandardData); }
};

using vutest::message_args;
using vutest::module_messages;

// Whole steps run through the program runner with the built module. Unlike TemplateStepTest
// it gives the runner no output folder: these steps are judged by their outcome and messages.
class StepTest : public vutest::StepTest {
 protected:
  StepTest() : vutest::StepTest("vuchart", false) {}
  void write_standard_data() const { write_file("a.csv", kStandardData); }
};

// Whole steps through the program runner, read back from the template that the compiler
// was given (stepK.template in the output folder).
class TemplateStepTest : public vutest::TemplateStepTest {
 protected:
  TemplateStepTest() : vutest::TemplateStepTest("vuchart") {}
  void write_standard_data() const { write_file("a.csv", kStandardData); }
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
