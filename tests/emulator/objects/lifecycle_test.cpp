#include "tests/emulator/objects/fixture.h"

namespace {

using host::Value;

TEST_F(ObjectsTest, LeakedObjectIsReportedAtStepEnd) {
  host::List list;
  ASSERT_TRUE(host::List::create(list).ok());
  HostObject* leaked = list.detach();
  std::vector<std::string> problems = host_.end_step().problems;
  EXPECT_EQ(problems, std::vector<std::string>{"1 live collection/list object(s) left at step end"});
  host_.begin_step("cleanup");
  EXPECT_EQ(host::host_release_object(leaked), 0);
  host_.end_step();
}

TEST_F(ObjectsTest, IteratorIsAnObjectOfItsOwn) {
  host::Map map;
  ASSERT_TRUE(host::Map::create(map).ok());
  ASSERT_TRUE(map.add(Value::text("k"), Value::int32(5)).ok());
  host::Iterator it;
  ASSERT_TRUE(map.iterate(it).ok());
  ASSERT_TRUE(map.reset().ok());
  // The iterator outlives its map with the entries it was made with.
  ASSERT_TRUE(it.first().ok());
  Value v;
  ASSERT_TRUE(it.value(v).ok());
  EXPECT_EQ(v.as_int32(), 5);
  HostObject* leaked = it.detach();
  std::vector<std::string> problems = host_.end_step().problems;
  EXPECT_EQ(problems, std::vector<std::string>{"1 live collection/iterator object(s) left at step end"});
  host_.begin_step("cleanup");
  EXPECT_EQ(host::host_release_object(leaked), 0);
  host_.end_step();
}

// The object named last is found again without a search; released, it is gone however
// often it was named before, and a call on it fails as on any object that is not alive.
TEST_F(ObjectsTest, ReleasedObjectIsNotFoundAfterRepeatedCalls) {
  host::List list;
  ASSERT_TRUE(host::List::create(list).ok());
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(list.add(Value::int32(i)).ok());
  HostObject* handle = list.get();
  EXPECT_NE(system().find(handle), nullptr);
  EXPECT_NE(system().find(handle), nullptr);
  ASSERT_TRUE(list.reset().ok());
  EXPECT_EQ(system().find(handle), nullptr);
}

TEST_F(ObjectsTest, UnknownClassIsReported) {
  host::Args none;
  host::Object object;
  EXPECT_EQ(host::create_object("rvx", "no_such_class", none, object).code(), kStatusNotFound);
  std::vector<std::string> problems = host_.end_step().problems;
  EXPECT_EQ(problems, std::vector<std::string>{"create of an unknown class rvx/no_such_class"});
}

TEST_F(ObjectsTest, FamilyIgnoresCase) {
  host::Args none;
  host::Object stream;
  EXPECT_TRUE(host::create_object("Rvx", "stream_memory", none, stream).ok());
}

TEST_F(ObjectsTest, InjectedFailureOfTheRootOrTheCreateIsPassedUp) {
  for (int64_t n : {1, 2}) {  // 1: fetching the root, 2: the create method
    host_.end_step();
    host_.set_fail_call(n);
    host_.begin_step("fail");
    host::List list;
    host::Status status = host::List::create(list);
    EXPECT_EQ(status.code(), emu::kStatusFailed) << "call " << n;
    EXPECT_FALSE(list);
  }
}

// Every host call of a small scenario fails in turn: the failure comes back through the
// facade and nothing is left alive.
host::Status scenario(std::string& text) {
  host::Map map;
  VU_TRY(host::Map::create(map));
  VU_TRY(map.add(Value::text("k"), Value::text("v")));
  host::Iterator it;
  VU_TRY(map.iterate(it));
  VU_TRY(it.first());
  Value key;
  VU_TRY(it.key(key));
  host::MemoryStream stream;
  VU_TRY(host::MemoryStream::create(stream));
  VU_TRY(stream.open_write());
  VU_TRY(stream.write(key.as_text()));
  VU_TRY(stream.close());
  VU_TRY(stream.open_read());
  return stream.read_all(text);
}

TEST_F(ObjectsTest, EveryInjectedFailurePropagatesWithoutLeaks) {
  host_.end_step();
  int64_t n = 1;
  bool in_cleanup = false;  // the calls after the work (clearing the map) fail without effect
  for (;; ++n) {
    host_.set_fail_call(n);
    host_.begin_step("walk");
    std::string text;
    host::Status status = scenario(text);
    int64_t calls = host_.failable_calls();
    EXPECT_EQ(host_.end_step().problems, std::vector<std::string>{}) << "failing call " << n;
    if (calls < n) {
      ASSERT_TRUE(status.ok());
      EXPECT_EQ(text, "k");
      break;
    }
    if (status.ok()) in_cleanup = true;
    EXPECT_TRUE(status.failed() || in_cleanup) << "failing call " << n;
    EXPECT_FALSE(status.failed() && in_cleanup) << "failing call " << n;
  }
  EXPECT_TRUE(in_cleanup);
  EXPECT_GT(n, 10);
  host_.set_fail_call(0);
  host_.begin_step("t");
}

}  // namespace
