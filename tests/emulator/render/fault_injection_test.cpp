// Every failable host call of a compile, publish and read-back fails in turn: the run
// must go on or stop cleanly, and the step must end with nothing left behind.
#include "host/objects.h"
#include "host/service_types.h"
#include "tests/emulator/render/render_fixture.h"

namespace rendertest {
namespace {

namespace svc = host::svc;

// The calls of a read-back pass, each status ignored as a tolerant caller would.
void read_back_pass() {
  const std::string text =
      "define statgraph vuchart;begingraph;layout overlay;Histogram X / nbins=2 binstart=1 binwidth=1;"
      "endlayout;endgraph;end;";
  host::Args none;
  host::Object compiler;
  if (host::create_object("proc", "template", none, compiler).failed()) return;
  host::Args compile;
  compile.pointer(1810, text.data())
      .int32(289, static_cast<int32_t>(text.size()))
      .atom(2155, atom("vuchart"))
      .out_object(144);
  (void)compiler.invoke(522, compile);
  HostObject* compiled = compile.result_of(144).as_object();
  if (compiled == nullptr) return;
  host::Object manager;
  if (host::create_object("rvx", "manager", none, manager).failed()) return;
  host::Object data;
  if (host::create_object("rvx", "data", none, data).failed()) return;
  double x = 0;
  host::Args column;
  column.int32(103, 5).atom(138, atom("X")).pointer(285, &x);
  (void)data.invoke(338, column);
  (void)data.invoke(298, none);
  host::Args publish;
  publish.out_object(0)
      .object(504, data.get())
      .object(339, compiled)
      .atom(138, atom("VUChart"))
      .atom(296, atom("label"))
      .int32(2640, 1);
  (void)manager.invoke(422, publish);
  for (double value : {1.0, 2.0, 2.5}) {
    x = value;
    host::Args add;
    (void)data.invoke(329, add);
  }
  host::Args commit;
  commit.int32(291, 1).int32(4, 0);
  (void)data.invoke(299, commit);
  HostAtom location = nullptr;
  host::Args take;
  take.object(0, publish.result(0).as_object()).result_location(784, &location);
  (void)manager.invoke(428, take);
  TextContext* limits = svc::host_get_limits_context::call(0);
  HostObject* context = svc::host_get_output_context::call();
  if (location == nullptr || limits == nullptr || limits->member == nullptr) return;
  host::Args registry;
  registry.out_object(2620);
  if (host::get_attributes(limits->member, registry).failed()) return;
  host::Args open;
  open.record(0, nullptr).out_object(0).text(2423, atom_text(location)).object(284, context);
  if (host::invoke(registry.result_of(2620).as_object(), 2805, open).failed()) return;
  HostObject* item = open.result(1).as_object();
  host::Args parts;
  parts.out_object(504).out_kind(2414, kArgRawPointer);
  (void)host::get_attributes(item, parts);
  host::Object walker;
  if (host::create_object("Rvx", "Table_helper", none, walker, host::ReleaseStyle::table_helper).ok()) {
    host::Args bind;
    bind.object(0, parts.result_of(504).as_object())
        .object(0, context)
        .pointer(0, parts.result_of(2414).as_pointer());
    (void)walker.invoke(194, bind);
    (void)walker.invoke(195, none);
    (void)walker.invoke(242, none);
  }
  (void)host::host_release_object(item);
  host::Args close;
  close.raw(ObjArg{0, kArgRecord, {}, open.at(0).value, 0, nullptr});
  (void)host::invoke(registry.result_of(2620).as_object(), 2424, close);
}

using FaultInjectionTest = RenderFixture;

TEST_F(FaultInjectionTest, EveryFailingCallLeavesACleanStep) {
  // The pass goes on past failures: a column that could not be added is missing when drawn.
  vutest::ExpectRenderWarnings missing_column({"Histogram1: its variable names X"});
  read_back_pass();
  const int64_t calls = host().failable_calls();
  end_step_clean();
  ASSERT_GT(calls, 20);
  for (int64_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    host().begin_step("fail");
    host().set_fail_call(n);
    read_back_pass();
    host().set_fail_call(0);
    end_step_clean();
  }
  int64_t injected = 0;
  for (const std::string& line : host().log_lines())
    injected += line.find("injected failure") != std::string::npos;
  EXPECT_EQ(injected, calls);
  vutest::check_render_warnings(host().messages());
  host().messages().clear();
  host().begin_step("after");
}

}  // namespace
}  // namespace rendertest
