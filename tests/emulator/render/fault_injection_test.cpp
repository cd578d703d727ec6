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
  // The string is a named local because compile is handed only its data pointer and length, so the
  // text has to stay alive until that call returns.
  const std::string text =
      "define statgraph vuchart;begingraph;layout overlay;Histogram X / nbins=2 binstart=1 binwidth=1;"
      "endlayout;endgraph;end;";
  host::Args none;
  host::Object compiler;
  if (host::create_object("proc", "template", none, compiler).failed()) return;
  host::Args compile;
  compile.pointer(host::key::text, text.data())
      .int32(host::key::length, static_cast<int32_t>(text.size()))
      .atom(host::key::template_name, atom("vuchart"))
      .out_object(host::key::created);
  (void)compiler.invoke(host::method::compile, compile);
  // The status of compile was dropped, so a null result is what ends the pass here when no
  // template came back.
  HostObject* compiled = compile.result_of(host::key::created).as_object();
  if (compiled == nullptr) return;
  host::Object manager;
  if (host::create_object("rvx", "manager", none, manager).failed()) return;
  host::Object data;
  if (host::create_object("rvx", "data", none, data).failed()) return;
  double x = 0;
  host::Args column;
  // The column is bound to the address of x, not to a value: each add_row below sends whatever x
  // holds at that moment.
  column.int32(host::key::column_type, kColumnNumeric)
      .atom(host::key::name, atom("X"))
      .pointer(host::key::value_pointer, &x);
  (void)data.invoke(host::method::add_column, column);
  (void)data.invoke(host::method::end_columns, none);
  host::Args publish;
  // This first positional output is read back as publish.result(0) when the result is taken.
  publish.out_object(host::key::positional)
      .object(host::key::data, data.get())
      .object(host::key::compiled, compiled)
      .atom(host::key::name, atom("VUChart"))
      .atom(host::key::label, atom("label"))
      .int32(host::key::final, 1);
  (void)manager.invoke(host::method::publish, publish);
  for (double value : {1.0, 2.0, 2.5}) {
    x = value;
    host::Args add;
    (void)data.invoke(host::method::add_row, add);
  }
  host::Args commit;
  commit.int32(host::key::commit_final, 1).int32(host::key::commit_option, 0);
  (void)data.invoke(host::method::commit, commit);
  // Starts null so that a take_result that failed, with its status ignored, is caught by the check
  // before the path is used.
  HostAtom location = nullptr;
  host::Args take;
  take.object(host::key::positional, publish.result(0).as_object())
      .result_location(host::key::location, &location);
  (void)manager.invoke(host::method::take_result, take);
  TextContext* limits = svc::host_get_limits_context::call(0);
  HostObject* context = svc::host_get_output_context::call();
  if (location == nullptr || limits == nullptr || limits->member == nullptr) return;
  host::Args registry;
  registry.out_object(host::key::opener);
  if (host::get_attributes(limits->member, registry).failed()) return;
  host::Args open;
  // Order matters: position 0 is the record that close_item later gets back, position 1 receives
  // the opened item.
  open.record(host::key::positional, nullptr)
      .out_object(host::key::positional)
      .text(host::key::path, atom_text(location))
      .object(host::key::context, context);
  if (host::invoke(registry.result_of(host::key::opener).as_object(), host::method::open_item, open).failed())
    return;
  HostObject* item = open.result(1).as_object();
  host::Args parts;
  parts.out_object(host::key::data).out_kind(host::key::item_table, kArgRawPointer);
  (void)host::get_attributes(item, parts);
  host::Object walker;
  // A helper that cannot be created skips only the walk; the item is still released and closed
  // below, since returning here would leave both undone.
  if (host::create_object("Rvx", "Table_helper", none, walker, host::ReleaseStyle::table_helper).ok()) {
    host::Args bind;
    bind.object(host::key::positional, parts.result_of(host::key::data).as_object())
        .object(host::key::positional, context)
        .pointer(host::key::positional, parts.result_of(host::key::item_table).as_pointer());
    (void)walker.invoke(host::method::bind_table, bind);
    (void)walker.invoke(host::method::next, none);
    (void)walker.invoke(host::method::finish, none);
  }
  (void)host::host_release_object(item);
  host::Args close;
  // Passes on the record value found in slot 0 of the open call, which ties this close to that
  // open.
  close.raw(ObjArg{0, kArgRecord, {}, open.at(0).value, 0, nullptr});
  (void)host::invoke(registry.result_of(host::key::opener).as_object(), host::method::close_item, close);
}

using FaultInjectionTest = RenderFixture;

TEST_F(FaultInjectionTest, EveryFailingCallLeavesACleanStep) {
  // The pass goes on past failures: a column that could not be added is missing when drawn.
  vutest::ExpectRenderWarnings missing_column({"Histogram1: its variable names X"});
  // A first pass with no fault set gives the number of failable calls, which bounds the loop.
  read_back_pass();
  const int64_t calls = host().failable_calls();
  end_step_clean();
  // Guards against an empty test: had the pass returned early with 0 calls, the loop would not run
  // and the final comparison of 0 with 0 would succeed.
  ASSERT_GT(calls, 20);
  for (int64_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    host().begin_step("fail");
    host().set_fail_call(n);
    read_back_pass();
    // Injection is switched off before the step ends, so that the clean-up and its checks are not
    // what fails.
    host().set_fail_call(0);
    end_step_clean();
  }
  // Counts over the log of all the steps. With 30 calls, 30 lines are expected; a pass that ended
  // before reaching its call n would leave the sum short.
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
