// The ERROR a module's report of a failed host call gives names the call the host answered
// with that failure and the object it was made on, in words a user can quote: the class's
// words ("associative array"), the method's name with its underscores read as spaces.
#include <functional>
#include <string>
#include <vector>

#include "host/pool.h"
#include "tests/emulator/objects/fixture.h"

namespace {

using host::Value;

// The text of the one message the report of `status` gives.
std::string reported(emu::Host& host, int32_t status) {
  const size_t before = host.messages().size();
  host_report_object_error(0, status);
  if (host.messages().size() != before + 1) return "(no single message)";
  return host.messages().back().text;
}

struct FailedCallCase {
  const char* what;
  // Makes its calls, calling `at_last` just before the one that is made to fail.
  std::function<host::Status(const std::function<void()>& at_last)> calls;
  const char* error;
};

TEST_F(ObjectsTest, TheReportNamesTheCallTheHostMadeFail) {
  const FailedCallCase cases[] = {
      // A list made on the root: the root fetched, then the root's create (here on the root
      // fetched before).
      {"the root fetched",
       [](const std::function<void()>& at_last) {
         host::List list;
         at_last();
         return host::List::create(list);
       },
       "ERROR: The host call get object root on the object system failed (status 0x80008003)."},
      {"the create on the root",
       [](const std::function<void()>& at_last) {
         host::List list;
         HostObject* root = nullptr;
         if (host_get_object_root(&root, 0) != 0) return host::Status(host::kStatusNoObject);
         at_last();
         return host::List::create(list, root);
       },
       "ERROR: The host call create on the root object failed (status 0x80008003)."},
      {"an entry added to a list",
       [](const std::function<void()>& at_last) {
         host::List list;
         VU_TRY(host::List::create(list));
         at_last();
         return list.add(Value::int32(1));
       },
       "ERROR: The host call add on the list object failed (status 0x80008003)."},
      {"a pair put in a map",
       [](const std::function<void()>& at_last) {
         host::Map map;
         VU_TRY(host::Map::create(map));
         at_last();
         return map.add(Value::text("k"), Value::text("v"));
       },
       "ERROR: The host call add on the associative array object failed (status 0x80008003)."},
      {"a stream opened",
       [](const std::function<void()>& at_last) {
         host::MemoryStream stream;
         VU_TRY(host::MemoryStream::create(stream));
         at_last();
         return stream.open_write();
       },
       "ERROR: The host call open on the memory stream object failed (status 0x80008003)."},
      {"text written to a stream",
       [](const std::function<void()>& at_last) {
         host::MemoryStream stream;
         VU_TRY(host::MemoryStream::create(stream));
         VU_TRY(stream.open_write());
         at_last();
         return stream.write("abc");
       },
       "ERROR: The host call write text on the memory stream object failed (status 0x80008003)."},
      // A block of the slot pool: the pool is no object of the object system, but the call is
      // made on it. The caller turns a missing block into a status of its own.
      {"a block of the slot pool",
       [](const std::function<void()>& at_last) {
         MemPool* pool = host_get_slot_pool();
         at_last();
         void* block = util_pool_alloc(pool, 16);
         if (block == nullptr) return host::Status(emu::kStatusFailed);
         (void)util_free_block(pool, block);
         return host::Status();
       },
       "ERROR: The host call allocate 16 bytes on the memory pool failed (status 0x80008003)."},
  };
  host_.end_step();
  for (const FailedCallCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The clean run counts the calls before the one to fail.
    host_.set_fail_call(0);
    host_.begin_step("count");
    int64_t before = -1;
    ASSERT_TRUE(c.calls([&] { before = host_.failable_calls(); }).ok());
    host_.end_step();
    host_.set_fail_call(before + 1);
    host_.begin_step("fail");
    const host::Status status = c.calls([] {});
    ASSERT_EQ(status.code(), emu::kStatusFailed);
    EXPECT_EQ(reported(host_, status.code()), c.error);
    // Taken once: a second report has no call to name.
    EXPECT_EQ(reported(host_, status.code()), "ERROR: A host object, sort or view call failed (status 0x80008003).");
    EXPECT_EQ(host_.end_step().problems, std::vector<std::string>{});
  }
  host_.set_fail_call(0);
  host_.begin_step("t");
}

TEST_F(ObjectsTest, TheReportNamesACallMadeOnNoObjectByTheCallAlone) {
  host_.end_step();
  host_.set_fail_call(1);
  host_.begin_step("fail");
  // As a service made on no object (loading a format) fails: its words, no object.
  ASSERT_TRUE(host_.should_fail("load format", "load format", ""));
  EXPECT_EQ(reported(host_, emu::kStatusFailed), "ERROR: The host call load format failed (status 0x80008003).");
  EXPECT_EQ(host_.end_step().problems, std::vector<std::string>{});
  host_.set_fail_call(0);
  host_.begin_step("t");
}

TEST_F(ObjectsTest, TheReportNamesACallTheHostRefused) {
  host::MemoryStream stream;
  ASSERT_TRUE(host::MemoryStream::create(stream).ok());
  // Written before it is opened: the stream refuses with its bad-state status.
  const host::Status status = stream.write("abc");
  ASSERT_EQ(status.code(), emu::kStatusBadState);
  EXPECT_EQ(reported(host_, status.code()),
            "ERROR: The host call write text on the memory stream object failed (status 0x80008005).");
  ASSERT_TRUE(stream.reset().ok());
  // The refusal is a finding of the step as well.
  EXPECT_EQ(host_.end_step().problems.size(), 1u);
}

TEST_F(ObjectsTest, TheReportNamesNoCallThatFailedOtherwise) {
  host::MemoryStream stream;
  ASSERT_TRUE(host::MemoryStream::create(stream).ok());
  ASSERT_EQ(stream.write("abc").code(), emu::kStatusBadState);
  // Another status than the refused call's: that call is not the one reported.
  EXPECT_EQ(reported(host_, -7), "ERROR: A host object, sort or view call failed (status 0xFFFFFFF9).");
  // A not-found answer is an answer, not a failure the host would name.
  host::Map map;
  ASSERT_TRUE(host::Map::create(map).ok());
  Value found;
  bool present = true;
  (void)map.get(Value::text("absent"), found, present);
  EXPECT_EQ(reported(host_, kStatusNotFound), "ERROR: A host object, sort or view call failed (status 0x80008026).");
  ASSERT_TRUE(stream.reset().ok());
  ASSERT_TRUE(map.reset().ok());
  EXPECT_EQ(host_.end_step().problems.size(), 1u);
}

}  // namespace
