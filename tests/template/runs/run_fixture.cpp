/*
 * Runs a test's program on the emulated host and gathers the return code, problems and template
 * text of its steps. The helpers that expect a single step all go through run_program, which
 * clears the host's messages first, so messages read afterwards belong to the latest run. Their
 * checks are non-fatal: a failing run still hands its text back to the test.
 */
#include "tests/template/runs/run_fixture.h"

#include "emulator/core/all_services.h"
#include "emulator/core/program.h"
#include "tests/support/host_session.h"

namespace runs_test {
namespace {

constexpr int32_t kRendererMessageSet = 970;

}  // namespace

ProgramTest::ProgramTest() : vutest::LibraryTest("vuruns"), out_dir(dir / "out") {
  std::filesystem::create_directories(out_dir);
  emu::install_all_services(host);
}

std::vector<StepResult> ProgramTest::run_program(const std::string& program) {
  host.messages().clear();
  std::filesystem::remove_all(out_dir);
  std::filesystem::create_directories(out_dir);
  const emu::RunSettings settings{VU_TEST_MODULE_DIR, dir.string(), out_dir.string(), 0};
  emu::ProgramRunner runner(host, settings);
  emu::add_service_statements(host, runner);
  // Taken before the run, so that the dump can start at this program's first log line.
  const size_t first_line = host.log_lines().size();
  // The host numbers its steps over its whole life: this program's first is the next one.
  const int32_t first_step = host.step_number() + 1;
  std::vector<StepResult> results;
  for (const emu::StepOutcome& outcome : runner.run(program)) {
    StepResult result{outcome.return_code, outcome.problems, {}};
    // The result is pushed last, so the size is this outcome's index: after 3 earlier steps, the
    // second outcome reads step5.template.
    const int32_t step = first_step + static_cast<int32_t>(results.size());
    const std::filesystem::path file = out_dir / ("step" + std::to_string(step) + ".template");
    // A step that wrote no file keeps an empty text, which tests of refused programs expect.
    if (std::filesystem::exists(file)) result.template_text = vutest::file_text(file);
    results.push_back(std::move(result));
  }
  vutest::dump_run(host, settings, program, first_line);
  return results;
}

StepResult ProgramTest::run_step(const std::string& program) {
  std::vector<StepResult> results = run_program(program);
  EXPECT_EQ(results.size(), 1u) << program;
  // The failed check above does not return, and front() of an empty vector is undefined.
  return results.empty() ? StepResult{} : results.front();
}

std::string ProgramTest::compiled_template(const std::string& program,
                                           const std::vector<std::string>& messages) {
  SCOPED_TRACE(program);
  const std::string text = clean_step(program);
  EXPECT_EQ(module_messages(), messages);
  return text;
}

std::string ProgramTest::template_told(const std::string& program,
                                       const std::vector<std::string>& message_texts) {
  SCOPED_TRACE(program);
  const std::string text = clean_step(program);
  EXPECT_EQ(module_message_texts(), message_texts);
  return text;
}

std::string ProgramTest::clean_step(const std::string& program) {
  const StepResult step = run_step(program);
  EXPECT_EQ(step.code, 0) << step.template_text;
  EXPECT_EQ(step.problems, std::vector<std::string>{});
  EXPECT_EQ(renderer_messages(), std::vector<std::string>{});
  return step.template_text;
}

void ProgramTest::write_data_set(const std::string& name, const std::string& csv,
                                 const std::string& sidecar) {
  write_file(name + ".csv", csv);
  // A sidecar from an earlier case would otherwise give its column types to the new data; removing
  // an absent file is no error.
  std::filesystem::remove(dir / (name + ".json"));
  if (!sidecar.empty()) write_file(name + ".json", sidecar);
}

std::vector<std::string> ProgramTest::renderer_messages() {
  std::vector<std::string> texts;
  for (const emu::MessageRecord& record : host.messages())
    if (record.set == kRendererMessageSet) texts.push_back(record.text);
  return texts;
}

std::string statement_of(const std::string& text, const std::string& start) {
  const size_t at = text.find(start);
  if (at == std::string::npos) return "";
  const size_t end = text.find(';', at);
  // The semicolon is included, and without one the rest of the text is returned. In "A x; B y;" a
  // start of "B" gives "B y;".
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

}  // namespace runs_test
