// Whole VUMATRIX steps through the program runner in a library folder of their own, read
// back from the log, the messages and the template the compiler was given.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "tests/support/host_session.h"

namespace matrix_test {

using Messages = std::vector<std::string>;

class MatrixStepTest : public ::testing::Test {
 protected:
  MatrixStepTest();
  ~MatrixStepTest() override;

  void write_file(const std::string& name, const std::string& text) const;
  // All steps of the program; `fail_call` makes that failable host call of each step fail.
  std::vector<emu::StepOutcome> run_program(const std::string& program, int64_t fail_call = 0);
  // The one step of the program.
  emu::StepOutcome run(const std::string& program);
  // The template of the last run; empty when none was compiled.
  std::string template_text() const;
  // Messages of the module sets (580, 854, 860, 129) as "SET-NUMBER".
  Messages module_messages();
  // Arguments of the first message with this id.
  std::vector<std::string> message_args(const std::string& id);
  bool logged(const std::string& text);

  // A run that ends 0 with these module messages and leaves nothing behind; its template.
  std::string compiled_template(const std::string& program, const Messages& messages = {});
  // A run that stops with `code` and these module messages before a template is compiled.
  void expect_stop(const std::string& program, const Messages& messages, int32_t code = 112);

  std::filesystem::path dir;
  std::filesystem::path out_dir;
  emu::Host host;
};

}  // namespace matrix_test
