/*
 * Gives a test an emulated host with an open step, and runs whole programs while turning renderer
 * warnings into test failures. A session binds the global host pointer, installs services, then
 * opens the step; its destructor judges the warnings, ends the step and unbinds.
 * check_render_warnings compares messages with a stack of expected texts, unless a count of scopes
 * switches it off. Sessions and program runs share both, so a scope object must be alive when the
 * check runs.
 */
#include "tests/support/host_session.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "emulator/core/all_services.h"
#include "emulator/dataservices/data_services.h"
#include "host/stub.h"
#include "tests/support/message_id.h"

namespace vutest {

HostSession::HostSession(emu::HostOptions options, Services services) : host_(std::move(options)) {
  // One pointer serves every session, so two must not overlap: the first to end would set it to
  // null under the other.
  host::g_context = host_.context();
  if (services == Services::all) emu::install_all_services(host_);
  host_.begin_step("test");
}

HostSession::HostSession(const std::function<void(emu::Host&)>& install, emu::HostOptions options)
    : host_(std::move(options)) {
  host::g_context = host_.context();
  install(host_);
  host_.begin_step("test");
}

HostSession::~HostSession() {
  // An ExpectRenderWarnings made before the session in the same block outlives it and is still in
  // scope here; one made after the session is already gone when this check runs.
  check_render_warnings(host_.messages());
  // The report is dropped, so what the step left behind fails no test here; end_open_step_clean is
  // the call that judges it.
  if (host_.in_step()) host_.end_step();
  // Cleanup routines of module blocks (the colour cache) run now, while they still reach
  // the host through the binding.
  host_.discard_outer_table();
  host_.discard_top_table();
  host::g_context = nullptr;
}

emu::StepReport HostSession::end_step() { return host_.end_step(); }

void HostSession::end_open_step_clean() {
  if (host_.in_step()) expect_clean(host_.end_step());
}

void HostSession::begin_step(const std::string& name) { host_.begin_step(name); }

void expect_clean(const emu::StepReport& report) {
  for (const std::string& problem : report.problems) ADD_FAILURE() << "step left a problem: " << problem;
}

DataSetHandle* open_csv_data_set(emu::Host& host, const std::filesystem::path& library,
                                 const std::string& name, const std::string& csv,
                                 const std::string& sidecar) {
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the data set is opened below.
  std::ofstream(library / (name + ".csv")) << csv;
  if (!sidecar.empty()) std::ofstream(library / (name + ".json")) << sidecar;
  std::string error;
  DataSetHandle* handle = emu::open_data_set_in(host, library, name, &error);
  EXPECT_NE(handle, nullptr) << error;
  return handle;
}

namespace {

// The renderer's message set and its warnings and notes.
constexpr int32_t kRenderMessageSet = 970;
constexpr int32_t kRenderWarnings[] = {4, 8, 9, 10, 11, 12, 13, 16, 19, 20, 21, 22, 40};

struct Expectation {
  std::string text;
  bool met = false;
};
// Works as a stack: a new scope pushes its texts at the end and cuts them off again when it ends,
// while the check looks at the whole vector.
std::vector<Expectation>& expectations() {
  static std::vector<Expectation> active;
  return active;
}
// A count rather than a flag, so that the end of an inner scope leaves the check off while an
// outer one lives: 2 drops to 1, still above 0.
int& scopes_judging_by_log() {
  static int scopes = 0;
  return scopes;
}

}  // namespace

JudgeRenderWarningsByLog::JudgeRenderWarningsByLog() { ++scopes_judging_by_log(); }
JudgeRenderWarningsByLog::~JudgeRenderWarningsByLog() { --scopes_judging_by_log(); }

// The size is taken before the body pushes: with two texts already active, first_ is 2 and this
// scope owns the entries from index 2 on.
ExpectRenderWarnings::ExpectRenderWarnings(std::vector<std::string> texts) : first_(expectations().size()) {
  for (std::string& text : texts) expectations().push_back({std::move(text), false});
}

ExpectRenderWarnings::~ExpectRenderWarnings() {
  // Scopes end in the reverse order of their making: this one's expectations are the last ones.
  std::vector<Expectation>& active = expectations();
  for (size_t k = first_; k < active.size(); ++k)
    if (!active[k].met) ADD_FAILURE() << "expected a renderer warning holding: " << active[k].text;
  // The min keeps resize from growing the vector. Growing would add entries with empty text, and
  // an empty text is found in every message, so they would let unexpected warnings through.
  active.resize(std::min(first_, active.size()));
}

bool is_render_warning(const emu::MessageRecord& message) {
  return message.set == kRenderMessageSet && std::find(std::begin(kRenderWarnings), std::end(kRenderWarnings),
                                                       message.number) != std::end(kRenderWarnings);
}

void check_render_warnings(const std::vector<emu::MessageRecord>& messages) {
  // Returns before matching, so expectations in scope at the same time are not marked as met by
  // these messages.
  if (scopes_judging_by_log() > 0) return;
  for (const emu::MessageRecord& message : messages) {
    if (!is_render_warning(message)) continue;
    bool expected = false;
    // The loop has no early exit, so one message meets every text it holds: "log axis" marks both
    // an expected "axis" and an expected "log axis".
    for (Expectation& expectation : expectations())
      if (message.text.find(expectation.text) != std::string::npos) expected = expectation.met = true;
    if (!expected) ADD_FAILURE() << "unexpected renderer warning: " << message.text;
  }
}

namespace {

std::string replaced_all(std::string text, const std::string& from, const std::string& to) {
  // An empty `from` is found at every position and the loop would never end. It does occur:
  // dump_run passes out_dir, which is empty for runs without an output folder.
  if (from.empty()) return text;
  // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// With VU_TEST_DUMP=DIR every clean run of a program keeps what it wrote, its program and its
// log in DIR/SUITE.TEST/K/, the test's own folder replaced by LIB: two builds' whole-step
// outputs can then be compared file by file (a change meant to alter no output shows none).
void dump_run(const emu::Host& host, const emu::RunSettings& settings, const std::string& text,
              size_t first_line) {
  const char* root = std::getenv("VU_TEST_DUMP");
  if (root == nullptr || *root == '\0' || settings.fail_call > 0) return;
  static std::atomic<int> runs{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info == nullptr ? "none" : std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  static std::string last_test;
  // K starts again at 0 when the test name changes: the second program of a test goes to folder 1,
  // the first of the next test to folder 0.
  if (name != last_test) runs = 0;
  last_test = name;
  std::error_code ignored;
  // Test programs of both procedures share suite and case names.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", ignored).filename().string();
  const std::filesystem::path dir = std::filesystem::path(root) / program / name / std::to_string(runs++);
  std::filesystem::create_directories(dir, ignored);
  const std::string lib = settings.library_dir;
  std::ofstream(dir / "program.vu", std::ios::binary) << replaced_all(text, lib, "LIB");
  std::ofstream log(dir / "log.txt", std::ios::binary);
  // The output folder is replaced first because it may lie inside the library. With library /t/a
  // and output /t/a/out, the other order would turn the longer path into LIB/out and OUT would
  // never appear.
  for (size_t i = first_line; i < host.log_lines().size(); ++i)
    log << replaced_all(replaced_all(host.log_lines()[i], settings.out_dir, "OUT"), lib, "LIB") << "\n";
  if (settings.out_dir.empty()) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(settings.out_dir, ignored)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Subfolders are flattened into the file name: sub/a.txt is kept as out_sub_a.txt.
    std::string flat = std::filesystem::relative(entry.path(), settings.out_dir).string();
    for (char& c : flat)
      if (c == '/') c = '_';
    std::ofstream(dir / ("out_" + flat), std::ios::binary)
        << replaced_all(replaced_all(body, settings.out_dir, "OUT"), lib, "LIB");
  }
}

// The host keeps its messages and log lines from earlier programs, so the counts taken before the
// run mark where this one's begin. One nonzero return code in a run with a fault exempts the whole
// run from the warning check; a run with a fault whose steps all end 0 is still checked.
std::vector<emu::StepOutcome> run_program(emu::Host& host, const emu::RunSettings& settings,
                                          const std::string& text) {
  // The tests run thousands of steps, the fault walks most: loading the module for each took
  // longer than the steps themselves.
  emu::RunSettings kept = settings;
  // Set on a copy, so the caller's settings stay as they were.
  kept.keep_modules_loaded = true;
  emu::ProgramRunner runner(host, kept);
  emu::add_service_statements(host, runner);
  const size_t before = host.messages().size();
  const size_t first_line = host.log_lines().size();
  std::vector<emu::StepOutcome> outcomes = runner.run(text);
  dump_run(host, settings, text, first_line);
  // A step that a failing host call stopped may have drawn from what it had; the fault
  // tests judge such steps by their own rules.
  const bool stopped_by_fault =
      settings.fail_call > 0 && std::any_of(outcomes.begin(), outcomes.end(),
                                            [](const emu::StepOutcome& o) { return o.return_code != 0; });
  if (!stopped_by_fault)
    check_render_warnings(
        {host.messages().begin() + static_cast<std::ptrdiff_t>(before), host.messages().end()});
  return outcomes;
}

std::vector<std::string> message_ids(emu::Host& host) {
  std::vector<std::string> ids;
  for (const emu::MessageRecord& record : host.messages()) ids.push_back(id({record.set, record.number}));
  return ids;
}

namespace {

// T and `kind` must agree, since the value is read back by T alone. Host lists count from 1. An
// entry that cannot be read fails the test but still adds a value, so the positions of later
// entries hold.
template <typename T>
std::vector<T> list_entries(host::List& list, uint8_t kind) {
  std::vector<T> values;
  int32_t count = 0;
  // A count that fails gives an empty result without failing the test, just as an absent list
  // does.
  if (!list || list.count(count).failed()) return values;
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(list.get(i, value, found, kind).ok());
    EXPECT_TRUE(found) << "entry " << i;
    if constexpr (std::is_same_v<T, double>)
      values.push_back(value.as_double());
    else
      values.push_back(value.as_int32());
  }
  return values;
}

}  // namespace

std::vector<double> list_doubles(host::List& list) { return list_entries<double>(list, kArgDouble); }
std::vector<int32_t> list_integers(host::List& list) { return list_entries<int32_t>(list, kArgInt32); }

}  // namespace vutest
