// Whole programs run through the program runner in a library folder of their own, with
// both procedure modules: each step's return code, what it left behind and the template
// it gave the compiler.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "emulator/core/host.h"
#include "tests/support/library_steps.h"

namespace runs_test {

// The two procedures over the data set d, one graph per value of c: VUCHART's BY groups and
// VUMATRIX's panel cells.
struct CellProcedure {
  const char* text;
  const char* table;  // the template whose tables are published per cell
  const char* place;  // how the renderer names a cell in its warnings
};
inline constexpr CellProcedure kCellProcedures[] = {
    {"proc vuchart data=d; by c; ", "vuchart", "BY group c="},
    {"proc vumatrix data=d; panelby c; ", "vumatrix", "panel cell c="}};

struct StepResult {
  int32_t code = -1;
  std::vector<std::string> problems;  // blocks or objects the step left behind
  std::string template_text;          // empty when the step compiled none
};

// Unlike the procedures' own step fixtures, a program here may hold several steps, each
// read back from its own stepK.template.
class ProgramTest : public vutest::LibraryTest {
 protected:
  ProgramTest();

  // Every step of the program.
  std::vector<StepResult> run_program(const std::string& program);
  // The one step of the program.
  StepResult run_step(const std::string& program);
  // The template of a one-step program that ends 0 with these module messages, leaves
  // nothing behind and draws without a warning of the renderer.
  std::string compiled_template(const std::string& program, const std::vector<std::string>& messages = {});
  // The same, its module messages given as the log shows them.
  std::string template_told(const std::string& program, const std::vector<std::string>& message_texts);
  // Writes the data set NAME as the CSV text, with the sidecar of its column types when one is
  // given (an earlier one is removed).
  void write_data_set(const std::string& name, const std::string& csv, const std::string& sidecar = "");
  // Messages of the module sets (580, 854, 860, 129) as "SET-NUMBER".
  std::vector<std::string> module_messages() { return vutest::module_messages(host); }
  // The texts of the module messages, as the log shows them.
  std::vector<std::string> module_message_texts() { return vutest::module_message_texts(host); }
  // The texts of the renderer's own messages: what it could not draw as asked.
  std::vector<std::string> renderer_messages();

  std::filesystem::path out_dir;
  emu::Host host;

 private:
  // The template of a one-step program that ends 0, leaves nothing behind and draws without
  // a warning of the renderer.
  std::string clean_step(const std::string& program);
};

// The statement of `text` that begins with `start`, up to and with its ";"; empty when none.
std::string statement_of(const std::string& text, const std::string& start);

}  // namespace runs_test
