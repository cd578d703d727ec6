/*
 * Calls on host objects are followed from the object to its class record, then through hash
 * buckets and parent classes to a method, or to one of the fixed entries for attributes and
 * release. Property lookups walk a similar chain, but from table to parent table, and give an
 * all-zero record when nothing is found. Fixture tests define their classes in the emulated object
 * system, while the last test builds a class record by hand to see exactly what an entry receives.
 * Return values are chosen so that each one tells which definition answered.
 */
#include <bit>
#include <cstring>
#include <stdexcept>

#include "tests/emulator/objects/fixture.h"

namespace {

using emu::Call;
using emu::EmuObject;

struct Probe : EmuObject {};

// With cls left null, the search starts at the object's own class; a class given here becomes the
// starting point instead.
int32_t call(HostObject* object, uint32_t number, ObjClass* cls = nullptr) {
  return host::host_invoke_method(object, cls, number, 0, nullptr);
}

class DispatchTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    // Mask 3: methods 5, 9 and 13 share bucket 1.
    parent_ = &system()
                   .define<Probe>("test", "parent", {.bucket_mask = 3})
                   .method(10, [](Probe&, Call&) { return 110; })
                   .method(20, [](Probe&, Call&) { return 120; })
                   .info();
    // The parent has to be defined first, since the child's record is given a pointer to it.
    // Method 20 exists in both and returns 120 or 220, which shows whose definition ran.
    system()
        .define<Probe>("test", "child", {.parent = parent_, .bucket_mask = 3})
        .method(20, [](Probe&, Call&) { return 220; })
        .method(5, [](Probe&, Call&) { return 5; })
        .method(9, [](Probe&, Call&) { return 9; })
        .method(30, [](Probe&, Call&) -> int32_t {
          // The body only throws, so the lambda has to state its return type; it would otherwise
          // be deduced as void.
          throw std::length_error("cannot create a vector this long");
        });
    host::Args none;
    ASSERT_TRUE(host::create_object("test", "child", none, child_).ok());
  }
  void TearDown() override {
    // One test has already released the child by this point, so resetting an empty handle must
    // succeed too.
    EXPECT_TRUE(child_.reset().ok());
    ObjectsTest::TearDown();
  }
  emu::ClassInfo* parent_ = nullptr;
  host::Object child_;
};

TEST_F(DispatchTest, MethodOnlyInParentIsFoundThroughTheChain) { EXPECT_EQ(call(child_.get(), 10), 110); }

TEST_F(DispatchTest, ChildDefinitionWinsOverParent) {
  EXPECT_EQ(call(child_.get(), 20), 220);
  // An explicit class starts the search there.
  EXPECT_EQ(call(child_.get(), 20, parent_->record()), 120);
}

TEST_F(DispatchTest, SameBucketIsToldApartByFullNumber) {
  EXPECT_EQ(call(child_.get(), 5), 5);
  EXPECT_EQ(call(child_.get(), 9), 9);
  // 13 & 3 is 1, the bucket that holds 5 and 9, but no class defines 13. A match on the bucket
  // alone would run the wrong method.
  EXPECT_EQ(call(child_.get(), 13), kStatusNoMethod);
}

TEST_F(DispatchTest, AbsentMethodGivesNoMethodStatus) {
  // 4242 & 3 is 2, so the search meets method 30 in the child and 10 in the parent and has to pass
  // over both.
  EXPECT_EQ(call(child_.get(), 4242), kStatusNoMethod);
}

TEST_F(DispatchTest, AMethodThatThrowsFailsTheCallAndIsReportedAtStepEnd) {
  // The exception does not reach the caller. It becomes a status here, and its text appears only
  // in the step's report.
  EXPECT_EQ(call(child_.get(), 30), emu::kStatusFailed);
  // The object is still there and answers.
  EXPECT_EQ(call(child_.get(), 20), 220);
  // Releasing the child before the step ends leaves the method's failure as the only problem
  // listed.
  EXPECT_TRUE(child_.reset().ok());
  EXPECT_EQ(host_.end_step().problems,
            std::vector<std::string>{"method 30 of test/child failed: cannot create a vector this long"});
}

TEST(NullObjectDispatch, FailsWithoutTouchingMemory) {
  // The loop covers both ways of having no class: a null object, and an object whose class pointer
  // is null. Each entry point must check for both before it follows the pointer.
  HostObject classless{nullptr, nullptr};
  for (HostObject* object : {static_cast<HostObject*>(nullptr), &classless}) {
    EXPECT_EQ(host::host_invoke_method(object, nullptr, host::method::add, 0, nullptr),
              host::kStatusNoObject);
    EXPECT_EQ(host::host_get_attributes(object, 0, nullptr), host::kStatusNoObject);
    EXPECT_EQ(host::host_set_attributes(object, 0, nullptr), host::kStatusNoObject);
    EXPECT_EQ(host::host_release_object(object), host::kStatusNoObject);
    EXPECT_EQ(host::host_release_table_helper(object), host::kStatusNoObject);
    ObjArg out;
    // The fill makes sure the zeros found afterwards were written by the call and were not there
    // before.
    std::memset(&out, 0xAB, sizeof out);
    host::host_get_pst_property(&out, object, nullptr, 1);
    ObjArg zero{};
    EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);
  }
}

TEST_F(ObjectsTest, NullHandleFacadeCallsFail) {
  // The list is never created, so its handle is null and each call on it has to fail by status.
  host::List list;
  EXPECT_EQ(list.add(host::Value::int32(1)).code(), host::kStatusNoObject);
  int32_t n = -1;
  EXPECT_TRUE(list.count(n).failed());
}

// ---------------------------------------------------------------- properties

bool is_zero(const ObjArg& record) {
  ObjArg zero{};
  // Comparing the whole record means that a leftover kind or key is caught as well as a leftover
  // value.
  return std::memcmp(&record, &zero, sizeof record) == 0;
}

class PropertyTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    for (host::PropertyTable* table : {&grand_, &parent_, &child_})
      ASSERT_TRUE(host::PropertyTable::create(*table).ok());
    // The chain runs from child_ to parent_ to grand_, and the tests ask child_ for the property.
    ASSERT_TRUE(child_.set_parent(parent_.get()).ok());
    ASSERT_TRUE(parent_.set_parent(grand_.get()).ok());
    nobs_ = ::host_make_context_atom(nullptr, "___NOBS___", 10);
  }
  void TearDown() override {
    for (host::PropertyTable* table : {&child_, &parent_, &grand_}) EXPECT_TRUE(table->reset().ok());
    ObjectsTest::TearDown();
  }
  host::PropertyTable grand_, parent_, child_;
  HostAtom nobs_ = nullptr;
};

TEST_F(PropertyTest, FoundInGrandparentAfterTwoParentSteps) {
  ASSERT_TRUE(grand_.set(nobs_, host::Value::real(42.0)).ok());
  ObjArg out{};
  // The call returns the address of the record it filled, so its result can be used directly in an
  // expression.
  EXPECT_EQ(host::host_get_pst_property(&out, child_.get(), nobs_, 1), &out);
  EXPECT_EQ(out.kind, kArgDouble);
  // A double travels as its bit pattern in the record's 64-bit value, so it has to be cast back
  // bit by bit, not converted.
  EXPECT_EQ(std::bit_cast<double>(out.value), 42.0);
}

TEST_F(PropertyTest, NearestTableWins) {
  ASSERT_TRUE(grand_.set(nobs_, host::Value::real(1.0)).ok());
  ASSERT_TRUE(parent_.set(nobs_, host::Value::real(2.0)).ok());
  EXPECT_EQ(child_.number(nobs_), 2.0);
}

TEST_F(PropertyTest, WithoutInheritOnlyTheObjectIsAsked) {
  ASSERT_TRUE(parent_.set(nobs_, host::Value::real(2.0)).ok());
  ObjArg out{};
  // The final 0 turns inheritance off, so the 2.0 held by the parent stays unseen and the result
  // is zero.
  host::host_get_pst_property(&out, child_.get(), nobs_, 0);
  EXPECT_TRUE(is_zero(out));
}

TEST_F(PropertyTest, AbsentEverywhereGivesThirtyTwoZeroBytes) {
  ObjArg out;
  std::memset(&out, 0x5A, sizeof out);
  host::host_get_pst_property(&out, child_.get(), nobs_, 1);
  EXPECT_TRUE(is_zero(out));
}

TEST_F(PropertyTest, ParentCycleEndsWithZeroValue) {
  // This closes the loop child_, parent_, grand_, child_. No table holds the property, so a lookup
  // that merely followed parents until a null one would never return.
  ASSERT_TRUE(grand_.set_parent(child_.get()).ok());
  ObjArg out{};
  host::host_get_pst_property(&out, child_.get(), nobs_, 1);
  EXPECT_TRUE(is_zero(out));
}

// Property objects of other families may answer in place or through the third word.
TEST_F(ObjectsTest, TypedResultInPlaceOrMissingPointer) {
  // args[1] is the record for the result. This method writes the double straight into it and
  // returns success.
  system().define<Probe>("test", "inplace").method(host::method::get, [](Probe&, Call& c) {
    c.args[1].kind = kArgDouble;
    c.args[1].value = std::bit_cast<uint64_t>(7.5);
    return 0;
  });
  // This one reports success but writes nothing, so the caller must turn the missing result into a
  // zero record.
  system().define<Probe>("test", "nullpointer").method(host::method::get, [](Probe&, Call&) { return 0; });
  host::Args none;
  host::Object inplace, nullpointer;
  ASSERT_TRUE(host::create_object("test", "inplace", none, inplace).ok());
  ASSERT_TRUE(host::create_object("test", "nullpointer", none, nullpointer).ok());
  HostAtom key = host::make_atom("k");
  ObjArg out{};
  host::host_get_pst_property(&out, inplace.get(), key, 1);
  EXPECT_EQ(std::bit_cast<double>(out.value), 7.5);
  std::memset(&out, 0x5A, sizeof out);
  host::host_get_pst_property(&out, nullpointer.get(), key, 1);
  EXPECT_TRUE(is_zero(out));
}

}  // namespace

namespace {

// Hand-built class records: the fixed entries get their selector and data word.
struct EntryCall {
  // The count starts at -1, which differs from the 0 and 1 the checks expect, so an entry that
  // never ran cannot pass for one that did.
  void* data = nullptr;
  uint32_t selector = 0;
  int32_t count = -1;
  ObjArg first{};
};
// Each recorded call overwrites the one before, so the checks must directly follow the call they
// are about.
EntryCall g_last;

int32_t record_entry(HostObject*, void* data, uint32_t selector, int32_t count, ObjArg* args) {
  // The first argument is read only when the count is above zero, because a plain release passes
  // none.
  g_last = EntryCall{data, selector, count, count > 0 ? args[0] : ObjArg{}};
  return 0;
}

TEST(FixedEntries, SelectorsAndTableHelperArgument) {
  // Only the addresses of these three matter: each goes into one entry as its data word and shows
  // which entry was taken.
  int set_data = 0, get_data = 0, release_data = 0;
  ObjClass cls{};
  cls.set_attributes = {record_entry, &set_data};
  cls.get_attributes = {record_entry, &get_data};
  cls.release = {record_entry, &release_data};
  HostObject object{&cls, nullptr};
  ObjArg arg{};
  arg.key = host::key::count;

  ASSERT_EQ(host::host_set_attributes(&object, 1, &arg), 0);
  EXPECT_EQ(g_last.data, &set_data);
  EXPECT_EQ(g_last.selector, 1u);
  EXPECT_EQ(g_last.first.key, host::key::count);

  ASSERT_EQ(host::host_get_attributes(&object, 1, &arg), 0);
  EXPECT_EQ(g_last.data, &get_data);
  EXPECT_EQ(g_last.selector, 2u);

  ASSERT_EQ(host::host_release_object(&object), 0);
  EXPECT_EQ(g_last.data, &release_data);
  EXPECT_EQ(g_last.selector, 4u);
  EXPECT_EQ(g_last.count, 0);

  // The table helper uses the same release entry and selector 4 as a plain release, but passes one
  // argument: a raw null pointer under the output key. The count, 1 against 0, is what tells the
  // two apart.
  ASSERT_EQ(host::host_release_table_helper(&object), 0);
  EXPECT_EQ(g_last.selector, 4u);
  ASSERT_EQ(g_last.count, 1);
  EXPECT_EQ(g_last.first.key, host::key::output);
  EXPECT_EQ(g_last.first.kind, kArgRawPointer);
  EXPECT_EQ(g_last.first.value, 0u);

  // A class without buckets answers every method with "no such method".
  EXPECT_EQ(host::host_invoke_method(&object, nullptr, host::method::add, 0, nullptr), kStatusNoMethod);
}

}  // namespace
