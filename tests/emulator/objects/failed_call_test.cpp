// The ERROR a module's report of a failed host call gives names the call the host answered
// with that failure and the object it was made on, in words a user can quote: the class's
// words ("associative array"); the call with what it makes or reads ("create memory stream",
// "get entry", "get count"), else the method's name with its underscores read as spaces.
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
  // A class of the test's own: a method it names in words of its own, attributes it sets.
  system()
      .define<emu::EmuObject>("test", "row_walker")
      .method(
          host::method::first, [](emu::EmuObject&, emu::Call&) { return 0; }, "get first row")
      .method(host::method::next, [](emu::EmuObject&, emu::Call&) { return 0; })
      .setter(host::key::state, [](emu::EmuObject&, const ObjArg&) { return 0; });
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
      // The root's create names the class it makes, in the class's words.
      {"a list made on the root",
       [](const std::function<void()>& at_last) {
         host::List list;
         HostObject* root = nullptr;
         if (host_get_object_root(&root, 0) != 0) return host::Status(host::kStatusNoObject);
         at_last();
         return host::List::create(list, root);
       },
       "ERROR: The host call create list on the root object failed (status 0x80008003)."},
      {"an associative array made on the root",
       [](const std::function<void()>& at_last) {
         host::Map map;
         HostObject* root = nullptr;
         if (host_get_object_root(&root, 0) != 0) return host::Status(host::kStatusNoObject);
         at_last();
         return host::Map::create(map, root);
       },
       "ERROR: The host call create associative array on the root object failed (status 0x80008003)."},
      {"a memory stream made on the root",
       [](const std::function<void()>& at_last) {
         host::MemoryStream stream;
         HostObject* root = nullptr;
         if (host_get_object_root(&root, 0) != 0) return host::Status(host::kStatusNoObject);
         at_last();
         return host::MemoryStream::create(stream, root);
       },
       "ERROR: The host call create memory stream on the root object failed (status 0x80008003)."},
      {"an object of a class named by its name alone",
       [](const std::function<void()>& at_last) {
         host::Object walker;
         HostObject* root = nullptr;
         if (host_get_object_root(&root, 0) != 0) return host::Status(host::kStatusNoObject);
         at_last();
         host::Args none;
         return host::create_object("test", "row_walker", none, walker, host::ReleaseStyle::plain, root);
       },
       "ERROR: The host call create row walker on the root object failed (status 0x80008003)."},
      // The methods of a bare verb say what they make or read.
      {"an entry added to a list",
       [](const std::function<void()>& at_last) {
         host::List list;
         VU_TRY(host::List::create(list));
         at_last();
         return list.add(Value::int32(1));
       },
       "ERROR: The host call add entry on the list object failed (status 0x80008003)."},
      {"a pair put in a map",
       [](const std::function<void()>& at_last) {
         host::Map map;
         VU_TRY(host::Map::create(map));
         at_last();
         return map.add(Value::text("k"), Value::text("v"));
       },
       "ERROR: The host call add entry on the associative array object failed (status 0x80008003)."},
      {"an entry read from a map",
       [](const std::function<void()>& at_last) {
         host::Map map;
         VU_TRY(host::Map::create(map));
         VU_TRY(map.add(Value::text("k"), Value::text("v")));
         Value found;
         bool present = false;
         at_last();
         return map.get(Value::text("k"), found, present);
       },
       "ERROR: The host call get entry on the associative array object failed (status 0x80008003)."},
      {"a key looked up in a map",
       [](const std::function<void()>& at_last) {
         host::Map map;
         VU_TRY(host::Map::create(map));
         bool present = false;
         at_last();
         return map.contains(Value::text("k"), present);
       },
       "ERROR: The host call look up entry on the associative array object failed (status 0x80008003)."},
      {"an iterator made over a list",
       [](const std::function<void()>& at_last) {
         host::List list;
         VU_TRY(host::List::create(list));
         host::Iterator entries;
         at_last();
         return list.iterate(entries);
       },
       "ERROR: The host call create iterator on the list object failed (status 0x80008003)."},
      {"an iterator moved to its first entry",
       [](const std::function<void()>& at_last) {
         host::List list;
         VU_TRY(host::List::create(list));
         VU_TRY(list.add(Value::int32(1)));
         host::Iterator entries;
         VU_TRY(list.iterate(entries));
         at_last();
         return entries.first();
       },
       "ERROR: The host call get first entry on the iterator object failed (status 0x80008003)."},
      // A class that means more by a method says so where it defines it; one that does not
      // keeps the object system's words.
      {"a method in the class's own words",
       [](const std::function<void()>& at_last) {
         host::Object walker;
         host::Args none;
         VU_TRY(host::create_object("test", "row_walker", none, walker));
         host::Args args;
         at_last();
         return walker.invoke(host::method::first, args);
       },
       "ERROR: The host call get first row on the row walker object failed (status 0x80008003)."},
      {"a method in the object system's words",
       [](const std::function<void()>& at_last) {
         host::Object walker;
         host::Args none;
         VU_TRY(host::create_object("test", "row_walker", none, walker));
         host::Args args;
         at_last();
         return walker.invoke(host::method::next, args);
       },
       "ERROR: The host call get next entry on the row walker object failed (status 0x80008003)."},
      // Attribute calls name the attributes they read or set.
      {"the entries of a list counted",
       [](const std::function<void()>& at_last) {
         host::List list;
         VU_TRY(host::List::create(list));
         int32_t count = 0;
         at_last();
         return list.count(count);
       },
       "ERROR: The host call get count on the list object failed (status 0x80008003)."},
      {"two attributes read in one call",
       [](const std::function<void()>& at_last) {
         host::List list;
         VU_TRY(host::List::create(list));
         VU_TRY(list.add(Value::int32(1)));
         host::Iterator entries;
         VU_TRY(list.iterate(entries));
         VU_TRY(entries.first());
         host::Args args;
         args.out_any(host::key::current_key).out_any(host::key::current_value);
         at_last();
         return entries.get_attributes(args);
       },
       "ERROR: The host call get current key and current value on the iterator object failed (status 0x80008003)."},
      {"an attribute set",
       [](const std::function<void()>& at_last) {
         host::Object walker;
         host::Args none;
         VU_TRY(host::create_object("test", "row_walker", none, walker));
         host::Args args;
         args.int32(host::key::state, 1);
         at_last();
         return walker.set_attributes(args);
       },
       "ERROR: The host call set state on the row walker object failed (status 0x80008003)."},
      // Calls that make no object but what they name.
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
      // made on it, and says how much it asked for. The caller turns a missing block into a
      // status of its own.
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
      {"a block of one byte",
       [](const std::function<void()>& at_last) {
         MemPool* pool = host_get_slot_pool();
         at_last();
         void* block = util_pool_alloc(pool, 1);
         if (block == nullptr) return host::Status(emu::kStatusFailed);
         (void)util_free_block(pool, block);
         return host::Status();
       },
       "ERROR: The host call allocate 1 byte on the memory pool failed (status 0x80008003)."},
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
    EXPECT_EQ(reported(host_, status.code()),
              "ERROR: A host object, sort or view call failed (status 0x80008003).");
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
  EXPECT_EQ(reported(host_, emu::kStatusFailed),
            "ERROR: The host call load format failed (status 0x80008003).");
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

TEST_F(ObjectsTest, TheReportNamesTheOneAttributeTheHostRefused) {
  system()
      .define<emu::EmuObject>("test", "row_walker")
      .setter(host::key::state, [](emu::EmuObject&, const ObjArg&) { return 0; })
      .setter(host::key::row_length, [](emu::EmuObject&, const ObjArg&) { return emu::kStatusBadState; });
  host::Object walker;
  host::Args none;
  ASSERT_TRUE(host::create_object("test", "row_walker", none, walker).ok());
  host::Args args;
  args.int32(host::key::state, 1).int32(host::key::row_length, 8);
  const host::Status status = walker.set_attributes(args);
  ASSERT_EQ(status.code(), emu::kStatusBadState);
  EXPECT_EQ(reported(host_, status.code()),
            "ERROR: The host call set row length on the row walker object failed (status 0x80008005).");
  ASSERT_TRUE(walker.reset().ok());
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
  EXPECT_EQ(reported(host_, kStatusNotFound),
            "ERROR: A host object, sort or view call failed (status 0x80008026).");
  ASSERT_TRUE(stream.reset().ok());
  ASSERT_TRUE(map.reset().ok());
  EXPECT_EQ(host_.end_step().problems.size(), 1u);
}

}  // namespace
