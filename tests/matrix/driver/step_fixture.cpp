#include "tests/matrix/driver/step_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <sstream>

#include "emulator/core/all_services.h"
#include "tests/support/host_session.h"

namespace matrix_test {

MatrixStepTest::MatrixStepTest() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  // Test processes of other builds may run the same test at the same time.
  dir = std::filesystem::path(::testing::TempDir()) /
        ("vumatrix_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  out_dir = dir / "out";
  std::filesystem::create_directories(out_dir);
  emu::install_all_services(host);
}

MatrixStepTest::~MatrixStepTest() {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void MatrixStepTest::write_file(const std::string& name, const std::string& text) const {
  std::ofstream out(dir / name, std::ios::binary);
  out << text;
}

std::vector<emu::StepOutcome> MatrixStepTest::run_program(const std::string& program, int64_t fail_call) {
  host.messages().clear();
  std::filesystem::remove_all(out_dir);
  std::filesystem::create_directories(out_dir);
  return vutest::run_program(host, {VU_TEST_MODULE_DIR, dir.string(), out_dir.string(), fail_call}, program);
}

emu::StepOutcome MatrixStepTest::run(const std::string& program) {
  std::vector<emu::StepOutcome> outcomes = run_program(program);
  EXPECT_EQ(outcomes.size(), 1u) << program;
  return outcomes.empty() ? emu::StepOutcome{} : outcomes.front();
}

std::string MatrixStepTest::template_text() const {
  std::filesystem::path file;
  for (const auto& entry : std::filesystem::directory_iterator(out_dir))
    if (entry.path().extension() == ".template") file = entry.path();
  if (file.empty()) return "";
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Messages MatrixStepTest::module_messages() {
  static const std::set<int32_t> module_sets = {129, 580, 854, 860};
  Messages ids;
  for (const emu::MessageRecord& record : host.messages())
    if (module_sets.count(record.set) != 0)
      ids.push_back(std::to_string(record.set) + "-" + std::to_string(record.number));
  return ids;
}

std::vector<std::string> MatrixStepTest::message_args(const std::string& id) {
  for (const emu::MessageRecord& record : host.messages())
    if (std::to_string(record.set) + "-" + std::to_string(record.number) == id) return record.args;
  return {};
}

bool MatrixStepTest::logged(const std::string& text) {
  return std::any_of(host.log_lines().begin(), host.log_lines().end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::string MatrixStepTest::compiled_template(const std::string& program, const Messages& messages) {
  SCOPED_TRACE(program);
  const emu::StepOutcome outcome = run(program);
  EXPECT_EQ(outcome.return_code, 0);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(module_messages(), messages);
  return template_text();
}

void MatrixStepTest::expect_stop(const std::string& program, const Messages& messages, int32_t code) {
  SCOPED_TRACE(program);
  const emu::StepOutcome outcome = run(program);
  EXPECT_EQ(outcome.return_code, code);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(module_messages(), messages);
  EXPECT_EQ(template_text(), "");
}

}  // namespace matrix_test
