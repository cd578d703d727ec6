/*
 * Exercises named slots, which keep a block under a name in a table, and the memory pools, against
 * a live host session. The slot tests share one cleanup routine that counts its runs, so each test
 * that reads the counter sets it to zero first. Blocks in the step table are cleaned up when the
 * step ends, while those in the outer table last until that table is discarded. The failure tests
 * make a chosen host call fail and look at the result and the messages.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/named_slots.h"
#include "host/pool.h"
#include "host/services.h"
#include "host/stub.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace {

int g_cleanups = 0;
constexpr char kSlotName[] = "__TEST_BLOCK";

// Counts the run and gives the block back to the pool of the table that holds it. The block may be
// null, in which case there is nothing to free.
void cleanup_test_block(NamedSlotTable* table, int32_t index) {
  ++g_cleanups;
  void* block = host::slot_block(table, index);
  if (block) util_free_block(table->pool, block);
}

TEST(NamedSlots, BlockOfTheOuterTableIsFoundAgainInALaterStep) {
  vutest::HostSession session;
  g_cleanups = 0;
  bool created = false;
  void* first = host::get_or_create_named_slot(host::outer_table(), host::outer_table(), kSlotName,
                                               cleanup_test_block, 64, &created);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(created);
  // Five bytes, so the terminating zero is stored too and the text can be compared as a string
  // later.
  std::memcpy(first, "kept", 5);
  vutest::expect_clean(session.end_step());

  session.begin_step("second");
  // This call names the step table first, yet the block comes from the outer table, where the
  // first step put it; created turns false because nothing new was made.
  void* second = host::get_or_create_named_slot(host::step_table(), host::outer_table(), kSlotName,
                                                cleanup_test_block, 64, &created);
  EXPECT_EQ(second, first);
  EXPECT_FALSE(created);
  EXPECT_STREQ(static_cast<char*>(second), "kept");
  vutest::expect_clean(session.end_step());
  // Two steps have ended by now and neither ran the cleanup of a block in the outer table.
  EXPECT_EQ(g_cleanups, 0);

  session.host().discard_outer_table();
  EXPECT_EQ(g_cleanups, 1);
  session.host().discard_outer_table();
  EXPECT_EQ(g_cleanups, 1) << "a cleanup routine runs once";
}

TEST(NamedSlots, StepTableBlockIsCleanedUpOnceAtStepEnd) {
  vutest::HostSession session;
  g_cleanups = 0;
  ASSERT_NE(host::create_named_slot(host::step_table(), kSlotName, cleanup_test_block, 16), nullptr);
  vutest::expect_clean(session.end_step());
  EXPECT_EQ(g_cleanups, 1);
}

TEST(NamedSlots, AbsentNameIsNotFound) {
  vutest::HostSession session;
  host::FoundSlot found = host::find_named_slot(host::step_table(), "__NOT_THERE");
  EXPECT_FALSE(found.found);
  EXPECT_EQ(found.block, nullptr);
}

TEST(NamedSlots, FailedAllocationIsReportedAndGivesNoBlock) {
  vutest::HostSession session;
  session.host().set_fail_call(3);  // registration, reservation, then the block itself
  EXPECT_EQ(host::create_named_slot(host::step_table(), kSlotName, cleanup_test_block, 32), nullptr);
  EXPECT_EQ(vutest::message_ids(session.host()),
            std::vector<std::string>{id(emu::own_message::out_of_memory)});
}

TEST(NamedSlots, FailedRegistrationGivesNoBlockAndNoMessage) {
  vutest::HostSession session;
  // Here the first call, the registration, fails, and the caller learns of it only from the null
  // result. A failed block allocation, by contrast, also issues the out-of-memory message.
  session.host().set_fail_call(1);
  EXPECT_EQ(host::create_named_slot(host::step_table(), kSlotName, cleanup_test_block, 32), nullptr);
  EXPECT_TRUE(session.host().messages().empty());
}

TEST(Pools, RoutinesReturnZeroAndBlocksAreTracked) {
  vutest::HostSession session;
  MemPool* pool = host::g_context->pool_a;
  void* a = util_pool_alloc(pool, 10);
  void* b = util_pool_alloc_flags(pool, 20, pool_flags::kWork);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(util_free_block(pool, a), 0);
  EXPECT_EQ(util_pool_free(pool, b, 20, pool_flags::kWork), 0);
  vutest::expect_clean(session.end_step());
}

TEST(Pools, MisuseIsReported) {
  vutest::HostSession session;
  MemPool* pool = host::g_context->pool_b;
  // Three misuses follow: a second free of the same block, a free of a stack address, and a block
  // never given back. The first two are recorded as they happen and the third when the step ends,
  // which fixes the order of the problems below.
  void* block = util_pool_alloc(pool, 8);
  util_free_block(pool, block);
  util_free_block(pool, block);
  int local = 0;
  util_free_block(pool, &local);
  void* leaked = util_pool_alloc(pool, 8);
  (void)leaked;
  emu::StepReport report = session.end_step();
  ASSERT_EQ(report.problems.size(), 3u);
  EXPECT_EQ(report.problems[0], "pool B: double free of a block");
  EXPECT_EQ(report.problems[1], "pool B: free of a block it did not hand out");
  EXPECT_EQ(report.problems[2], "pool B: 1 block(s) left at step end");
}

}  // namespace
