// Whole VUCHART steps whose render records (stepK.renders.jsonl) are read back, and what the
// tests read of a record.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/library_steps.h"
#include "tests/support/render_records.h"

namespace chart_render_test {

using json = nlohmann::json;

class RenderStepTest : public vutest::TemplateStepTest {
 protected:
  RenderStepTest() : vutest::TemplateStepTest("vuchart_render") {}
  // Runs one step that must end done and clean; gives its render records.
  std::vector<json> records_of(const std::string& program);
  // The messages of VUCHART's and VUMATRIX's own sets, as "SET-NUMBER".
  std::vector<std::string> module_messages();
};

using vu::test::dynamics;
using vu::test::with_action;
// The index of a record's column; a record without it is a test failure.
size_t column_index(const json& record, const std::string& name);

}  // namespace chart_render_test
