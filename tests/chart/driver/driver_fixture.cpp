#include "tests/chart/driver/driver_fixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>

#include "chart/chart_option_callback.h"
#include "chart_grammar.h"
#include "emulator/core/all_services.h"
#include "emulator/parserservices/parser_services.h"
#include "host/parser_setup.h"
#include "host/services.h"
#include "host/statement.h"
#include "tests/support/host_session.h"

namespace chart_test {

LibraryTest::LibraryTest() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  // Test processes of other builds may run the same test at the same time: the process id
  // keeps their folders apart.
  dir = std::filesystem::path(::testing::TempDir()) /
        ("vuchart_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

LibraryTest::~LibraryTest() {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void LibraryTest::write_file(const std::string& name, const std::string& text) const {
  std::ofstream out(dir / name, std::ios::binary);
  out << text;
}

void LibraryTest::write_standard_data() const { write_file("a.csv", "x,y,g\n1,2,a\n2,3,a\n3,5,b\n"); }

std::vector<std::string> module_messages(emu::Host& host) {
  static const std::set<int32_t> module_sets = {129, 580, 854, 860};
  std::vector<std::string> ids;
  for (const emu::MessageRecord& record : host.messages())
    if (module_sets.count(record.set) != 0)
      ids.push_back(std::to_string(record.set) + "-" + std::to_string(record.number));
  return ids;
}

std::vector<std::string> message_args(emu::Host& host, const std::string& id) {
  for (const emu::MessageRecord& record : host.messages())
    if (std::to_string(record.set) + "-" + std::to_string(record.number) == id) return record.args;
  return {};
}

StepTest::StepTest() { emu::install_all_services(host); }

std::vector<emu::StepOutcome> StepTest::run_program(const std::string& program, int64_t fail_call) {
  host.messages().clear();
  return vutest::run_program(host, {VU_TEST_MODULE_DIR, dir.string(), "", fail_call}, program);
}

emu::StepOutcome StepTest::run_step(const std::string& program) {
  std::vector<emu::StepOutcome> outcomes = run_program(program);
  EXPECT_EQ(outcomes.size(), 1u);
  return outcomes.empty() ? emu::StepOutcome{} : outcomes.front();
}

TemplateStepTest::TemplateStepTest() {
  emu::install_all_services(host);
  out_dir = dir / "out";
  std::filesystem::create_directories(out_dir);
}

emu::StepOutcome TemplateStepTest::run(const std::string& program, int64_t fail_call) {
  host.messages().clear();
  std::filesystem::remove_all(out_dir);
  std::filesystem::create_directories(out_dir);
  std::vector<emu::StepOutcome> outcomes =
      vutest::run_program(host, {VU_TEST_MODULE_DIR, dir.string(), out_dir.string(), fail_call}, program);
  EXPECT_EQ(outcomes.size(), 1u) << program;
  return outcomes.empty() ? emu::StepOutcome{} : outcomes.front();
}

std::string TemplateStepTest::template_text() const {
  std::filesystem::path file;
  for (const auto& entry : std::filesystem::directory_iterator(out_dir))
    if (entry.path().extension() == ".template") file = entry.path();
  if (file.empty()) return "";
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TemplateStepTest::compiled_template(const std::string& program,
                                                const std::vector<std::string>& messages) {
  SCOPED_TRACE(program);
  const emu::StepOutcome outcome = run(program);
  EXPECT_EQ(outcome.return_code, 0);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(module_messages(host), messages);
  return template_text();
}

void TemplateStepTest::expect_stop(const std::string& program, const std::vector<std::string>& messages) {
  SCOPED_TRACE(program);
  const emu::StepOutcome outcome = run(program);
  EXPECT_EQ(outcome.return_code, 112);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(module_messages(host), messages);
  EXPECT_EQ(template_text(), "");
}

PassTest::PassTest() {
  emu::install_all_services(session.host());
  // The services place their records at step start: begin a step now that they are installed.
  (void)session.end_step();
  session.begin_step();
}

void PassTest::TearDown() {
  run_.reset();
  vutest::expect_clean(session.end_step());
}

void PassTest::parse(const std::string& statements, const std::string& procedure_options) {
  // One parse per step, as in a real run.
  run_.reset();
  vutest::expect_clean(session.end_step());
  session.begin_step();
  session.host().messages().clear();
  emu::set_standalone_statements(session.host(), "vuchart data=a " + procedure_options + "; " + statements,
                                 dir.string());
  const host::ModuleGrammar grammar{&vu_grammar_template_chart, &vu_grammar_tables_chart};
  ASSERT_EQ(host::parse_step_statements(grammar, &chart_store_option_value), host::StepParse::Parsed)
      << statements;
  run_ = std::make_unique<ChartRun>();
  run_->procedure = host::step_parse_control()->procedure_statement;
  ASSERT_NE(run_->procedure, nullptr);
  run_->graph.input_data = host::slot_read_data_set(host::statement_slot(*run_->procedure, 1));
  ASSERT_EQ(host_get_object_root(&run_->root, 0), 0);
}

StatementNode* PassTest::body(int n) const {
  StatementNode* node = run_->procedure->next;
  for (int i = 0; i < n && node != nullptr; ++i) node = node->next;
  return node;
}

}  // namespace chart_test
