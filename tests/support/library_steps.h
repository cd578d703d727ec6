// A test's own library folder, and whole steps run in it through the program runner with the
// built modules, read back from the messages and the template the compiler was given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "tests/support/file_text.h"

namespace vutest {

// A one-step program, the return code it ends with and its log word for word, without the
// lines that end steps.
struct LogCase {
  const char* what;
  std::string program;
  int32_t code;
  std::vector<std::string> log;
};

// A fresh library folder per test, named PREFIX_SUITE_TEST_PROCESS_COUNT; removed at the end.
class LibraryTest : public ::testing::Test {
 protected:
  explicit LibraryTest(const std::string& prefix);
  ~LibraryTest() override;
  void write_file(const std::string& name, const std::string& text) const;
  std::filesystem::path dir;
};

// Whole steps through the program runner with every service and the built modules. With an
// output folder (`out_dir`) each step writes its template and render records there; without
// one the steps are judged by their outcome, messages and log.
class StepTest : public LibraryTest {
 protected:
  StepTest(const std::string& prefix, bool with_output_folder);
  // All steps of the program; `fail_call` makes that failable host call of each step fail.
  std::vector<emu::StepOutcome> run_program(const std::string& program, int64_t fail_call = 0);
  // The one step of the program.
  emu::StepOutcome run(const std::string& program, int64_t fail_call = 0);
  // A one-step program that ends with `code` and these module messages and leaves nothing
  // behind.
  void expect_step(const std::string& program, int32_t code, const std::vector<std::string>& messages);
  bool logged(const std::string& text) const;
  // The case's program runs as one step that ends with its code, leaves nothing behind and
  // writes its log. The renderer's warnings are judged by that log: there they are the user's
  // doing (an empty name, values a log axis cannot show), not a fault of the modules.
  void expect_log(const LogCase& c);
  // The host's log lines from `first` on, without the lines that end the steps.
  std::vector<std::string> log_since(size_t first) const;

  emu::Host host;
  std::filesystem::path out_dir;  // empty without an output folder
};

// Whole steps through the program runner with every service, the template of each step
// written to `out_dir`.
class TemplateStepTest : public StepTest {
 protected:
  explicit TemplateStepTest(const std::string& prefix) : StepTest(prefix, true) {}
  // The template of the last run; empty when none was compiled.
  std::string template_text() const;
  // The template of a run that ends 0 with these module messages and leaves nothing behind.
  std::string compiled_template(const std::string& program, const std::vector<std::string>& messages = {});
  // The template of such a run between `before`, with which it must begin, and `after`, with
  // which it must end.
  std::string template_between(const std::string& program, const std::string& before,
                               const std::string& after, const std::vector<std::string>& messages = {});
  // A run that ends 0 with these module messages and compiles exactly `expected`.
  void expect_template(const std::string& program, const std::string& expected,
                       const std::vector<std::string>& messages = {});
  // A run that ends 0 with these module messages whose template is `before`, plot statements
  // beginning with `plot`, and `after`: one or more of them, or exactly one where the fixture
  // sets one_plot_statement.
  void expect_template(const std::string& program, const std::string& before, const std::string& plot,
                       const std::string& after, const std::vector<std::string>& messages = {});
  // Each case as expect_log runs it; with done_steps_draw, a step that ends 0 drew from a
  // template the host compiled.
  void expect_cases(const std::vector<LogCase>& cases);
  // A run that stops with `code` and these module messages before any template is compiled.
  void expect_stop(const std::string& program, const std::vector<std::string>& messages, int32_t code = 112);
  // Runs the one-step program clean, then once per failable host call with that call failing.
  // Each run stops with the code of its failure (112, 1016, or 1012 for a failed callback
  // registration) or, ending done, is not passed over (tests/support/silent_failure.h); what
  // it leaves behind is the injected failure's own, or `registration_leftover` after a failed
  // registration. Returns how many calls failed.
  int64_t walk_failing_calls(const std::string& program, const std::string& registration_leftover = "");

  bool one_plot_statement = false;  // what expect_template allows between `before` and `after`
  bool done_steps_draw = false;     // what expect_cases checks of a step that ends 0
};

// Messages of the module sets (580, 854, 860, 129) as "SET-NUMBER".
std::vector<std::string> module_messages(emu::Host& host);
// The texts of the module messages, as the log shows them.
std::vector<std::string> module_message_texts(emu::Host& host);
// Arguments of the first message with this id ("SET-NUMBER").
std::vector<std::string> message_args(emu::Host& host, const std::string& id);
// True when a line of the host's log holds `text`.
bool logged(const emu::Host& host, const std::string& text);

}  // namespace vutest
