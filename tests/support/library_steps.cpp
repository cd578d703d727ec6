/*
 * Runs programs in a folder of the test's own and compares return codes, messages, log lines and
 * the written template with what the test expects. The helpers build on each other: run_program
 * clears the last run's messages and output, run() takes the single outcome, expect_step and
 * expect_log judge it, and the template checks then read the file left in the output folder.
 * Results must therefore be read before the next run. walk_failing_calls repeats one program with
 * a different host call failing each time.
 */
#include "tests/support/library_steps.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>

#include "emulator/core/all_services.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"
#include "tests/support/silent_failure.h"

namespace vutest {
namespace {

// The renderer's set 970 is not among these, so its warnings do not show up in module_messages;
// check_render_warnings judges them instead.
const std::set<int32_t>& module_sets() {
  static const std::set<int32_t> sets = {129, 580, 854, 860};
  return sets;
}

std::string message_id(const emu::MessageRecord& record) { return id({record.set, record.number}); }

}  // namespace

LibraryTest::LibraryTest(const std::string& prefix) {
  static std::atomic<int> counter{0};
  // The result is used without a null check, so the fixture can only be built while a test is
  // running.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  // Test processes of other builds may run the same test at the same time: the process id
  // keeps their folders apart.
  dir = std::filesystem::path(::testing::TempDir()) /
        (prefix + "_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  // A process that was killed leaves its folder behind, and process ids come round again, so an
  // old folder of the same name is emptied first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

LibraryTest::~LibraryTest() {
  // With an error code remove_all reports a failed removal instead of throwing, which would end
  // the process if it left a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void LibraryTest::write_file(const std::string& name, const std::string& text) const {
  std::ofstream out(dir / name, std::ios::binary);
  out << text;
}

StepTest::StepTest(const std::string& prefix, bool with_output_folder) : LibraryTest(prefix) {
  if (with_output_folder) {
    out_dir = dir / "out";
    std::filesystem::create_directories(out_dir);
  }
  emu::install_all_services(host);
}

std::vector<emu::StepOutcome> StepTest::run_program(const std::string& program, int64_t fail_call) {
  // Only the messages are cleared here, not the log, which is why expect_log remembers where its
  // lines begin.
  host.messages().clear();
  if (!out_dir.empty()) {
    // Emptied before each run, so that a template from an earlier program cannot be taken for this
    // one's.
    std::filesystem::remove_all(out_dir);
    std::filesystem::create_directories(out_dir);
  }
  return vutest::run_program(host, {VU_TEST_MODULE_DIR, dir.string(), out_dir.string(), fail_call}, program);
}

emu::StepOutcome StepTest::run(const std::string& program, int64_t fail_call) {
  std::vector<emu::StepOutcome> outcomes = run_program(program, fail_call);
  // A wrong number of steps fails the test but does not stop it: the caller goes on with the first
  // outcome, or with a default one when there is none.
  EXPECT_EQ(outcomes.size(), 1u) << program;
  return outcomes.empty() ? emu::StepOutcome{} : outcomes.front();
}

void StepTest::expect_step(const std::string& program, int32_t code,
                           const std::vector<std::string>& messages) {
  SCOPED_TRACE(program);
  const emu::StepOutcome outcome = run(program);
  EXPECT_EQ(outcome.return_code, code);
  // The streamed part is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(module_messages(host), messages);
}

bool StepTest::logged(const std::string& text) const { return vutest::logged(host, text); }

void StepTest::expect_log(const LogCase& c) {
  SCOPED_TRACE(c.what);
  // Must be made before the run, because run_program checks the renderer's warnings before it
  // returns.
  const JudgeRenderWarningsByLog judged_by_log;
  const size_t first = host.log_lines().size();
  const emu::StepOutcome outcome = run(c.program);
  EXPECT_EQ(outcome.return_code, c.code);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(log_since(first), c.log);
}

std::vector<std::string> StepTest::log_since(size_t first) const {
  std::vector<std::string> lines;
  // rfind with position 0 can match only at the start of the line, so a line that holds this text
  // further on is kept.
  for (size_t k = first; k < host.log_lines().size(); ++k)
    if (host.log_lines()[k].rfind("NOTE: PROCEDURE ", 0) != 0) lines.push_back(host.log_lines()[k]);
  return lines;
}

std::string TemplateStepTest::template_text() const {
  std::filesystem::path file;
  // Expects at most one .template file per run; among several, the last one in directory order
  // would win, and that order is unspecified.
  for (const auto& entry : std::filesystem::directory_iterator(out_dir))
    if (entry.path().extension() == ".template") file = entry.path();
  return file.empty() ? "" : file_text(file);
}

std::string TemplateStepTest::compiled_template(const std::string& program,
                                                const std::vector<std::string>& messages) {
  expect_step(program, 0, messages);
  return template_text();
}

std::string TemplateStepTest::template_between(const std::string& program, const std::string& before,
                                               const std::string& after,
                                               const std::vector<std::string>& messages) {
  const std::string text = compiled_template(program, messages);
  EXPECT_GE(text.size(), before.size() + after.size()) << text;
  // Without this return the subtraction below could wrap around: with `before` of 10 characters,
  // `after` of 5 and a text of 14, the two parts would overlap. A text of 30 gives the 15
  // characters from index 10.
  if (text.size() < before.size() + after.size()) return "";
  EXPECT_EQ(text.substr(0, before.size()), before) << text;
  EXPECT_EQ(text.substr(text.size() - after.size()), after) << text;
  return text.substr(before.size(), text.size() - before.size() - after.size());
}

void TemplateStepTest::expect_template(const std::string& program, const std::string& expected,
                                       const std::vector<std::string>& messages) {
  SCOPED_TRACE(program);
  EXPECT_EQ(compiled_template(program, messages), expected);
}

void TemplateStepTest::expect_template(const std::string& program, const std::string& before,
                                       const std::string& plot, const std::string& after,
                                       const std::vector<std::string>& messages) {
  SCOPED_TRACE(program);
  const std::string middle = template_between(program, before, after, messages);
  EXPECT_EQ(middle.substr(0, plot.size()), plot) << middle;
  if (one_plot_statement) {
    // The first semicolon must also be the last character: "plot a;" has it at index 6 of 7, while
    // a second statement would put the first one earlier.
    EXPECT_EQ(middle.find(";"), middle.size() - 1) << "one plot statement expected: " << middle;
  }
}

void TemplateStepTest::expect_cases(const std::vector<LogCase>& cases) {
  for (const LogCase& c : cases) {
    expect_log(c);
    // The template is read before the next case runs, since that run empties the output folder.
    if (done_steps_draw && c.code == 0) {
      EXPECT_NE(template_text().find("endgraph;"), std::string::npos) << c.what;
    }
  }
}

void TemplateStepTest::expect_stop(const std::string& program, const std::vector<std::string>& messages,
                                   int32_t code) {
  expect_step(program, code, messages);
  EXPECT_EQ(template_text(), "") << program;
}

int64_t TemplateStepTest::walk_failing_calls(const std::string& program,
                                             const std::string& registration_leftover) {
  const emu::StepOutcome first = run(program);
  EXPECT_EQ(first.return_code, 0);
  if (first.return_code != 0) return 0;
  // Taken now because the runs below clear both the messages and the output folder that the clean
  // result is read from.
  const CleanStep clean = clean_step(template_text(), host.messages());
  int64_t failed_calls = 0;
  // Starts at 1, as 0 asks for no failure. A program with three failable calls logs the note for
  // 1, 2 and 3, finds none for 4 and returns 3; the upper bound only stops a walk that would not
  // end.
  for (int64_t n = 1; n < 20000; ++n) {
    const emu::StepOutcome outcome = run(program, n);
    // The trailing space keeps call 1 from being found in the note of call 12.
    const std::string note = "injected failure of call " + std::to_string(n) + " ";
    if (!logged(note)) break;
    ++failed_calls;
    const bool registration = logged(note + "(register callback)");
    const int32_t code = outcome.return_code;
    EXPECT_TRUE(code == 0 || code == 112 || code == 1016 || (registration && code == 1012))
        << "call " << n << " ended with " << code;
    // A step that ends 0 despite the failure is compared with the clean run, so that an ignored
    // failure does not count as success.
    if (code == 0) {
      EXPECT_FALSE(passed_over(clean, template_text(), host.messages()))
          << "call " << n << " was passed over:\n"
          << template_text();
    }
    for (const std::string& problem : outcome.problems) {
      // The leftover is excused only after a failed registration and only when it matches word for
      // word; other problems must name the injected failure.
      if (registration && !registration_leftover.empty() && problem == registration_leftover) continue;
      EXPECT_NE(problem.find("injected"), std::string::npos) << "call " << n << " left: " << problem;
    }
  }
  return failed_calls;
}

bool logged(const emu::Host& host, const std::string& text) {
  return std::any_of(host.log_lines().begin(), host.log_lines().end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::vector<std::string> module_messages(emu::Host& host) {
  std::vector<std::string> ids;
  for (const emu::MessageRecord& record : host.messages())
    if (module_sets().count(record.set) != 0) ids.push_back(message_id(record));
  return ids;
}

// Uses the same filter and order as module_messages, so the entries of the two lists correspond by
// index.
std::vector<std::string> module_message_texts(emu::Host& host) {
  std::vector<std::string> texts;
  for (const emu::MessageRecord& record : host.messages())
    if (module_sets().count(record.set) != 0) texts.push_back(record.text);
  return texts;
}

// Looks through messages of every set, not just the modules'. An empty result means either no such
// message or one without arguments.
std::vector<std::string> message_args(emu::Host& host, const std::string& id) {
  for (const emu::MessageRecord& record : host.messages())
    if (message_id(record) == id) return record.args;
  return {};
}

}  // namespace vutest
