/*
 * Provides the emulated host, run record and CSV data sets that the data tests share, and a way to
 * make each host call of a step fail in turn. Opened data sets are remembered in opened_, so
 * end_clean can release the record, close them and check the ended step. walk_failures repeats
 * setup, run and end_clean, starting a new step after each round. A small in-memory column table
 * stands in for the renderer's data object.
 */
#include "tests/template/data/fixture.h"

#include <map>
#include <optional>

#include "host/dataset.h"
#include "host/services.h"

namespace vutest {

namespace {
int g_directory_counter = 0;
// The callback hands out a pointer into this vector, so it has to outlive the call. Setting a new
// list replaces the contents for every host that uses the callback.
std::vector<int32_t> g_statement_variables;

int32_t statement_variable_list(void*, int32_t* out_count, int32_t** out_variables, int32_t** out_flags,
                                int32_t, int32_t, int32_t, int32_t) {
  *out_count = static_cast<int32_t>(g_statement_variables.size());
  *out_variables = g_statement_variables.data();
  if (out_flags) *out_flags = nullptr;
  return 0;
}
}  // namespace

void set_statement_variables(emu::Host& host, std::vector<int32_t> variables) {
  g_statement_variables = std::move(variables);
  host.install<host::svc::host_get_variable_list>(statement_variable_list);
}

RunRecordTest::RunRecordTest() {
  emu::install_object_services(session_.host());
  emu::install_data_services(session_.host());
  // The process id keeps test processes running at once apart, and the counter separates fixtures
  // within one process.
  library_ = std::filesystem::temp_directory_path() /
             ("vu_run_record_" + std::to_string(::getpid()) + "_" + std::to_string(++g_directory_counter));
  std::filesystem::create_directories(library_);
}

RunRecordTest::~RunRecordTest() {
  // The overload with an error code is used so that a failed removal does not throw out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(library_, ignored);
}

DataSetHandle* RunRecordTest::open_data(const std::string& name, const std::string& csv,
                                        const std::string& sidecar) {
  DataSetHandle* handle = open_csv_data_set(session_.host(), library_, name, csv, sidecar);
  // Only handles that opened are remembered, so end_clean never closes a null one.
  if (handle) opened_.push_back(handle);
  return handle;
}

DataSetHandle* RunRecordTest::open_input(const std::string& name, const std::string& csv,
                                         const std::string& sidecar) {
  state_.input_data = open_data(name, csv, sidecar);
  return state_.input_data;
}

void RunRecordTest::add_response(const std::string& name, uint8_t roles) {
  if (!state_.response_roles) {
    ASSERT_TRUE(host::Map::create(state_.response_roles).ok());
  }
  // The role text is all zero bytes except the one at kRoleByte, which holds the role bits.
  std::string bits(kRoleTextLength, '\0');
  bits[kRoleByte] = static_cast<char>(roles);
  ASSERT_TRUE(
      state_.response_roles.add(host::Value::atom(host::make_atom(name)), host::Value::text(bits)).ok());
}

host::List RunRecordTest::int_list(const std::vector<int32_t>& values) {
  host::List list;
  EXPECT_TRUE(host::List::create(list).ok());
  for (int32_t v : values) EXPECT_TRUE(list.add(host::Value::int32(v)).ok());
  return list;
}

host::List RunRecordTest::text_list(const std::vector<std::string>& values) {
  host::List list;
  EXPECT_TRUE(host::List::create(list).ok());
  for (const std::string& v : values) EXPECT_TRUE(list.add(host::Value::text(v)).ok());
  return list;
}

std::vector<double> RunRecordTest::numbers(host::List& list) {
  std::vector<double> out;
  int32_t count = 0;
  EXPECT_TRUE(list.count(count).ok());
  // Host lists are numbered from 1 up to and including count.
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(list.get(i, value, found, kArgDouble).ok());
    out.push_back(value.as_double());
  }
  return out;
}

std::vector<std::string> RunRecordTest::texts(host::List& list) {
  std::vector<std::string> out;
  int32_t count = 0;
  EXPECT_TRUE(list.count(count).ok());
  for (int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    EXPECT_TRUE(list.get(i, value, found).ok());
    // Entries may be atoms or plain texts; both end up as strings.
    out.emplace_back(value.kind() == kArgAtom ? host::atom_text(value.as_atom()) : value.as_text());
  }
  return out;
}

void RunRecordTest::end_clean() {
  // Set first, so that TearDown does not end the same step twice.
  ended_ = true;
  EXPECT_TRUE(graph_state_release(state_).ok());
  for (DataSetHandle* handle : opened_) emu::close_data_set(session_.host(), handle);
  // Emptied because walk_failures comes through here once per round, and a closed handle must not
  // be closed again.
  opened_.clear();
  expect_clean(session_.end_step());
}

void RunRecordTest::walk_failures(const std::function<void()>& setup, const std::function<void()>& run,
                                  const std::function<void()>& after) {
  // Round n fails the nth failable call of run. If run makes three such calls, rounds 1 to 3 each
  // lose one, and round 4 finishes untouched and ends the walk. The upper limit stops a step whose
  // calls never run out.
  for (int64_t n = 1; n < 2000; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    setup();
    // Taken after setup, so setup's own calls are not counted: with 10 calls made so far and n =
    // 3, call 13 fails.
    const int64_t base = session_.host().failable_calls();
    injected_call_ = base + n;
    session_.host().set_fail_call(injected_call_);
    run();
    // Read before injected_call_ is cleared, since the check answers false once that is 0.
    const bool reached = injected_failure_reached();
    // Injection is switched off before the cleanup, so that releasing the record is not what
    // fails.
    session_.host().set_fail_call(0);
    injected_call_ = 0;
    if (after) after();
    end_clean();
    // The last round starts a new step too, and clearing ended_ leaves that step for TearDown to
    // end.
    session_.begin_step("next");
    ended_ = false;
    if (!reached) return;
  }
  ADD_FAILURE() << "the step never got through";
}

bool RunRecordTest::injected_failure_reached() {
  return injected_call_ > 0 && session_.host().failable_calls() >= injected_call_;
}

// ---------------------------------------------------------------- a renderer data object for the binding

namespace {

struct TestColumn {
  std::string name;
  int32_t type = 5;
  int32_t length = 8;
  int32_t format_width = 0;
  void* value = nullptr;
};

class TestDataObject : public emu::EmuObject {
 public:
  std::vector<TestColumn> columns;
  std::optional<size_t> column_of(emu::Call& call) {
    // An index counts from 1 and takes precedence: one out of range gives no column, even if a
    // name was passed as well. The name is tried only when there is no index.
    if (auto index = emu::Call::integer(call.find(347))) {
      if (*index < 1 || static_cast<size_t>(*index) > columns.size()) return std::nullopt;
      return static_cast<size_t>(*index - 1);
    }
    if (auto name = call.text(call.find(348))) {
      for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == *name) return i;
    }
    return std::nullopt;
  }
};

void put_word(ObjArg* out, uint64_t word) {
  // Callers may leave out results they do not want, so a null argument is skipped.
  if (out) out->value = word;
}

}  // namespace

void define_test_render_data(emu::ObjectSystem& system) {
  // Makes repeated calls harmless, as the class is defined only once per system.
  if (system.find_class("rvx", "data") != nullptr) return;
  system.define<TestDataObject>("rvx", "data")
      .method(338,
              [](TestDataObject& self, emu::Call& call) {
                TestColumn column;
                // A column is described either by a VarInfo or by separate arguments. Without a
                // VarInfo, a missing type means 5, and a type 5 column has length 8 whatever
                // length was passed.
                if (auto* info = static_cast<const VarInfo*>(emu::Call::pointer(call.find(2224)))) {
                  column.name = std::string(host::variable_name(*info));
                  column.type = info->type == kVarNumeric ? 5 : 20;
                  column.length = info->type == kVarNumeric ? 8 : info->length;
                } else {
                  column.name = std::string(call.text(call.find(138)).value_or(""));
                  column.type = static_cast<int32_t>(emu::Call::integer(call.find(103)).value_or(5));
                  column.length = column.type == 5
                                      ? 8
                                      : static_cast<int32_t>(emu::Call::integer(call.find(289)).value_or(1));
                  column.value = emu::Call::pointer(call.find(285));
                }
                self.columns.push_back(column);
                return 0;
              })
      .method(331,
              [](TestDataObject& self, emu::Call& call) {
                auto at = self.column_of(call);
                // The cast gives both returns of the lambda one type, which its deduced return
                // type requires.
                if (!at) return static_cast<int32_t>(kStatusNotFound);
                const TestColumn& column = self.columns[*at];
                if (ObjArg* out = call.find(103)) emu::deliver_integer(out, column.type);
                if (ObjArg* out = call.find(289)) emu::deliver_integer(out, column.length);
                put_word(call.find(138), reinterpret_cast<uintptr_t>(call.system.intern(column.name)));
                put_word(call.find(285), reinterpret_cast<uintptr_t>(column.value));
                return 0;
              })
      .method(346,
              [](TestDataObject& self, emu::Call& call) {
                auto at = self.column_of(call);
                if (!at) return static_cast<int32_t>(kStatusNotFound);
                // Only the arguments present are changed, so a call can set the width and keep the
                // value pointer.
                if (ObjArg* value = call.find(285)) self.columns[*at].value = emu::Call::pointer(value);
                if (auto width = emu::Call::integer(call.find(272)))
                  self.columns[*at].format_width = static_cast<int32_t>(*width);
                return 0;
              })
      .method(298, [](TestDataObject&, emu::Call&) { return 0; })
      .getter(330,
              [](TestDataObject& self, ObjArg& out) {
                return emu::deliver_integer(&out, static_cast<int64_t>(self.columns.size()));
              })
      .getter(335, [](TestDataObject& self, ObjArg& out) {
        int64_t length = 0;
        // Each column is rounded up to a multiple of 8 before adding: lengths 3 and 9 count as 8
        // and 16, 24 in total.
        for (const TestColumn& c : self.columns) length += (c.length + 7) / 8 * 8;
        return emu::deliver_integer(&out, length);
      });
}

}  // namespace vutest
