#include "host/status.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each kind of result read by its named tests. A host call's status is negative; the format
// services fail with -1, which says no more than that they failed.
TEST(StatusTest, EachKindOfResultAnswersItsOwnTestOnly) {
  const struct {
    const char* kind;
    host::Status status;
    bool ok, host_failure, stopped, plain_failure;
  } cases[] = {
      {"success", host::Status(), true, false, false, false},
      {"user error", host::Status::user_error(), false, false, false, false},
      {"stopped run", host::Status::stopped_run(), false, false, true, false},
      {"plain failure of a service", host::Status(-1), false, true, false, true},
      // 0x8000800C: out of memory; 0x80008026: not found. Host failures that say why.
      {"out of memory", host::Status(static_cast<int32_t>(0x8000800Cu)), false, true, false, false},
      {"not found", host::Status(static_cast<int32_t>(0x80008026u)), false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.status.ok(), c.ok);
    EXPECT_EQ(c.status.failed(), !c.ok);
    EXPECT_EQ(c.status.host_failure(), c.host_failure);
    EXPECT_EQ(c.status.stopped(), c.stopped);
    EXPECT_EQ(c.status.plain_failure(), c.plain_failure);
  }
}

}  // namespace
