// A test's emulated host: the host binding of the test process points at it and one
// step is open for the test's body.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "emulator/core/host.h"
#include "emulator/core/program.h"
#include "host/object_handles.h"

namespace vutest {

class HostSession {
 public:
  enum class Services { core, all };
  // `all` installs every service family, as a module run needs.
  explicit HostSession(emu::HostOptions options = {}, Services services = Services::core);
  explicit HostSession(Services services) : HostSession(emu::HostOptions{}, services) {}
  // Installs the service families a test needs before its step begins.
  explicit HostSession(const std::function<void(emu::Host&)>& install, emu::HostOptions options = {});
  ~HostSession();
  emu::Host& host() { return host_; }
  // Ends the open step and returns what it left behind.
  emu::StepReport end_step();
  // Ends the step if the test left it open, expecting it to leave nothing behind: the
  // TearDown of fixtures whose tests may end the step themselves to judge what it left.
  void end_open_step_clean();
  void begin_step(const std::string& name = "test");

 private:
  emu::Host host_;
};

// Asserts that a step left nothing behind: no block, no object, no trap.
void expect_clean(const emu::StepReport& report);

// The renderer's warnings and notes (what a template names that the table lacks, legends,
// fits and axes that cannot be drawn, computed plots without values, figures beyond the range
// of numbers, tick values an axis cannot show, attribute maps that match no value) are faults
// of the modules: every one fails the test that meets it, unless an ExpectRenderWarnings in
// scope expects it. Each expected text must be met at least once before the scope ends.
class ExpectRenderWarnings {
 public:
  explicit ExpectRenderWarnings(std::vector<std::string> texts);
  ~ExpectRenderWarnings();
  ExpectRenderWarnings(const ExpectRenderWarnings&) = delete;
  ExpectRenderWarnings& operator=(const ExpectRenderWarnings&) = delete;

 private:
  size_t first_;  // of this scope's expectations among all in scope
};
// While one is in scope the renderer's warnings fail no test: the test compares the whole log,
// and the log's lines say which warnings it expects.
class JudgeRenderWarningsByLog {
 public:
  JudgeRenderWarningsByLog();
  ~JudgeRenderWarningsByLog();
  JudgeRenderWarningsByLog(const JudgeRenderWarningsByLog&) = delete;
  JudgeRenderWarningsByLog& operator=(const JudgeRenderWarningsByLog&) = delete;
};
// Fails the test for each renderer warning among `messages` that no expectation holds.
void check_render_warnings(const std::vector<emu::MessageRecord>& messages);
bool is_render_warning(const emu::MessageRecord& message);

// Runs a program as vuhost does and checks its renderer warnings (but not those of a run in
// which a failing host call stopped a step).
// With VU_TEST_DUMP=DIR set, keeps what a clean run of `text` wrote, its program and its log
// (the host's log lines from `first_line`) under DIR, for comparing two builds' outputs.
void dump_run(const emu::Host& host, const emu::RunSettings& settings, const std::string& text,
              size_t first_line);
std::vector<emu::StepOutcome> run_program(emu::Host& host, const emu::RunSettings& settings,
                                          const std::string& text);

// Writes NAME.csv (and NAME.json when a sidecar is given) into the library folder and opens
// it; null, with a test failure naming the problem, when it cannot be read.
DataSetHandle* open_csv_data_set(emu::Host& host, const std::filesystem::path& library,
                                 const std::string& name, const std::string& csv,
                                 const std::string& sidecar = {});
// The entries of a host list as doubles or as integers; empty for an absent list.
std::vector<double> list_doubles(host::List& list);
std::vector<int32_t> list_integers(host::List& list);

// Texts of the messages the host recorded, as "SET-NUMBER".
std::vector<std::string> message_ids(emu::Host& host);

}  // namespace vutest
