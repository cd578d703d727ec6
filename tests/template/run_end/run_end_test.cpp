// What a run's steps give back becomes the step's completion code in one place, and a failed
// host call that reaches it unreported is reported there, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/abi.h"
#include "host/status.h"
#include "template/procedure_run.h"
#include "template/template_status.h"
#include "tests/support/host_session.h"

namespace {

class EndedRun : public ProcedureRun {
 public:
  ~EndedRun() { release_all(); }
  int releases = 0;

 private:
  void release_all() override { ++releases; }
};

// The object-error reports of the step, as the host recorded them.
std::vector<std::string> object_errors(emu::Host& host) {
  std::vector<std::string> texts;
  for (const emu::MessageRecord& record : host.messages())
    if (record.set == 39 && record.number == 130) texts.push_back(record.text);
  return texts;
}

TEST(RunEnd, WhatReachesTheEndBecomesTheCompletionCode) {
  struct Case {
    const char* what;
    host::Status (*steps)(EndedRun& run);
    int32_t code;
    std::vector<std::string> reported;
  };
  const Case cases[] = {
      // clang-format off
      {"a run that went through", [](EndedRun&) { return host::Status(); }, 0, {}},
      {"a quiet end", [](EndedRun& run) { return run.end_quietly(); }, 0, {}},
      {"a stop with an error", [](EndedRun& run) { return run.stop(); }, 112, {}},
      {"a user error passed up", [](EndedRun&) { return host::Status::user_error(); }, 112, {}},
      {"a failed host call passed up", [](EndedRun&) { return host::Status(-7); }, 112, {"ERROR: A host object, sort or view call failed (status 0xFFFFFFF9)."}},
      {"a failed host call the step failed on itself", [](EndedRun& run) { return run.fail(host::Status(-7)); }, 112, {"ERROR: A host object, sort or view call failed (status 0xFFFFFFF9)."}},
      {"a checked call that failed",
       [](EndedRun& run) -> host::Status {
         VU_TRY(run.check(host::Status(-7)));
         return host::Status();
       },
       112,
       {"ERROR: A host object, sort or view call failed (status 0xFFFFFFF9)."}},
      // The driver reports memory that ran out as it ends the step.
      {"memory that ran out", [](EndedRun&) { return host::Status(kStatusOutOfMemory); }, 1016, {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vutest::HostSession session;
    EndedRun run;
    const int32_t code = run.finish(c.steps(run));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(object_errors(session.host()), c.reported);
    EXPECT_EQ(run.releases, 1);
  }
}

}  // namespace
