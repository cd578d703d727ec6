/*
 * Checks the stubs through which module code calls the host: arguments, results and variable
 * arguments must pass through unchanged, and the context must record the call. Two tests install a
 * routine of their own in a host slot and then call the stub as a module would. The last one calls
 * a slot with no implementation and reads the problem from the step report.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/services.h"
#include "tests/support/host_session.h"

namespace {

struct SystemOptionCall {
  int32_t args[5];
  char** buffer;
  int64_t* length;
  int32_t zero;
  NamedSlotTable* table;
  int32_t interface_seen;
  int32_t slot_seen;
};
// Global because the installed routine is a plain function and has no other way to hand the test
// what it saw.
SystemOptionCall g_seen{};

int32_t record_system_option(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, char** buffer,
                             int64_t* length, int32_t zero, NamedSlotTable* table) {
  g_seen = {{a, b, c, d, e}, buffer, length, zero, table, 0, 0};
  // The call numbers are read from the context while the call is still running, which shows that a
  // service routine can tell which slot it was reached through.
  g_seen.interface_seen = emu::Host::current().context()->call_interface;
  g_seen.slot_seen = emu::Host::current().context()->call_slot;
  return -7;
}

int32_t failing_root(HostObject**, int32_t) { return -3; }

TEST(ServiceStub, PassesNineArgumentsUnchangedAndReturnsTheResult) {
  vutest::HostSession session;
  session.host().install<host::svc::host_get_system_option>(record_system_option);
  char* buffer = nullptr;
  int64_t length = 8;
  // An invented address that is only compared, never dereferenced.
  auto* table = reinterpret_cast<NamedSlotTable*>(0x1234);
  EXPECT_EQ(host_get_system_option(11, 4429, 22, 33, 44, &buffer, &length, 55, table), -7);
  EXPECT_EQ(g_seen.args[0], 11);
  EXPECT_EQ(g_seen.args[1], 4429);
  EXPECT_EQ(g_seen.args[4], 44);
  EXPECT_EQ(g_seen.buffer, &buffer);
  EXPECT_EQ(g_seen.length, &length);
  EXPECT_EQ(g_seen.zero, 55);
  EXPECT_EQ(g_seen.table, table);
  EXPECT_EQ(g_seen.interface_seen, 39) << "the stub makes its interface number available";
  EXPECT_EQ(g_seen.slot_seen, 56);
}

TEST(ServiceStub, SetsTheUsedFlagEvenWhenTheHostFails) {
  vutest::HostSession session;
  session.host().install<host::svc::host_get_object_root>(failing_root);
  HostContext* context = session.host().context();
  // Cleared first, so that the 1 found afterwards can only come from the failing call.
  context->interface_used[335] = 0;
  HostObject* root = nullptr;
  EXPECT_EQ(host_get_object_root(&root, 0), -3);
  EXPECT_EQ(context->interface_used[335], 1);
}

TEST(ServiceStub, PassesVariableArgumentsThrough) {
  vutest::HostSession session;
  char buffer[64];
  // In this format the number for %*s is the length of the text to take, so 3 cuts "abcdef" to
  // "abc"; in C's printf it would be a minimum width and the whole text would appear. The result
  // has 3+1+2+1+3+1+1 = 12 characters, and the returned length leaves out the terminating zero.
  int32_t length =
      host_format_text(buffer, int64_t{sizeof buffer}, "%*s|%d|%g|%s", 3, "abcdef", 42, 2.5, "x");
  EXPECT_EQ(std::string(buffer), "abc|42|2.5|x");
  EXPECT_EQ(length, 12);
}

TEST(ServiceStub, AnUnimplementedSlotIsATrapThatNamesItself) {
  vutest::HostSession session;
  EXPECT_LT(host_unused_125_43(), 0);
  emu::StepReport report = session.end_step();
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0], "unexpected interface 125 slot 43");
}

}  // namespace
