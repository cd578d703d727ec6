/*
 * Checks that reading a data set row by row gives the same values on each read path, and that
 * widening, rewinding, injected failures and misuse of bindings behave as the host services
 * promise. Most tests open CSV text through the fixture, run a host::ReadPass over the handle and
 * compare the rows copied out. Where the path itself matters, selected entries of the host's
 * service table are replaced by counting forwarders before the pass starts. The handle outlives
 * the pass and is closed separately, before the step is ended and its problems are looked at.
 */
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include "data/stored_number.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "host/read_pass.h"
#include "tests/emulator/dataservices/fixture.h"

namespace vutest {
namespace {

// Counts the calls of one host service, then passes them on.
template <typename S, typename Fn = typename S::Fn>
struct CallCounter;
// Matching the service's function pointer type recovers its return and argument types, so the
// forwarder has exactly the signature the table entry is called with.
template <typename S, typename R, typename... A>
struct CallCounter<S, R (*)(A...)> {
  // The entry is a plain function pointer with no room for an object, so the state is static, one
  // set per service type, and it outlasts a single test.
  static inline HostFn original = nullptr;
  static inline int calls = 0;
  static R forward(A... args) {
    ++calls;
    return reinterpret_cast<R (*)(A...)>(original)(args...);
  }
  // Zeroes the count left by an earlier test and saves the current entry before replacing it. Wrap
  // a service once per host: a second wrap would save the forwarder as the original, and the next
  // call would recurse without end.
  static void wrap(emu::Host& host) {
    calls = 0;
    original = host.context()->interfaces[S::interface_number][S::slot];
    host.set_entry(S::interface_number, S::slot, reinterpret_cast<HostFn>(&forward));
  }
};

using NextCounter = CallCounter<host::svc::host_cursor_next>;
using StatusCounter = CallCounter<host::svc::host_cursor_status>;
using LoadCounter = CallCounter<host::svc::host_binding_load_row>;

const char* const kCsv = "name,x,y\nAl,1.5,10\nBetty,,20\nCy,-2.25,.\nDee,1000,40\n";
// x is stored in 4 bytes; the values above fit exactly.
const char* const kSidecar = R"({"variables": {"x": {"length": 4}}})";

struct Row {
  std::string name;
  double x;
  double y;
};

// Reads until next gives null, which happens at the end of the data and also after a failure, so a
// caller that must tell them apart checks the pass's status. Blanks that pad a name are cut off,
// and each name is copied, so the rows can be used after the pass is gone.
std::vector<Row> read_all(host::ReadPass& pass) {
  std::vector<Row> rows;
  while (pass.next()) {
    std::string_view name = pass.text(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    rows.push_back({std::string(name), pass.number(2), pass.number(3)});
  }
  return rows;
}

struct PathCase {
  const char* label;
  emu::ReadSettings settings;
  uint32_t handle_flags;
  bool binding_fast_copy;
  bool uses_cursor_next;
  int status_calls;  // completions for 4 rows and the end
};

// Four rows take five cursor_next calls on the fast path, the fifth finding the end. Forced
// completion asks for the status 4 + 1 = 5 times, the reader once. Without the fast copy each row
// costs one load, so 4.
const PathCase kPathCases[] = {
    // clang-format off
    {"fast path, fast copy", {emu::ReadPath::FastPath, true}, kHandleFastPath, true, true, 0},
    {"fast path, row loads", {emu::ReadPath::FastPath, false}, kHandleFastPath, false, true, 0},
    {"reader, fast copy", {emu::ReadPath::Reader, true}, 0, true, false, 1},
    {"reader, row loads", {emu::ReadPath::Reader, false}, 0, false, false, 1},
    {"forced completion, fast copy", {emu::ReadPath::ForcedCompletion, true}, kHandleForceStatus, true, false, 5},
    {"forced completion, row loads", {emu::ReadPath::ForcedCompletion, false}, kHandleForceStatus, false, false, 5},
    // clang-format on
};

class ReadPassTest : public DataServicesTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ReadPassTest, EveryPathGivesTheSameRows) {
  const PathCase& c = GetParam();
  NextCounter::wrap(host_);
  StatusCounter::wrap(host_);
  LoadCounter::wrap(host_);
  // The defaults must be set before the data set is opened, since the handle's flags are already
  // expected to show the chosen path right after opening.
  emu::set_default_read_settings(host_, c.settings);
  DataSetHandle* data = open("t", kCsv, kSidecar);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->flags, c.handle_flags);

  std::vector<Row> rows;
  {
    host::ReadPass pass(data);
    ASSERT_TRUE(pass.status().ok());
    EXPECT_EQ(pass.variable(2)->length, 4);
    rows = read_all(pass);
    EXPECT_TRUE(pass.status().ok());
    // Only rows are counted here: the call that finds the end adds to the service count of 5 but
    // not to this 4.
    EXPECT_EQ(pass.rows_read(), 4);
    EXPECT_TRUE(pass.finish().ok());
  }
  ASSERT_EQ(rows.size(), 4u);
  const char* names[] = {"Al", "Betty", "Cy", "Dee"};
  // The 0 at index 1, like the one in ys at index 2, only holds the place of a missing value and
  // is not compared.
  const double xs[] = {1.5, 0, -2.25, 1000};
  const double ys[] = {10, 20, 0, 40};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].name, names[i]);
    if (i == 1) {
      EXPECT_TRUE(emu::is_missing(rows[i].x));
    } else {
      EXPECT_EQ(rows[i].x, xs[i]);
    }
    if (i == 2) {
      // Compares the bits, so y must hold exactly the standard missing pattern, a stricter check
      // than the one on x.
      EXPECT_EQ(std::bit_cast<uint64_t>(rows[i].y), emu::kMissingBits);
    } else {
      EXPECT_EQ(rows[i].y, ys[i]);
    }
  }
  EXPECT_EQ(NextCounter::calls, c.uses_cursor_next ? 5 : 0);
  EXPECT_EQ(StatusCounter::calls, c.status_calls);
  EXPECT_EQ(LoadCounter::calls, c.binding_fast_copy ? 0 : 4);
  emu::close_data_set(host_, data);
  expect_clean_end();
}

INSTANTIATE_TEST_SUITE_P(Paths, ReadPassTest, ::testing::ValuesIn(kPathCases), [](const auto& info) {
  std::string name = info.param.label;
  // Test names may hold only letters, digits and underscores: "reader, fast copy" becomes
  // "reader__fast_copy". Labels differing only in punctuation would collide.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST_F(DataServicesTest, SidecarChoosesTheReadPath) {
  LoadCounter::wrap(host_);
  DataSetHandle* data =
      open("t", kCsv,
           R"({"variables": {"x": {"length": 4}}, "attributes": {"read_path": "forced", "fast_copy": 0}})");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->flags, kHandleForceStatus);
  {
    host::ReadPass pass(data);
    EXPECT_EQ(read_all(pass).size(), 4u);
  }
  EXPECT_EQ(LoadCounter::calls, 4);
  emu::close_data_set(host_, data);
  expect_clean_end();
}

TEST_F(DataServicesTest, ShortStoredNumbersAreWidened) {
  // Three bytes keep only the sign, the exponent and 12 bits of the fraction.
  DataSetHandle* data = open("w", "v\n0.1\n-3\n", R"({"variables": {"v": {"length": 3}}})");
  host::ReadPass pass(data);
  ASSERT_TRUE(pass.next());
  const double widened = pass.number(1);
  EXPECT_NE(widened, 0.1);
  // 0.1 is 1.6 / 16, so dropping the bits after the twelfth loses less than 1 / 16 / 4096, within
  // the bound. -3 is -1.5 * 2 and survives unchanged.
  EXPECT_NEAR(widened, 0.1, 0.1 / 4096);
  ASSERT_TRUE(pass.next());
  EXPECT_EQ(pass.number(1), -3.0);
  EXPECT_EQ(pass.next(), nullptr);
  EXPECT_TRUE(pass.finish().ok());
  emu::close_data_set(host_, data);
  expect_clean_end();
}

TEST_F(DataServicesTest, WideningServiceRejectsBadLengths) {
  const unsigned char stored[3] = {0xC0, 0x08, 0x00};  // -3.0 in three bytes
  double value = 0;
  EXPECT_EQ(host_widen_stored_number(stored, 3, &value), 0);
  EXPECT_EQ(value, -3.0);
  EXPECT_LT(host_widen_stored_number(stored, 0, &value), 0);
  // The value was -3.0 before the refused call, so this shows that a refusal overwrites the result
  // with a missing value.
  EXPECT_TRUE(emu::is_missing(value));
  EXPECT_LT(host_widen_stored_number(stored, 9, &value), 0);
  expect_clean_end();
}

TEST_F(DataServicesTest, RewindReadsTheDataAgain) {
  DataSetHandle* data = open("t", kCsv, kSidecar);
  std::vector<Row> first, second;
  {
    host::ReadPass pass(data);
    first = read_all(pass);
    EXPECT_TRUE(pass.rewind().ok());
  }
  {
    host::ReadPass pass(data);
    second = read_all(pass);
  }  // finished by the destructor
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(second.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(first[i].name, second[i].name);
  EXPECT_EQ(emu::live_data_set_handles(host_), 0);
  emu::close_data_set(host_, data);
  expect_clean_end();
}

// The list must follow the order in which a pass makes its calls: round 1 fails "get variable
// count", round 11 "commit binding". All variables are described before the first is bound.
TEST_F(DataServicesTest, ReadPassStopsCleanlyOnEveryInjectedFailure) {
  // Walk the failable calls of opening a pass: each failure ends it without rows or leftovers,
  // and its report names the call with what it reads or makes, a variable by its name.
  const char* const kFailedCalls[] = {
      "get variable count", "get row length",  "begin read",     "create binding",
      "get variable name",  "get variable x",  "get variable y", "bind variable name",
      "bind variable x",    "bind variable y", "commit binding",
  };
  int64_t n = 0;
  for (const char* call : kFailedCalls) {
    SCOPED_TRACE(call);
    DataSetHandle* data = open("t", kCsv, kSidecar);
    host_.set_fail_call(++n);
    {
      host::ReadPass pass(data);
      EXPECT_TRUE(pass.status().failed());
      EXPECT_EQ(pass.next(), nullptr);
      host::report_failed_call(pass.status());
      ASSERT_FALSE(host_.messages().empty());
      EXPECT_EQ(host_.messages().back().text,
                std::string("ERROR: The host call ") + call + " on the data set failed (status 0xFFFFFFFF).");
    }
    host_.set_fail_call(0);
    emu::close_data_set(host_, data);
    expect_clean_end();
    // The clean-end check closed the step, so the next round needs a new one.
    host_.begin_step("t");
  }
}

}  // namespace
}  // namespace vutest

namespace vutest {
namespace {

TEST_F(DataServicesTest, BindingMisuseIsReported) {
  DataSetHandle* data = open("t", kCsv, kSidecar);
  ObsBinding* binding = nullptr;
  ASSERT_TRUE(host::create_binding(data, 2, &binding).ok());
  double value = 0;
  EXPECT_LT(host::bind_variable(binding, 9, &value, 8).code(), 0);  // no variable 9
  EXPECT_LT(host::bind_variable(binding, 2, &value, 5).code(), 0);  // neither 8 nor the stored 4
  ASSERT_TRUE(host::bind_variable(binding, 2, &value, 8).ok());
  EXPECT_LT(host::load_row(binding).code(), 0);  // not committed
  ASSERT_TRUE(host::commit_binding(binding).ok());
  EXPECT_EQ(binding->flags, 0u);  // one variable of three: no fast copy
  const int32_t declared[] = {2};
  EXPECT_TRUE(host::declare_read_variables(data, declared).ok());
  const int32_t wrong[] = {4};
  EXPECT_LT(host::declare_read_variables(data, wrong).code(), 0);
  RowCursor cursor{};
  cursor.handle = data;
  // The cursor has to stand on a row before the binding can load: this first move makes Al's row
  // current, whose x is 1.5.
  ASSERT_TRUE(host::cursor_next(&cursor).ok());
  ASSERT_NE(data->fast_row, nullptr);
  ASSERT_TRUE(host::load_row(binding).ok());
  EXPECT_EQ(value, 1.5);  // widened from 4 bytes into the 8-byte buffer
  EXPECT_TRUE(host::release_binding(binding).ok());
  EXPECT_LT(host::release_binding(binding).code(), 0);  // already released
  ASSERT_TRUE(host::view_finish(data).ok());
  emu::close_data_set(host_, data);
  const emu::StepReport report = host_.end_step();
  // One problem for each refused call: two binds, the early load, the undeclarable variable 4 and
  // the second release.
  EXPECT_EQ(report.problems.size(), 5u);
}

}  // namespace
}  // namespace vutest
