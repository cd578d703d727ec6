/*
 * Runs a one-step program, reports its problems as test failures and reads its render records
 * back; column positions are looked up by name.
 */
#include "tests/chart/render/render_step_fixture.h"

#include "emulator/core/program.h"
#include "tests/support/render_records.h"

namespace chart_render_test {

std::vector<json> RenderStepTest::records_of(const std::string& program) {
  std::vector<emu::StepOutcome> outcomes = run_program(program);
  EXPECT_EQ(outcomes.size(), 1u);
  // EXPECT_EQ does not stop the function, so an empty list must leave before outcomes[0] is read.
  if (outcomes.empty()) return {};
  EXPECT_EQ(outcomes[0].return_code, 0) << program;
  for (const std::string& problem : outcomes[0].problems) ADD_FAILURE() << problem;
  // The host numbers its steps on: the records of the step just run.
  return vu::test::read_render_records(out_dir /
                                       ("step" + std::to_string(host.step_number()) + ".renders.jsonl"));
}

std::vector<std::string> RenderStepTest::module_messages() { return vutest::module_messages(host); }

size_t column_index(const json& record, const std::string& name) {
  const json& columns = record.at("columns");
  for (size_t c = 0; c < columns.size(); ++c)
    if (columns[c].at("name") == name) return c;
  ADD_FAILURE() << "no column " << name;
  // The failure is recorded but the caller runs on, so later checks may read column 0.
  return 0;
}

}  // namespace chart_render_test
