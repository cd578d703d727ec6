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
#include "tests/support/library_steps.h"
#include "tests/support/render_records.h"

namespace matrix_test {

using Messages = std::vector<std::string>;

class MatrixStepTest : public vutest::TemplateStepTest {
 protected:
  MatrixStepTest() : vutest::TemplateStepTest("vumatrix") {}

  // Messages of the module sets (580, 854, 860, 129) as "SET-NUMBER".
  Messages module_messages() { return vutest::module_messages(host); }
  // Arguments of the first message with this id.
  std::vector<std::string> message_args(const std::string& id) { return vutest::message_args(host, id); }
  // The render records of the step's run with this action and template.
  std::vector<nlohmann::json> records(const std::string& action, const std::string& template_name) const {
    return vu::test::with_action(vu::test::read_render_records(out_dir / "step1.renders.jsonl"), action,
                                 template_name);
  }
};

}  // namespace matrix_test
